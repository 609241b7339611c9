// Replays a touch script into a world's input: each event is injected as a touch in the first Input
// phase at or after its time, counted in unscaled seconds from the first Input phase the player
// sees. Owns its script and must be destroyed before the world whose input it feeds; main thread.
#pragma once

#include "engine/input/TouchScript.h"

namespace engine {

class InputSystem;

class TouchScriptPlayer {
public:
    TouchScriptPlayer(InputSystem& input, TouchScript script);
    ~TouchScriptPlayer();
    TouchScriptPlayer(const TouchScriptPlayer&) = delete;
    TouchScriptPlayer& operator=(const TouchScriptPlayer&) = delete;

    // Every event has been injected.
    bool IsFinished() const { return m_next >= m_script.Events().size(); }
    size_t InjectedCount() const { return m_next; }

private:
    void Feed(double unscaledTime);

    InputSystem& m_input;
    TouchScript m_script;
    int m_feeder = -1;
    bool m_started = false;
    double m_start = 0;
    size_t m_next = 0;
};

} // namespace engine
