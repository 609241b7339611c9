// Draws the mesh of the MeshFilter on the same object, one submesh per material. Main thread.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

class MeshRenderer final : public Renderer {
    SHELL_OBJECT(MeshRenderer, Renderer)
public:
    bool GetWorldBounds(Bounds& out) const override;
    void DrawSlot(GraphicsDevice& device, int index, const Material& material) override;

private:
    Mesh* FilterMesh() const;
};

} // namespace engine
