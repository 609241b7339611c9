// A 2D box collider: a rectangle of the given size centred on the offset, turned, scaled and sheared
// with its transform. Owned by its scene object; main thread only.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    SHELL_OBJECT(BoxCollider2D, Collider2D)
public:
    Vector2 size{1, 1};

protected:
    void BuildLocalShape(Shape2D& local) const override;
};

} // namespace engine
