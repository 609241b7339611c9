// A 3D box collider: a box of the given size around a local centre, placed by its transform (ray tests
// are exact under any transform; contacts treat it as an oriented box). Owned by its scene object;
// main thread only.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    SHELL_OBJECT(BoxCollider, Collider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    std::optional<Volume3D> WorldVolume() const override;

protected:
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
