// What the 2D contact messages carry. "OnCollisionEnter2D" / "Stay" / "Exit" receive a Collision2D;
// the trigger messages receive the other Collider2D* (valid during the call). Plain values holding
// handles, so a kept copy never dangles; main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;       // from the other collider toward the receiving one
    float separation = 0; // negative while overlapping
};

// As engines name them: `collider` and `rigidbody` are the incoming (other) object's, `otherCollider`
// and `otherRigidbody` the receiving object's own. Exit messages carry no contacts.
struct Collision2D {
    Handle<Collider2D> collider;
    Handle<Collider2D> otherCollider;
    Handle<Rigidbody2D> rigidbody;
    Handle<Rigidbody2D> otherRigidbody;
    std::vector<ContactPoint2D> contacts;

    // The other object (null once it is gone).
    GameObject* gameObject() const;
};

} // namespace engine
