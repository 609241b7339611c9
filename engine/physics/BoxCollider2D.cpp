// The box collider's local outline.
#include "engine/physics/BoxCollider2D.h"

namespace engine {

// Describes the rectangle as four local corners, which the base class compares, caches and
// transforms.
SHELL_DEFINE_TYPE(BoxCollider2D) {
    type.Field("size", &BoxCollider2D::size);
}

void BoxCollider2D::BuildLocalShape(Shape2D& local) const {
    Vector2 h = size * 0.5f;
    local.isCircle = false;
    // Size (2, 1) at offset (3, 0) gives x from 2 to 4 and y from -0.5 to 0.5.
    local.points = {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y), offset + Vector2(h.x, h.y),
                    offset + Vector2(-h.x, h.y)};
}

} // namespace engine
