// The input queries game code makes, over the current world's input system: mouse buttons (held,
// pressed this frame, released this frame), the pointer position, touches, and the multi-touch and
// mouse-simulation switches. Static; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the bottom-left of the screen (z is 0).
    static Vector3 MousePosition();
    static bool MousePresent();

    static int TouchCount();
    static Touch GetTouch(int index);
    static bool TouchSupported() { return true; }

    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool enabled);
};

} // namespace engine
