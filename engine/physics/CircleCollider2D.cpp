// The circle collider's local shape.
#include "engine/physics/CircleCollider2D.h"

namespace engine {

SHELL_DEFINE_TYPE(CircleCollider2D) {
    type.Field("radius", &CircleCollider2D::radius);
}

void CircleCollider2D::BuildLocalShape(Shape2D& local) const {
    local.isCircle = true;
    local.center = offset;
    local.radius = radius;
}

} // namespace engine
