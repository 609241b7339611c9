// A 3D sphere collider around a local centre; its radius grows with the largest axis scale of its
// transform, as engines do. Owned by its scene object; main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    SHELL_OBJECT(SphereCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;

    std::optional<Volume3D> WorldVolume() const override;

protected:
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
