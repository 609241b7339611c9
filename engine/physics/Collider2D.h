// The base of the 2D colliders: offset, trigger flag, the world-space shape (cached until the
// transform's version or the shape fields change) and the rigid body it belongs to. An enabled collider
// on an active object is registered with the world's 2D physics; the collider is owned by its scene
// object. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Geometry2D.h"

#include <cstdint>

namespace engine {

class Rigidbody2D;

class Collider2D : public Behaviour {
    SHELL_OBJECT(Collider2D, Behaviour)
public:
    Vector2 offset; // local shift of the shape
    bool isTrigger = false;

    // The shape in world x and y through the transform's world matrix.
    const Shape2D& WorldShape() const;
    // The depth used by the queries' depth ranges: the transform's world z.
    float Depth() const;
    // The nearest rigid body on this object or an active ancestor; null for a static collider.
    Rigidbody2D* AttachedRigidbody() const;
    // Active, enabled, and not on a body whose simulation is switched off: seen by queries and contacts.
    bool IsSimulated() const;
    bool OverlapPoint(Vector2 point) const;
    // World bounds (z extent 0 at the depth).
    Bounds GetBounds() const;

    unsigned UpdateMask() const override { return 0; }

protected:
    // The shape in the transform's local space, offset included.
    virtual void BuildLocalShape(Shape2D& local) const = 0;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend struct Collider2DSlot;
    size_t m_registrySlot = 0; // in the 2D physics world's list, while registered
    mutable Shape2D m_local;   // the local shape the world shape was built from
    mutable Shape2D m_scratch; // reused when checking the local shape for changes
    mutable Shape2D m_world;
    mutable int m_builtTransformId = 0;
    mutable uint64_t m_builtVersion = 0;
};

} // namespace engine
