// The base of the 3D colliders: trigger flag, the rigid body it belongs to, its ray test and, for
// boxes and spheres, the world volume used by contacts. An enabled collider on an active object is
// registered with the world's 3D physics; the collider is owned by its scene object. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Geometry3D.h"

#include <optional>

namespace engine {

class Rigidbody;
struct RaycastHit;

class Collider : public Behaviour {
    SHELL_OBJECT(Collider, Behaviour)
public:
    bool isTrigger = false;

    // This collider alone: the nearest entry of the ray within maxDistance, whatever its layer. A ray
    // that starts inside a box or sphere does not hit it. False while disabled or inactive.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The nearest rigid body on this object or an active ancestor; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // The world volume for contacts (boxes and spheres; none for a mesh collider).
    virtual std::optional<Volume3D> WorldVolume() const { return std::nullopt; }

    unsigned UpdateMask() const override { return 0; }

protected:
    // The shape's own ray test: fills distance, point, normal and, for meshes, the triangle data.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend struct ColliderSlot;
    size_t m_registrySlot = 0; // in the 3D physics world's list, while registered
};

} // namespace engine
