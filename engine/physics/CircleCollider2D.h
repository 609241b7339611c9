// A 2D circle collider centred on the offset; its radius grows with the larger of the transform's x and
// y scales, as engines do. Owned by its scene object; main thread only.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
    SHELL_OBJECT(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;

protected:
    void BuildLocalShape(Shape2D& local) const override;
};

} // namespace engine
