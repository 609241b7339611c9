// What the 3D collision messages ("OnCollisionEnter" / "Stay" / "Exit") carry; the trigger messages
// receive the other Collider* (valid during the call). Plain values holding handles, so a kept copy
// never dangles; main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;       // from the other collider toward the receiving one
    float separation = 0; // negative while overlapping
};

// `collider` and `rigidbody` are the other object's; `thisCollider` is the receiving object's own.
// Exit messages carry no contacts.
struct Collision {
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;
    Handle<Collider> thisCollider;
    std::vector<ContactPoint> contacts;

    // The other object (null once it is gone).
    GameObject* gameObject() const;
};

} // namespace engine
