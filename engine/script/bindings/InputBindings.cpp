// Engine.Input, Engine.Touch and Engine.TouchPhase: the current world's mouse buttons (held, pressed
// this frame, released this frame), pointer position, touches, and the multi-touch and
// mouse-simulation switches. A touch is a copy of the frame's state. Main thread.
#include "engine/script/bindings/InputBindings.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/script/ClassBuilder.h"

namespace engine::script {

// Publishes the touch phases, the Touch record and the Input functions to scripts. Most of Input
// forwards directly to static C++ functions, while the touches list goes to the current
// InputSystem. Only the multi-touch and mouse-simulation switches are given setters, so the
// remaining properties are registered for reading alone.
void OpenInputBindings(Bindings& bindings) {
    // Each pair ties a script-visible name to its C++ value. A phase added to TouchPhase has no
    // name in scripts until a pair is added here.
    bindings.Enum<TouchPhase>("Engine", "TouchPhase",
                              {{"Began", TouchPhase::Began},
                               {"Moved", TouchPhase::Moved},
                               {"Stationary", TouchPhase::Stationary},
                               {"Ended", TouchPhase::Ended},
                               {"Canceled", TouchPhase::Canceled}});

    bindings.Value<Touch>("Engine", "Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("phase", &Touch::phase)
        .Field("position", &Touch::position)
        .Field("rawPosition", &Touch::rawPosition)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("deltaTime", &Touch::deltaTime)
        .Field("tapCount", &Touch::tapCount);

    // The touches getter calls InputSystem::Current() on each read. Fetching the system once at
    // registration would tie scripts to whichever one was current at that moment.
    bindings.Static("Engine", "Input")
        .StaticMethod("GetMouseButton", &Input::GetMouseButton)
        .StaticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .StaticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .StaticProperty("mousePosition", &Input::MousePosition)
        .StaticProperty("mousePresent", &Input::MousePresent)
        .StaticProperty("touchCount", &Input::TouchCount)
        .StaticMethod("GetTouch", &Input::GetTouch)
        .StaticProperty("touches", [] { return InputSystem::Current().Touches(); })
        .StaticProperty("touchSupported", &Input::TouchSupported)
        .StaticProperty("multiTouchEnabled", &Input::MultiTouchEnabled, &Input::SetMultiTouchEnabled)
        .StaticProperty("simulateMouseWithTouches", &Input::SimulateMouseWithTouches,
                        &Input::SetSimulateMouseWithTouches);
}

} // namespace engine::script
