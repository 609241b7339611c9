// Mesh filters.
#include "engine/render/MeshFilter.h"

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace engine {

// Exposes the shared mesh as a field and gives the filter a private copy on demand. GetMesh points
// both handles at that copy, so later calls return it until sharedMesh is set to another mesh.
SHELL_DEFINE_TYPE(MeshFilter) {
    type.Field("sharedMesh", &MeshFilter::sharedMesh);
}

Mesh* MeshFilter::GetMesh() {
    Mesh* shared = sharedMesh.Get();
    if (shared && shared == m_instance.Get())
        return shared;
    Mesh* copy = World::Current().Create<Mesh>();
    if (shared) {
        // Vertices go first because the other setters check against their count.
        copy->SetVertices(shared->Vertices());
        copy->SetUv(shared->Uv());
        copy->SetColors(shared->Colors());
        copy->SetNormals(shared->Normals());
        copy->SetSubMeshCount(shared->SubMeshCount());
        for (int i = 0; i < shared->SubMeshCount(); ++i)
            copy->SetTriangles(shared->GetTriangles(i), i, false);
        copy->SetBounds(shared->GetBounds());
        copy->SetName(shared->Name() + " Instance");
    }
    m_instance = copy;
    sharedMesh = copy;
    return copy;
}

} // namespace engine
