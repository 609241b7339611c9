// The box collider's volume and ray test (in the box's local space).
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"

#include <cmath>

namespace engine {

// Contacts receive the box as a volume placed by the local-to-world matrix, while ray tests use
// the inverse matrix against an unrotated local box.
SHELL_DEFINE_TYPE(BoxCollider) {
    type.Field("center", &BoxCollider::center);
    type.Field("size", &BoxCollider::size);
}

std::optional<Volume3D> BoxCollider::WorldVolume() const {
    return Volume3D::Box(transform().LocalToWorldMatrix(), center, size);
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // Absolute sizes keep the lower corner below the upper one: size.x of -2 around centre 0 still
    // spans -1 to 1.
    Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
    return Geometry3D::RaycastLocalBox(ray, transform().WorldToLocalMatrix(), center - half, center + half,
                                       maxDistance, hit.distance, hit.normal);
}

} // namespace engine
