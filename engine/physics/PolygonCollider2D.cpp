// The polygon collider's local outline.
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

// Turns the stored points into a local polygon by adding the offset to each; they are appended, so
// the shape must arrive empty.
SHELL_DEFINE_TYPE(PolygonCollider2D) {
    type.Field("points", &PolygonCollider2D::points);
}

void PolygonCollider2D::BuildLocalShape(Shape2D& local) const {
    local.isCircle = false;
    local.points.reserve(points.size());
    for (Vector2 p : points)
        local.points.push_back(p + offset);
}

} // namespace engine
