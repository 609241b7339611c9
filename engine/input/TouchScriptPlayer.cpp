// Touch-script replay.
#include "engine/input/TouchScriptPlayer.h"

#include "engine/input/InputSystem.h"

namespace engine {

// Replays a script by registering a feeder that InputSystem calls before it applies its queue, so
// events injected there can take effect in the same phase.
TouchScriptPlayer::TouchScriptPlayer(InputSystem& input, TouchScript script)
    : m_input(input), m_script(std::move(script)) {
    m_feeder = m_input.AddFeeder([this](double now) { Feed(now); });
}

TouchScriptPlayer::~TouchScriptPlayer() {
    m_input.RemoveFeeder(m_feeder);
}

void TouchScriptPlayer::Feed(double unscaledTime) {
    if (!m_started) {
        m_started = true;
        m_start = unscaledTime;
    }
    const double elapsed = unscaledTime - m_start;
    const auto& events = m_script.Events();
    // The small tolerance absorbs rounding: with a start of 0.1 and a time of 0.3, the difference
    // comes out just under 0.2, and an event at 0.2 would otherwise slip a frame.
    for (; m_next < events.size() && events[m_next].time <= elapsed + 1e-9; ++m_next) {
        const TouchScriptEvent& e = events[m_next];
        switch (e.kind) {
        case TouchScriptEvent::Kind::Down:
            m_input.InjectTouchDown(e.fingerId, e.position);
            break;
        case TouchScriptEvent::Kind::Move:
            m_input.InjectTouchMove(e.fingerId, e.position);
            break;
        case TouchScriptEvent::Kind::Up:
            m_input.InjectTouchUp(e.fingerId, e.position);
            break;
        }
    }
}

} // namespace engine
