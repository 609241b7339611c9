// The player's assembly of the engine: the world on the real clock and the subsystems a phone's
// engine would run for it (web requests polled each frame, rendering, input, audio output), plus the
// player's own window, touch replays (from the start and per scene) and screenshot timer; and the
// run itself, from the first scene to the teardown, ending in the exit code. Owns them for the life
// of a run; main thread.
#pragma once

#include "engine/core/World.h"
#include "tools/shellplay/PlayerOptions.h"

#include <memory>

namespace engine {
class InputSystem;
class TouchScriptPlayer;
class WebRequestSystem;
} // namespace engine

namespace shellplay {

class RunReport;
class SceneTouchScripts;

class Runtime {
public:
    Runtime(const PlayerOptions& options, const RunReport& report);
    ~Runtime();

    engine::World& World() { return *m_world; }
    // Start, Run and Shutdown, and the exit code: 0 when the run did what was asked; 1 when the
    // first scene or the script host failed, the teardown failed, or (--strict) anything logged an
    // error or exception; 128 + the signal when a stop signal came and the teardown failed.
    int Play();
    // Opens the window, the touch replay and the screenshot timer the options ask for, then loads the
    // package's first scene; false (logged) when any of it fails.
    bool Start();
    // Runs frames until the options' limit, a quit, a stop signal or the script host's failure.
    void Run();
    // Destroys the world and saves the preferences; false when that failed or logged a problem.
    bool Shutdown();

private:
    bool LoadFirstScene();
    bool LoadTouchScripts(engine::InputSystem& input);
    void TakeScreenshotWhenDue();
    void StopWhenAsked();
    int Problems() const;

    const PlayerOptions& m_options;
    const RunReport& m_report;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<engine::WebRequestSystem> m_web;
    std::unique_ptr<class Window> m_window;
    std::unique_ptr<engine::TouchScriptPlayer> m_touches;
    std::unique_ptr<SceneTouchScripts> m_sceneTouches;
    double m_nextScreenshot = 0;
    int m_screenshotCount = 0;
    bool m_shutDown = false;
};

} // namespace shellplay
