// A 3D rigid body: it makes the colliders on its object and below it one body; a kinematic body
// raises triggers but collides only with non-kinematic bodies. Bodies are not integrated: game code
// moves them through their transforms. Owned by its scene object; main thread only.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Rigidbody : public Component {
    SHELL_OBJECT(Rigidbody, Component)
public:
    bool isKinematic = false;

    unsigned UpdateMask() const override { return 0; }

protected:
    bool CanBeDisabled() const override { return false; }
};

} // namespace engine
