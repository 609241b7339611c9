// A 2D rigid body: it makes the colliders on its object and below it one body, and its type decides
// which contacts they raise. Bodies are not integrated (no gravity or velocity): game code moves them
// through their transforms. Owned by its scene object; main thread only.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
    SHELL_OBJECT(Rigidbody2D, Component)
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Off: the body's colliders leave queries and contacts.
    bool simulated = true;
    // A kinematic body that also raises collisions with static and kinematic colliders.
    bool useFullKinematicContacts = false;

    unsigned UpdateMask() const override { return 0; }

protected:
    bool CanBeDisabled() const override { return false; }
};

} // namespace engine
