// The player's assembly of the engine: the world on the real clock and the subsystems a phone's
// engine would run for it (web requests polled each frame, rendering, input, audio output), plus the
// player's own window, touch replay and screenshot timer. Owns them for the life of a run; main thread.
#pragma once

#include "engine/core/World.h"
#include "tools/shellplay/PlayerOptions.h"

#include <memory>

namespace engine {
class TouchScriptPlayer;
class WebRequestSystem;
} // namespace engine

namespace shellplay {

class Runtime {
public:
    explicit Runtime(const PlayerOptions& options);
    ~Runtime();

    engine::World& World() { return *m_world; }
    // Opens the window, the touch replay and the screenshot timer the options ask for, then loads the
    // package's build list and queues its first scene; false (logged) when any of it fails.
    bool Start();
    void Run();

private:
    const PlayerOptions& m_options;
    std::unique_ptr<engine::World> m_world;
    bool LoadFirstScene();
    void TakeScreenshotWhenDue();

    std::unique_ptr<engine::WebRequestSystem> m_web;
    std::unique_ptr<class Window> m_window;
    std::unique_ptr<engine::TouchScriptPlayer> m_touches;
    double m_nextScreenshot = 0;
    int m_screenshotCount = 0;
};

} // namespace shellplay
