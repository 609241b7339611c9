// Conversions between screen pixels and rect transforms: the point of a rectangle's plane under a
// screen point (through a camera, or straight into the screen for overlays when the camera is null),
// the same point in the rectangle's local space, whether the rectangle contains a screen point, and
// world points to screen points. Plain functions; main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

namespace RectTransformUtility {

// The ray through a screen point: from the camera, or along +z through (x, y) when camera is null.
Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
// False when the ray misses the rectangle's plane (parallel, or behind the camera).
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
// With a null camera the world point is taken as a screen point.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);

} // namespace RectTransformUtility

} // namespace engine
