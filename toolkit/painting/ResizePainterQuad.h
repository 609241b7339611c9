// PlumeUtils.ResizePainterQuad: on a painter's object, gives the object's mesh filter (and mesh
// collider, when there is one) a quad of the painter's render-texture size when it starts. Owns the
// quad mesh it made (field _mesh). Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace shell {

class ResizePainterQuad : public engine::Behaviour {
    SHELL_OBJECT(ResizePainterQuad, engine::Behaviour)
public:
    engine::Handle<engine::Mesh> _mesh;

    // Makes the quad once (needs a Painter and a MeshFilter on the object).
    void ReiszeMesh();

    void Start() override { ReiszeMesh(); }
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
