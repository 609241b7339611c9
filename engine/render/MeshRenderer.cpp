// Mesh renderers.
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <algorithm>

namespace engine {

// Connects the filter's mesh to the device: the bounds and each slot's draw fetch the mesh anew,
// so a mesh swapped on the filter takes effect at once.
SHELL_DEFINE_TYPE(MeshRenderer) {}

Mesh* MeshRenderer::FilterMesh() const {
    MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.Get() : nullptr;
}

bool MeshRenderer::GetWorldBounds(Bounds& out) const {
    Mesh* mesh = FilterMesh();
    if (!mesh || mesh->VertexCount() == 0)
        return false;
    out = TransformBounds(mesh->GetBounds());
    return true;
}

void MeshRenderer::DrawSlot(GraphicsDevice& device, int index, const Material& material) {
    Mesh* mesh = FilterMesh();
    if (!mesh)
        return;
    // Slots beyond the last submesh draw that submesh again: with 2 submeshes, index 2 gives
    // min(2, 1) = 1.
    int submesh = std::min(index, mesh->SubMeshCount() - 1);
    device.Draw(mesh->View(submesh), transform().LocalToWorldMatrix(), material, BlockOrNull());
}

} // namespace engine
