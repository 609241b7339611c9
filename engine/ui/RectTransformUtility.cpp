// Screen and rectangle conversions.
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine::RectTransformUtility {

// Converts between screen points and points on a rectangle's plane. The screen-to-rectangle
// conversions start as a ray, intersect it with the plane to get a world point and then move that
// point into local space, where the containment test compares it with the rectangle. A failed
// intersection is passed on as false through the later stages. A null camera makes screen and
// world coordinates coincide.
Ray ScreenPointToRay(const Camera* camera, Vector2 p) {
    if (camera)
        return camera->ScreenPointToRay(Vector3(p.x, p.y, 0));
    return Ray(Vector3(p.x, p.y, 0), Vector3::Forward());
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    Ray ray = ScreenPointToRay(camera, screenPoint);
    // The sign of the normal does not matter: it enters both the numerator and the denominator of
    // the distance and cancels out.
    Vector3 normal = rect.Rotation() * Vector3::Back();
    float along = Vector3::Dot(ray.direction, normal);
    // A ray nearly parallel to the plane would make the division below blow up.
    if (std::fabs(along) < 1e-6f)
        return false;
    float distance = Vector3::Dot(rect.Position() - ray.origin, normal) / along;
    if (camera && distance < 0)
        return false; // behind the camera; overlays see every plane
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    Vector3 world;
    // On failure localPoint is left unwritten, so callers must check the result before using it.
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.GetRect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera)
        return {worldPoint.x, worldPoint.y};
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

} // namespace engine::RectTransformUtility
