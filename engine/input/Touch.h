// One finger on the screen as a frame sees it: its id, phase, position (pixels from the bottom-left)
// and movement since the last frame. Plain value; main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Values as scripts see them.
enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 rawPosition;   // where the finger went down
    Vector2 deltaPosition; // since the previous frame
    float deltaTime = 0;   // seconds since the touch last changed
    int tapCount = 1;
};

} // namespace engine
