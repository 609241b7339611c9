// Scene-bound touch-script replay.
#include "tools/shellplay/SceneTouchScripts.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/log/Log.h"

#include <set>

namespace shellplay {

// The world is held by reference and must outlive this object. m_scripts does not change after
// construction, which lets m_playing point into it.
SceneTouchScripts::SceneTouchScripts(engine::World& world, std::vector<SceneTouchScript> scripts)
    : m_world(world), m_scripts(std::move(scripts)) {
    engine::SceneManager& scenes = m_world.Scenes();
    // A reload can leave the pointer comparison in WatchActiveScene without a difference, so a
    // load of the active scene is flagged separately.
    m_loadListener = scenes.SceneLoaded().Add([this](engine::Scene& scene, engine::LoadSceneMode) {
        if (&scene == m_world.Scenes().GetActiveScene())
            m_activeReloaded = true;
    });
    m_unloadListener = scenes.SceneUnloaded().Add([this](engine::Scene& scene) {
        if (&scene == m_lastActive)
            m_lastActive = nullptr; // its address may come back as another scene
    });
    // Before the Input phase, so that a replay started here injects its time-0 events this frame.
    m_watcher = m_world.AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::PlayerControl,
                                        [this] { WatchActiveScene(); });
}

// Needs the world still alive, since it unregisters from it; without the removals the callbacks
// would keep a dangling this.
SceneTouchScripts::~SceneTouchScripts() {
    m_player.reset();
    m_world.RemovePhaseHandler(m_watcher);
    m_world.Scenes().SceneLoaded().Remove(m_loadListener);
    m_world.Scenes().SceneUnloaded().Remove(m_unloadListener);
}

const std::string& SceneTouchScripts::ReplayingScene() const {
    static const std::string none;
    return m_playing ? m_playing->scene : none;
}

void SceneTouchScripts::WatchActiveScene() {
    const engine::Scene* active = m_world.Scenes().GetActiveScene();
    if (active == m_lastActive && !m_activeReloaded)
        return;
    // Both marks are updated before the lookup, so a scene without a script also ends the previous
    // replay and is not examined again next frame.
    m_lastActive = active;
    m_activeReloaded = false;
    StopReplay();
    if (!active)
        return;
    // The first script with a matching name wins; later ones for the same scene are not started.
    for (const SceneTouchScript& s : m_scripts)
        if (s.scene == active->Name())
            return StartReplay(s);
}

void SceneTouchScripts::StartReplay(const SceneTouchScript& script) {
    m_player =
        std::make_unique<engine::TouchScriptPlayer>(m_world.Service<engine::InputSystem>(), script.script);
    m_playing = &script;
    ++m_started;
    engine::Log::Info("shellplay: touch script '" + script.file + "' started in scene '" + script.scene +
                      "'");
}

// A finger the script put down and has not lifted yet is cancelled, so the next scene does not
// inherit a touch that never ends.
void SceneTouchScripts::StopReplay() {
    if (!m_player)
        return;
    std::set<int> down;
    // Walks the injected part of the script to find the open touches: after Down 1, Down 2, Up 1
    // the set holds only 2. Events not injected yet are left out, since the input has not received
    // them from this replay.
    const auto& events = m_playing->script.Events();
    for (size_t i = 0; i < m_player->InjectedCount(); ++i) {
        if (events[i].kind == engine::TouchScriptEvent::Kind::Down)
            down.insert(events[i].fingerId);
        else if (events[i].kind == engine::TouchScriptEvent::Kind::Up)
            down.erase(events[i].fingerId);
    }
    engine::InputSystem& input = m_world.Service<engine::InputSystem>();
    for (int finger : down)
        input.InjectTouchCancel(finger);
    m_player.reset();
    m_playing = nullptr;
}

} // namespace shellplay
