// The sphere collider's volume and ray test.
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Registers the sphere's centre and radius, and derives a world volume from them and the transform
// on each request.
SHELL_DEFINE_TYPE(SphereCollider) {
    type.Field("center", &SphereCollider::center);
    type.Field("radius", &SphereCollider::radius);
}

std::optional<Volume3D> SphereCollider::WorldVolume() const {
    return Volume3D::Sphere(transform().LocalToWorldMatrix(), center, radius);
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // Rays use the same world volume as the contact pass, so both agree on the scaled centre and
    // radius.
    Volume3D sphere = *WorldVolume();
    return Geometry3D::RaycastSphere(ray, sphere.center, sphere.radius, maxDistance, hit.distance,
                                     hit.normal);
}

} // namespace engine
