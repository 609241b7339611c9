// Mouse to finger 0.
#include "tools/shellplay/MouseFinger.h"

#include "engine/input/InputSystem.h"

namespace shellplay {

// Forwards mouse events as touches of one finger while a press is in progress. m_down pairs them:
// a second press, or a move or release without a press, is dropped. With a scale of 0.5 and a
// screen height of 1280, window (180, 320) becomes screen (360, 640), as y is flipped after
// scaling.
engine::Vector2 MouseFinger::ToScreen(int windowX, int windowY) const {
    return engine::Vector2(windowX / m_scale, m_screenHeight - windowY / m_scale);
}

void MouseFinger::Press(engine::InputSystem& input, int windowX, int windowY) {
    if (m_down)
        return;
    m_down = true;
    input.InjectTouchDown(kFingerId, ToScreen(windowX, windowY));
}

void MouseFinger::Move(engine::InputSystem& input, int windowX, int windowY) {
    if (m_down)
        input.InjectTouchMove(kFingerId, ToScreen(windowX, windowY));
}

void MouseFinger::Release(engine::InputSystem& input, int windowX, int windowY) {
    if (!m_down)
        return;
    m_down = false;
    input.InjectTouchUp(kFingerId, ToScreen(windowX, windowY));
}

} // namespace shellplay
