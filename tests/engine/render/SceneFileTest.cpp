// Render components built from a scene file by name, with their reflected fields and asset
// references, rendering what the file describes.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// Builds two objects from a JSON description and follows them from type lookup to the pixel on the
// screen. Registration makes the component types findable by name, BuildObjectTree creates the
// components and fills their fields, and a callback supplies the asset the file refers to. A final
// frame shows that the loaded camera and sprite work together.
class SceneFileTest : public RenderTest {};

TEST_F(SceneFileTest, ComponentsAndFieldsComeFromTheFile) {
    // Must come before the lookups and before the tree is built, as both go by type name.
    RegisterRenderTypes();
    for (const char* name : {"Camera", "SpriteRenderer", "MeshRenderer", "MeshFilter", "Skybox"}) {
        const TypeInfo* type = TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(type->createComponent, nullptr) << name;
    }
    Device::SetScreenSize(10, 10);
    Texture2D* white = Checker(10, 10, 10, Color::White(), Color::White());
    Sprite* sprite = Sprite::Create(white, Rect(0, 0, 10, 10), {0.5f, 0.5f});
    ObjectTreeOptions options;
    // Returns the sprite only if both the name and the requested type fit; otherwise the reference
    // gets null.
    options.assets = [&](const std::string& name, const TypeInfo& type) -> Object* {
        return name == "dot" && type.IsA(Sprite::StaticType()) ? sprite : nullptr;
    };
    // The fields use several notations: the enum as a number (2 becomes SolidColor), one colour as
    // a hex string and the other as an array.
    const char* json = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 0.05,
                         "clearFlags": 2, "backgroundColor": "#000000FF", "depth": 3}}]},
        {"name": "Dot", "components": [{"type": "SpriteRenderer", "fields": {"sprite": {"asset": "dot"},
                         "color": [0, 1, 0, 1], "sortingOrder": 4, "flipX": true}}]}]})";
    std::string error;
    std::vector<GameObject*> roots = BuildObjectTree(json, options, error);
    ASSERT_EQ(roots.size(), 2u) << error;
    // Found through the "MainCamera" tag given in the file.
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(camera->depth, 3);
    auto* renderer = roots[1]->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sprite.Get(), sprite);
    EXPECT_EQ(renderer->sortingOrder, 4);
    EXPECT_TRUE(renderer->flipX);
    ASSERT_NE(renderer->SharedMaterial(), nullptr); // the default sprite material
    Frame();
    // The white texture times the file's colour [0, 1, 0, 1] gives pure green.
    EXPECT_EQ(At(ReadBack(nullptr), 10, 5, 5), Color32(0, 255, 0, 255));
}

} // namespace
} // namespace shelltest
