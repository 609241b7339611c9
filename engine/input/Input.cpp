// The static input queries.
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

// Static front for the current input system: each call looks up InputSystem::Current() anew and
// passes the request on. No input state is kept here, so when another system becomes current, the
// next query already goes to it, and settings made through the setters belong to the system that
// received them.
bool Input::GetMouseButton(int button) {
    return InputSystem::Current().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return InputSystem::Current().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return InputSystem::Current().GetMouseButtonUp(button);
}
Vector3 Input::MousePosition() {
    // Builds the Vector3 explicitly from the system's own position value.
    return Vector3(InputSystem::Current().MousePosition());
}
bool Input::MousePresent() {
    return InputSystem::Current().MousePresent();
}
int Input::TouchCount() {
    return InputSystem::Current().TouchCount();
}
Touch Input::GetTouch(int index) {
    // The index is passed on as given; its range is the input system's to handle.
    return InputSystem::Current().GetTouch(index);
}
bool Input::MultiTouchEnabled() {
    return InputSystem::Current().MultiTouchEnabled();
}
void Input::SetMultiTouchEnabled(bool enabled) {
    InputSystem::Current().SetMultiTouchEnabled(enabled);
}
bool Input::SimulateMouseWithTouches() {
    return InputSystem::Current().SimulateMouseWithTouches();
}
void Input::SetSimulateMouseWithTouches(bool enabled) {
    InputSystem::Current().SetSimulateMouseWithTouches(enabled);
}

} // namespace engine
