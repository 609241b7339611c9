// Implemented by components that narrow down where the UI elements at and below their object can be
// hit (masks, shaped buttons). The graphic raycaster asks every such component from the element
// upwards. Main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // screenPoint in pixels; eventCamera null for overlay canvases.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

} // namespace engine
