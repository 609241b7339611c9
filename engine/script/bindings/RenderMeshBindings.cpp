// Engine.Mesh, Engine.MeshFilter and Engine.MeshRenderer: geometry streams as arrays of values,
// triangles per submesh, bounds, and the filter's own mesh. New meshes are owned by the current world
// until destroyed. Main thread.
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

#include <vector>

namespace engine::script {

void OpenRenderMeshBindings(Bindings& bindings) {
    bindings.Class<Mesh>("Engine")
        .Constructor([] { return World::Current().Create<Mesh>(); })
        .Property("vertices", &Mesh::Vertices, &Mesh::SetVertices)
        .Property("vertexCount", &Mesh::VertexCount)
        .Property("uv", &Mesh::Uv, &Mesh::SetUv)
        .Property("colors", &Mesh::Colors, &Mesh::SetColors)
        .Property("colors32", &Mesh::Colors32, &Mesh::SetColors32)
        .Property("normals", &Mesh::Normals, &Mesh::SetNormals)
        .Property("triangles", &Mesh::Triangles,
                  [](Mesh& m, std::vector<int> triangles) { m.SetTriangles(std::move(triangles)); })
        .Property("subMeshCount", &Mesh::SubMeshCount, &Mesh::SetSubMeshCount)
        .Property("bounds", &Mesh::GetBounds, &Mesh::SetBounds)
        .Method("GetTriangles", &Mesh::GetTriangles)
        .Method(
            "SetTriangles",
            [](Mesh& m, std::vector<int> triangles, int submesh) {
                m.SetTriangles(std::move(triangles), submesh);
            },
            [](Mesh& m, std::vector<int> triangles, int submesh, bool calculateBounds) {
                m.SetTriangles(std::move(triangles), submesh, calculateBounds);
            })
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("MarkDynamic", &Mesh::MarkDynamic)
        // The engine keeps no vertex layout apart from the data, so both forms clear everything.
        .Method(
            "Clear", [](Mesh& m) { m.Clear(); }, [](Mesh& m, bool) { m.Clear(); });

    // Assigning `mesh` shares the mesh; reading it makes the filter's own copy on first use.
    bindings.Class<MeshFilter>("Engine").Property("mesh", &MeshFilter::GetMesh,
                                                  [](MeshFilter& f, Mesh* mesh) { f.sharedMesh = mesh; });

    bindings.Class<MeshRenderer>("Engine");
}

} // namespace engine::script
