// The player's assembly of the engine: the world on the real clock and the subsystems that a
// phone's engine would run for it (web requests polled each frame, and the others as they are
// attached). Owns them for the life of a run; main thread.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "tools/shellplay/PlayerOptions.h"

namespace engine {
class WebRequestSystem;
}

namespace shellplay {

class Runtime {
public:
    explicit Runtime(const PlayerOptions& options);
    ~Runtime();

    engine::World& World() { return *m_world; }
    // Loads the package's build list and queues its first scene; false (logged) when there is none.
    bool LoadFirstScene();
    void Run();

private:
    const PlayerOptions& m_options;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<engine::WebRequestSystem> m_web;
};

} // namespace shellplay
