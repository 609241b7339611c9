// The player's engine assembly.
#include "tools/shellplay/Runtime.h"

#include "engine/core/Scene.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"

namespace shellplay {

Runtime::Runtime(const PlayerOptions& options)
    : m_options(options), m_world(std::make_unique<engine::World>()),
      m_web(std::make_unique<engine::WebRequestSystem>()) {
    m_world->AddPhaseHandler(engine::FramePhase::NativeMessages, [this] { m_web->Poll(); });
    // Preferences reach the disk when the app goes to the background and when it ends, as on a phone.
    m_world->PauseChanged().Add([](bool paused) {
        if (paused)
            engine::PlayerPrefs::SaveIfDirty();
    });
    engine::PlayerPrefs::Load();
}

Runtime::~Runtime() {
    m_world.reset(); // scene objects may still dispose requests
    m_web.reset();
    engine::PlayerPrefs::SaveIfDirty();
}

bool Runtime::LoadFirstScene() {
    auto& scenes = m_world->Scenes();
    if (!scenes.LoadBuildList(engine::AppFolders::PackagePath() + "/scenes"))
        return false;
    if (scenes.SceneCountInBuildSettings() == 0) {
        engine::Log::Error("shellplay: the build list of '" + m_options.app + "' is empty.");
        return false;
    }
    scenes.LoadScene(0);
    return true;
}

void Runtime::Run() {
    engine::Log::Info("shellplay: running '" + m_options.app + "'");
    m_world->Run(m_options.frames, m_options.seconds);
    engine::Log::Info("shellplay: stopped after " + std::to_string(m_world->TimeData().frameCount) + " frames");
}

} // namespace shellplay
