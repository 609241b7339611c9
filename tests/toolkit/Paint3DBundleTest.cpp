// Paint3D on a model shipped in a bundle: an OBJ mesh (the "Mesh" importer) with uvs, a prefab that
// carries its mesh filter, collider, renderer and painter with bundled materials and textures; a
// stroke located through the imported collider paints where its uvs say. Also the importer's errors.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/MeshImport.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTypes.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/Paint3D.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// A 2.56 x 2.56 plane facing the camera at -z after import (OBJ x is mirrored), uv (0, 0) at the
// bottom-left as the camera sees it.
constexpr const char* kPlane = R"(# plane
v 1.28 -1.28 0
v -1.28 -1.28 0
v -1.28 1.28 0
v 1.28 1.28 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
f 1/1 2/2 3/3 4/4
)";

class Paint3DBundleTest : public PaintTest {
protected:
    Paint3DBundleTest() {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
    }
    std::vector<uint8_t> Png(int size, Color32 colour) {
        std::vector<uint32_t> pixels(size_t(size) * size_t(size), uint32_t(colour.r) | colour.g << 8 |
                                                                      colour.b << 16 |
                                                                      uint32_t(colour.a) << 24);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_TRUE(EncodePng(size, size, reinterpret_cast<const uint8_t*>(pixels.data()), out, error))
            << error;
        return out;
    }
    AssetBundle* Bundle(const std::string& obj) {
        BundleWriter writer("models.shell3d");
        std::string error;
        std::vector<uint8_t> brush = Png(16, Color32(255, 255, 255, 255)),
                             picture = Png(32, Color32(0, 0, 255, 255));
        bool ok =
            writer.Add("plane.obj", "Mesh", obj, "", error) &&
            writer.Add("brush.png", "Texture2D", brush, "", error) &&
            writer.Add("picture.png", "Texture2D", picture, "", error) &&
            writer.Add("pen.mat", "Material",
                       R"({"shader": "PlumeUtils/Pen", "properties": {"_MainTex": {"asset": "brush.png"}}})",
                       "", error) &&
            writer.Add("canvas.mat", "Material",
                       R"({"shader": "PlumeUtils/Scribble",
                                 "properties": {"_SourceTex": {"asset": "picture.png"}}})",
                       "", error) &&
            writer.Add("Model.prefab", "Prefab", R"({
                      "name": "Model",
                      "components": [
                        {"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "plane.obj"}}},
                        {"type": "MeshCollider", "fields": {"sharedMesh": {"asset": "plane.obj"}}},
                        {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "canvas.mat"}]}},
                        {"type": "Paint3D", "fields": {"useVectorGraphic": false, "isAutoInit": true,
                          "m_sourceTex": {"asset": "picture.png"}, "penMat": {"asset": "pen.mat"},
                          "canvasMat": {"asset": "canvas.mat"}}}]})",
                       "", error);
        EXPECT_TRUE(ok) << error;
        std::optional<std::vector<uint8_t>> bytes = writer.Build(error);
        EXPECT_TRUE(bytes) << error;
        return bytes ? AssetBundle::LoadFromMemory(std::move(*bytes)) : nullptr;
    }
};

TEST_F(Paint3DBundleTest, PaintsAnImportedModel) {
    AssetBundle* bundle = Bundle(kPlane);
    ASSERT_NE(bundle, nullptr);
    auto* mesh = bundle->LoadAsset<Mesh>("plane.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 4);
    EXPECT_EQ(mesh->Triangles().size(), 6u);
    EXPECT_EQ(mesh->Vertices()[0], Vector3(-1.28f, -1.28f, 0)); // x mirrored
    EXPECT_EQ(mesh->Uv()[0], Vector2(0, 0));
    EXPECT_EQ(mesh->Normals().size(), 4u);

    auto* prefab = bundle->LoadAsset<GameObject>("Model.prefab");
    ASSERT_NE(prefab, nullptr);
    GameObject* model = Instantiate(*prefab);
    Frame(); // Start: the painter finds its collider and initialises
    auto* painter = model->GetComponent<shell::Paint3D>();
    ASSERT_TRUE(painter->IsInited());
    EXPECT_EQ(painter->m_Collider->sharedMesh.Get(), mesh);
    painter->Drawing(Screen(64, 64), camera);
    std::vector<uint32_t> pixels = Pixels(painter->RenderTexture());
    EXPECT_EQ(TopLeft(pixels, 256, 256, 64, 64).a, 255); // one stamp at the touch's uv
    EXPECT_EQ(TopLeft(pixels, 256, 256, 192, 64).a, 0);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 64, 192).a, 0);
}

TEST_F(Paint3DBundleTest, ModelCornersAreSharedNormalsMirroredAndFacesKeepTheirOutside) {
    // Two triangles sharing an edge (same position, uv and normal): four vertices; a normal towards
    // OBJ's +x comes out towards the engine's -x; the winding turns with the mirror.
    std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 1 0 0\n"
                      "f 1/1/1 2/1/1 3/1/1\nf 1/1/1 3/1/1 4/1/1\n";
    std::string error;
    std::unique_ptr<Mesh> mesh =
        DecodeObjMesh({reinterpret_cast<const uint8_t*>(obj.data()), obj.size()}, error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->VertexCount(), 4);
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(mesh->Normals()[0], Vector3(-1, 0, 0));
    EXPECT_EQ(mesh->Vertices()[1], Vector3(-1, 0, 0));
    EXPECT_EQ(DecodeObjMesh({}, error), nullptr);
    EXPECT_NE(error.find("no triangles"), std::string::npos) << error;
}

TEST_F(Paint3DBundleTest, BrokenModelsAreClearErrors) {
    struct Case {
        const char* obj;
        const char* reason;
    };
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\n", "has no triangles"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "refers to a vertex it does not have"},
    };
    for (const Case& c : cases) {
        BundleWriter writer("broken.shell3d");
        std::string error;
        ASSERT_TRUE(writer.Add("broken.obj", "Mesh", std::string_view(c.obj), "", error)) << error;
        AssetBundle* bundle = AssetBundle::LoadFromMemory(*writer.Build(error));
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->LoadAsset<Mesh>("broken.obj"), nullptr);
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
        bundle->Unload(true);
    }
}

} // namespace
} // namespace shelltest
