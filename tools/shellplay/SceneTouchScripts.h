// Touch scripts tied to scenes: each replays from its time 0 whenever its scene becomes the active
// scene (a single-mode load of it, another load of it, or a switch of the active scene to it), and
// stops, lifting the fingers it left down, when another scene becomes active. Owns the scripts and
// the replay of the moment; depends on the engine's scenes and input. Main thread.
#pragma once

#include "engine/input/TouchScript.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
class TouchScriptPlayer;
class World;
} // namespace engine

namespace shellplay {

struct SceneTouchScript {
    std::string scene; // scene name (its file name without ".json")
    std::string file;  // where the script was read from (for the log)
    engine::TouchScript script;
};

class SceneTouchScripts {
public:
    SceneTouchScripts(engine::World& world, std::vector<SceneTouchScript> scripts);
    ~SceneTouchScripts();
    SceneTouchScripts(const SceneTouchScripts&) = delete;
    SceneTouchScripts& operator=(const SceneTouchScripts&) = delete;

    // The scene whose script is replaying now (empty when none), and how many replays started.
    const std::string& ReplayingScene() const;
    int ReplaysStarted() const { return m_started; }
    // The replay of the moment, or null.
    const engine::TouchScriptPlayer* Replay() const { return m_player.get(); }

private:
    void WatchActiveScene();
    void StartReplay(const SceneTouchScript& script);
    void StopReplay();

    engine::World& m_world;
    std::vector<SceneTouchScript> m_scripts;
    std::unique_ptr<engine::TouchScriptPlayer> m_player;
    const SceneTouchScript* m_playing = nullptr;
    const engine::Scene* m_lastActive = nullptr;
    bool m_activeReloaded = false; // the active scene was loaded since the last look
    int m_started = 0;
    int m_watcher = -1;
    int m_loadListener = -1;
    int m_unloadListener = -1;
};

} // namespace shellplay
