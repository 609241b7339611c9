// A 2D polygon collider: one closed outline of local points (shifted by the offset), convex or not,
// in either winding. Fewer than three points make an empty collider that nothing touches. Owned by
// its scene object; main thread only.
#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

class PolygonCollider2D : public Collider2D {
    SHELL_OBJECT(PolygonCollider2D, Collider2D)
public:
    std::vector<Vector2> points;

protected:
    void BuildLocalShape(Shape2D& local) const override;
};

} // namespace engine
