// What the renderer keeps from one draw or frame to the next (a material's program, a program's
// property ids, the culling bounds, the view-projection product) never outlives a change: a shader
// swapped or registered, a sprite or transform changed, and renderers created, destroyed or moved
// by callbacks in the middle of a frame all show in the frame that follows (or in that one, where the
// callback runs before the drawing).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255};

class DrawCacheTest : public RenderTest {
protected:
    DrawCacheTest() {
        Device::SetScreenSize(20, 10);
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.05f; // 100 pixels per unit on the 10-pixel-high screen
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Black();
    }
    // A 10x10 sprite of one colour centred at (x, 0, z) in world units.
    SpriteRenderer* AddSprite(float x, Color texel, float z = 0) {
        Texture2D* texture = Checker(10, 10, 10, texel, texel);
        GameObject* go = GameObject::Create("Sprite");
        go->transform().SetPosition({x, 0, z});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(texture, Rect(0, 0, 10, 10), {0.5f, 0.5f});
        return r;
    }
    Color32 ScreenAt(int x, int y) { return At(ReadBack(nullptr), 20, x, y); }
    // A texture-times-colour program that writes its source as it is (no blending) unless `blend`.
    static void RegisterTint(const char* name, bool blend) {
        ShaderProgram p;
        p.name = name;
        p.model = FragmentModel::TextureTint;
        p.renderQueue = RenderQueue::Transparent;
        p.state.cull = CullMode::Off;
        p.state.zWrite = false;
        p.state.srcBlend = blend ? BlendFactor::SrcAlpha : BlendFactor::One;
        p.state.dstBlend = blend ? BlendFactor::OneMinusSrcAlpha : BlendFactor::Zero;
        p.properties = {ShaderPropertyDecl::OfTexture("_MainTex"),
                        ShaderPropertyDecl::OfColor("_Color", Color::White())};
        ASSERT_TRUE(ShaderRegistry::Register(p));
    }

    Camera* camera = nullptr;
};

TEST_F(DrawCacheTest, ShaderChangesShowInTheNextFrame) {
    SpriteRenderer* sprite = AddSprite(0, Color(1, 0, 0, 0.5f));
    Material* material = MakeMaterial("Test/DrawCache not yet registered");
    sprite->SetSharedMaterial(material);
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), kBlack) << "a shader nobody registered draws nothing";

    RegisterTint("Test/DrawCache not yet registered", false);
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), Color32(255, 0, 0, 128)) << "registered after the material named it";

    RegisterTint("Test/DrawCache not yet registered", true); // the same name, now blending
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), Color32(128, 0, 0, 191)) << "a program replaced under its name";

    material->SetShader(Shader::FindOrUnknown("Sprites/Default"));
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), Color32(128, 0, 0, 255)) << "premultiplied over black";

    material->SetShader(Shader::FindOrUnknown("Test/DrawCache nowhere"));
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), kBlack) << "swapped for an unknown shader";
}

TEST_F(DrawCacheTest, SpriteColourAndTransformChangesShowInTheNextFrame) {
    SpriteRenderer* sprite = AddSprite(-0.05f, Color::White());
    Frame();
    EXPECT_EQ(ScreenAt(5, 5), Color32(255, 255, 255, 255));
    EXPECT_EQ(ScreenAt(15, 5), kBlack);

    sprite->sprite = AddSprite(5, Color::Green())->sprite; // the other one is out of view
    Frame();
    EXPECT_EQ(ScreenAt(5, 5), Color32(0, 255, 0, 255)) << "another sprite";

    sprite->transform().SetPosition({0.05f, 0, 0});
    Frame();
    EXPECT_EQ(ScreenAt(5, 5), kBlack) << "moved away";
    EXPECT_EQ(ScreenAt(15, 5), Color32(0, 255, 0, 255));

    sprite->color = Color(1, 0.5f, 1, 1);
    Frame();
    EXPECT_EQ(ScreenAt(15, 5), Color32(0, 128, 0, 255)) << "tinted";
}

TEST_F(DrawCacheTest, RenderersDestroyedOrCreatedByACallbackMidFrame) {
    SpriteRenderer* watcher = AddSprite(-0.05f, Color::White());
    SpriteRenderer* doomed = AddSprite(0.05f, Color::Red());
    const HandleBase doomedObject(&doomed->gameObject());
    int created = 0;
    auto* hook = watcher->gameObject().AddComponent<Behaviour>();
    hook->RegisterMessageHandler("OnWillRenderObject", [&](const std::any&) {
        DestroyImmediate(doomedObject.GetObject());
        if (created++ == 0)
            AddSprite(0.05f, Color::Blue());
    });
    Frame();
    EXPECT_EQ(ScreenAt(5, 5), Color32(255, 255, 255, 255));
    EXPECT_EQ(ScreenAt(15, 5), kBlack) << "destroyed after culling: not drawn, and nothing dangles";
    Frame();
    EXPECT_EQ(ScreenAt(15, 5), Color32(0, 0, 255, 255)) << "created after culling: drawn from the next frame";
    EXPECT_EQ(RenderSystem::Current().Renderers().size(), 2u);
}

TEST_F(DrawCacheTest, ACallbackThatMovesAnotherRendererReordersIt) {
    SpriteRenderer* red = AddSprite(0, Color::Red(), 0);
    SpriteRenderer* blue = AddSprite(0, Color::Blue(), 1); // further away: drawn first, under red
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), Color32(255, 0, 0, 255));
    auto* hook = red->gameObject().AddComponent<Behaviour>();
    hook->RegisterMessageHandler("OnWillRenderObject", [blue](const std::any&) {
        blue->transform().SetPosition({0, 0, -1});
    });
    Frame();
    EXPECT_EQ(ScreenAt(10, 5), Color32(0, 0, 255, 255)) << "sorted by where the callback put it";
}

} // namespace
} // namespace shelltest
