// The mouse of the player's window as finger 0: a left-button press, drag and release in window
// pixels (top-left origin, the window showing the screen scaled) become a touch's down, moves and
// up in screen pixels (bottom-left origin), as a finger on the phone would give them. Holds only
// whether the button is down; depends on the engine's input. Main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class InputSystem;
}

namespace shellplay {

class MouseFinger {
public:
    static constexpr int kFingerId = 0;

    // scale: window pixels per screen pixel; screenHeight: the screen's height in pixels.
    MouseFinger(float scale, int screenHeight) : m_scale(scale), m_screenHeight(screenHeight) {}

    engine::Vector2 ToScreen(int windowX, int windowY) const;
    void Press(engine::InputSystem& input, int windowX, int windowY);
    // Moves the finger while the button is down; a bare hover is no touch.
    void Move(engine::InputSystem& input, int windowX, int windowY);
    void Release(engine::InputSystem& input, int windowX, int windowY);
    bool IsDown() const { return m_down; }

private:
    float m_scale;
    int m_screenHeight;
    bool m_down = false;
};

} // namespace shellplay
