// Holds the mesh a mesh renderer on the same object draws. Main thread.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Mesh;

class MeshFilter final : public Component {
    SHELL_OBJECT(MeshFilter, Component)
public:
    Handle<Mesh> sharedMesh;

    // The filter's own copy of the shared mesh (made on first call and used from then on), or a new
    // empty mesh when there is none.
    Mesh* GetMesh();

    unsigned UpdateMask() const override { return 0; }

private:
    Handle<Mesh> m_instance;
};

} // namespace engine
