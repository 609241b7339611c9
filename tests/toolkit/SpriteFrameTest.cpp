// Atlas sprite quads and masks: vertex and UV tables for plain, pivoted, offset and rotated frames,
// brightness and premultiplied colours, the property rules before and after the quad exists, the
// mask rectangles, and golden images of an atlas quad and of masked sprites.
#include "toolkit/sprites/SpriteFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Texture2D.h"
#include "tests/toolkit/ToolkitGolden.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/sprites/MaskedSpriteShader.h"
#include "toolkit/sprites/SpriteMask.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using shell::SpriteFrame;
using shell::SpriteMask;
using shell::SpriteMask2;
using shell::TextureFrame;
using shell::TextureFrames;

namespace shelltest {
namespace {

class SpriteFrameTest : public ToolkitTest {
protected:
    TextureFrame* AtlasFrame(const char* name, Rect rect, Rect frameSize, bool rotated = false,
                             Vector2 atlas = {256, 128}) {
        auto* f = world->Create<TextureFrame>();
        f->name = name;
        f->rect = rect;
        f->frameSize = frameSize;
        f->isRotated = rotated;
        f->atlasTextureSize = atlas;
        return f;
    }
    SpriteFrame* Quad(TextureFrame* frame, Vector2 pivot = {}) {
        GameObject* go = GameObject::Create("Quad");
        auto* q = go->AddComponent<SpriteFrame>();
        q->SetPivot(pivot);
        q->SetFrame(frame);
        q->CreateQuad();
        return q;
    }
    static void ExpectPoints(const std::vector<Vector3>& got, const std::vector<Vector2>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "vertex " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "vertex " << i;
        }
    }
    static void ExpectUv(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "uv " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "uv " << i;
        }
    }
};

TEST_F(SpriteFrameTest, VerticesAndUvsByFrame) {
    struct Case {
        const char* name;
        Rect rect, frameSize;
        bool rotated;
        Vector2 pivot, uvOffset;
        std::vector<Vector2> vertices, uv;
    };
    // Atlas 256 x 128; UV corners (x, H - y - h), (x, H - y), (x + w, H - y), (x + w, H - y - h).
    const Case cases[] = {
        {"centred 64x32",
         {0, 0, 64, 32},
         {0, 0, 64, 32},
         false,
         {0.5f, 0.5f},
         {},
         {{-0.32f, -0.16f}, {-0.32f, 0.16f}, {0.32f, 0.16f}, {0.32f, -0.16f}},
         {{0, 96 / 128.f}, {0, 1}, {0.25f, 1}, {0.25f, 96 / 128.f}}},
        {"trimmed, corner pivot",
         {64, 32, 20, 10},
         {4, 2, 40, 20},
         false,
         {0, 0},
         {},
         // offset x = (20 - 40) / 2 - 4 = -14, y = 2 + (20 - 10) / 2 = 7
         {{-0.14f, 0.07f}, {-0.14f, 0.17f}, {0.06f, 0.17f}, {0.06f, 0.07f}},
         {{0.25f, 86 / 128.f}, {0.25f, 96 / 128.f}, {84 / 256.f, 96 / 128.f}, {84 / 256.f, 86 / 128.f}}},
        {"uv offset",
         {0, 0, 64, 32},
         {0, 0, 64, 32},
         false,
         {0, 0},
         {10, 20},
         {{0, 0}, {0, 0.32f}, {0.64f, 0.32f}, {0.64f, 0}},
         {{-0.1f, 96 / 128.f - 0.2f}, {-0.1f, 0.8f}, {0.15f, 0.8f}, {0.15f, 96 / 128.f - 0.2f}}},
        {"rotated",
         {0, 0, 64, 32},
         {0, 0, 64, 32},
         true,
         {0, 0},
         {},
         // w and h swap for the vertices (not for the offset); the UVs shift by one vertex.
         {{0, 0}, {0, 0.64f}, {0.32f, 0.64f}, {0.32f, 0}},
         {{0.25f, 96 / 128.f}, {0, 96 / 128.f}, {0, 1}, {0.25f, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SpriteFrame* q = Quad(AtlasFrame(k.name, k.rect, k.frameSize, k.rotated), k.pivot);
        q->SetUvOffset(k.uvOffset);
        ExpectPoints(q->m_mesh->Vertices(), k.vertices);
        ExpectUv(q->m_mesh->Uv(), k.uv);
        EXPECT_EQ(q->m_mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    }
}

TEST_F(SpriteFrameTest, BrightnessAndPremultipliedColours) {
    SpriteFrame* q = Quad(AtlasFrame("f", {0, 0, 8, 8}, {0, 0, 8, 8}));
    q->SetColor({0.5f, 0.25f, 0.1f, 0.4f});
    EXPECT_EQ(q->m_mesh->Colors()[0], Color::White()); // only marked dirty
    q->UpdateFrame();
    EXPECT_EQ(q->m_mesh->Colors()[0], Color(0.5f, 0.25f, 0.1f, 0.4f));
    q->SetBrightness(0.5f); // doubles all four channels, alpha included
    EXPECT_EQ(q->m_mesh->Colors()[3], Color(1.0f, 0.5f, 0.2f, 0.8f));
    q->SetBrightness(7); // clamped to 1: three times
    EXPECT_EQ(q->m_mesh->Colors()[1], Color(1.5f, 0.75f, 0.3f, 1.2f));
    q->m_PreMultiplyAlpha = true;
    q->SetBrightness(0);
    EXPECT_EQ(q->m_mesh->Colors()[2], Color(0.2f, 0.1f, 0.04f, 0.4f));
}

TEST_F(SpriteFrameTest, NamesResolveOnlyOnceTheQuadExists) {
    auto* atlas = world->Create<TextureFrames>();
    TextureFrame* unnamed = AtlasFrame("", {0, 0, 8, 8}, {0, 0, 8, 8});
    TextureFrame* a = AtlasFrame("a", {0, 0, 8, 8}, {0, 0, 8, 8});
    TextureFrame* b = AtlasFrame("b", {8, 0, 16, 8}, {0, 0, 16, 8});
    TextureFrame* a2 = AtlasFrame("a", {0, 8, 8, 8}, {0, 0, 8, 8});
    atlas->frames = {unnamed, a, b, a2};
    EXPECT_EQ(atlas->GetTextureFrame("a"), a); // the first of that name
    EXPECT_EQ(atlas->GetTextureFrame(""), nullptr);
    EXPECT_EQ(atlas->GetTextureFrame("z"), nullptr);

    GameObject* go = GameObject::Create("Quad");
    auto* q = go->AddComponent<SpriteFrame>();
    q->textureFrames = atlas;
    q->SetFrameName("b");
    EXPECT_EQ(q->frame(), nullptr); // stored only
    q->CreateQuad();
    EXPECT_EQ(q->frame(), nullptr); // not looked up by CreateQuad
    q->SetFrameName("b");
    EXPECT_EQ(q->frame(), nullptr); // the same name does nothing
    q->SetFrameName("a");
    EXPECT_EQ(q->frame(), a);
    EXPECT_NEAR(q->m_mesh->Vertices()[2].x, 0.08f, 1e-6f);
    q->SetFrame(b);
    q->m_FrameName.clear();
    EXPECT_EQ(q->frameName(), "b"); // read from the frame, and kept
    EXPECT_EQ(q->m_FrameName, "b");
}

// Sorting set before the quad exists waits for CreateQuad and applies at once afterwards; a quad
// whose mesh was destroyed is made again when the component is enabled; an atlas size of 1 or less
// leaves the texture coordinates alone.
TEST_F(SpriteFrameTest, SortingWaitsForTheQuadAndALostMeshComesBack) {
    GameObject* go = GameObject::Create("Quad");
    go->AddComponent<MeshRenderer>();
    auto* q = go->AddComponent<SpriteFrame>();
    q->SetSortingLayerName("Pieces");
    q->SetSortingOrder(5);
    auto* renderer = go->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sortingOrder, 0);
    q->SetFrame(AtlasFrame("tiny", {0, 0, 8, 8}, {0, 0, 8, 8}, false, {1, 64}));
    q->CreateQuad();
    EXPECT_EQ(renderer->sortingLayerName, "Pieces");
    EXPECT_EQ(renderer->sortingOrder, 5);
    q->SetSortingOrder(6);
    EXPECT_EQ(renderer->sortingOrder, 6);
    EXPECT_EQ(q->m_mesh->Uv(), std::vector<Vector2>(4)); // atlas 1 wide: untouched

    World::Current().DestroyImmediate(q->m_mesh.Get());
    EXPECT_FALSE(q->isCreatedMesh());
    q->SetEnabled(false);
    q->SetEnabled(true);
    ASSERT_TRUE(q->isCreatedMesh());
    EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh.Get(), q->m_mesh.Get());
    ExpectPoints(q->m_mesh->Vertices(), {{0, 0}, {0, 0.08f}, {0.08f, 0.08f}, {0.08f, 0}});
}

// The quad draws with the material its object's renderer already has: read before first use, kept
// by a new frame and by CreateQuad; only a renderer without one takes the frame's material.
TEST_F(SpriteFrameTest, TheRenderersOwnMaterialIsShownAndKept) {
    auto* own = world->Create<Material>(BuiltinShader::SpritesDefault);
    auto* framed = world->Create<Material>(BuiltinShader::SpritesDefault);
    TextureFrame* frame = AtlasFrame("f", {0, 0, 8, 8}, {0, 0, 8, 8});
    frame->material = framed;

    GameObject* placed = GameObject::Create("Placed");
    placed->AddComponent<MeshRenderer>()->SetSharedMaterial(own);
    auto* q = placed->AddComponent<SpriteFrame>();
    EXPECT_EQ(q->material(), own); // nothing of the quad used yet
    q->SetFrame(frame);
    q->CreateQuad();
    EXPECT_EQ(q->material(), own);

    GameObject* bare = GameObject::Create("Bare");
    auto* fresh = bare->AddComponent<SpriteFrame>();
    EXPECT_EQ(fresh->material(), nullptr);
    fresh->SetFrame(frame);
    EXPECT_EQ(fresh->material(), framed);
    EXPECT_EQ(bare->GetComponent<MeshRenderer>()->SharedMaterial(), framed);
}

TEST_F(SpriteFrameTest, MaskRectanglesInWorldAndRendererSpace) {
    GameObject* maskObject = GameObject::Create("Mask");
    maskObject->transform().SetPosition({1, 2, 0});
    maskObject->transform().SetLocalScale({2, 2, 1});
    auto* mask = maskObject->AddComponent<SpriteMask>();
    auto* shared = world->Create<Material>(shell::kMaskedSpriteShader);
    mask->maskMaterials = {shared, nullptr};
    mask->maskSize = Rect(-0.5f, -0.5f, 0, 1); // width 0 is raised
    Frame();
    EXPECT_FLOAT_EQ(mask->maskSize.width, 0.0001f);
    EXPECT_EQ(shared->GetFloat("_MaskType"), float(SpriteMask::MaskedCanRotate));
    EXPECT_EQ(shared->GetVector("_MaskClip"), Vector4(0, 1, 0.0002f, 3));

    GameObject* target = GameObject::Create("Masked");
    target->transform().SetPosition({0, 2, 0});
    target->transform().SetEulerAngles({0, 0, 30});
    auto* renderer = target->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    GameObject* bare = GameObject::Create("NoMaterial");
    auto* noMaterial = bare->AddComponent<MeshRenderer>();
    noMaterial->sharedMaterials.clear();
    auto* mask2 = maskObject->AddComponent<SpriteMask2>();
    mask2->maskSize = Rect(0, 0, 1, 1);
    mask2->maskRenderer = {renderer, noMaterial, nullptr};
    Frame();
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_Rotation"), -30, 1e-3f);
    Vector3 c0 = target->transform().InverseTransformPoint({1, 2, 0});
    Vector3 c1 = target->transform().InverseTransformPoint({3, 4, 0});
    EXPECT_EQ(block.GetVector("_MaskClip"), Vector4(c0.x, c0.y, c1.x, c1.y));
    EXPECT_FALSE(noMaterial->HasPropertyBlock());
}

// Masks follow a moving mask object every frame with updateAlways, and only when asked without.
TEST_F(SpriteFrameTest, MasksFollowTheirObjectOnlyWithUpdateAlways) {
    auto* shared = world->Create<Material>(shell::kMaskedSpriteShader);
    GameObject* target = GameObject::Create("Masked");
    auto* renderer = target->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    auto clip2 = [renderer] {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetVector("_MaskClip");
    };
    for (bool always : {true, false}) {
        SCOPED_TRACE(always);
        GameObject* maskObject = GameObject::Create("Mask");
        auto* mask = maskObject->AddComponent<SpriteMask>();
        mask->maskMaterials = {shared};
        mask->updateAlways = always;
        auto* mask2 = maskObject->AddComponent<SpriteMask2>();
        mask2->maskRenderer = {renderer};
        mask2->updateAlways = always;
        Frame(); // both start: (0, 0) to (1, 1)
        EXPECT_EQ(shared->GetVector("_MaskClip"), Vector4(0, 0, 1, 1));
        EXPECT_EQ(clip2(), Vector4(0, 0, 1, 1));
        maskObject->transform().SetPosition({2, 0, 0});
        Frame();
        Vector4 moved(2, 0, 3, 1), still(0, 0, 1, 1);
        EXPECT_EQ(shared->GetVector("_MaskClip"), always ? moved : still);
        EXPECT_EQ(clip2(), always ? moved : still);
        mask->UpdateClip();
        mask2->UpdateClip();
        EXPECT_EQ(shared->GetVector("_MaskClip"), moved);
        EXPECT_EQ(clip2(), moved);
        DestroyImmediate(maskObject);
    }
}

TEST_F(SpriteFrameTest, GoldenAtlasQuadWithPivotAndBrightness) {
    Camera* camera = MainCamera(1.0f);
    // A 4-cell atlas: red, green, blue, yellow quarters of 64 x 64.
    auto* atlas = world->Create<Texture2D>(64, 64, TextureFormat::RGBA32, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            atlas->SetPixel(x, y,
                            x < 32 ? (y < 32 ? Color(0.4f, 0.1f, 0.1f) : Color(0.1f, 0.4f, 0.1f))
                                   : (y < 32 ? Color(0.1f, 0.1f, 0.4f) : Color(0.4f, 0.4f, 0.1f)));
    atlas->Apply();
    atlas->filterMode = FilterMode::Point;
    auto* material = world->Create<Material>(BuiltinShader::SpritesDefault);
    material->SetMainTexture(atlas);
    // The top-left cell (green) at the centre; the top-right (yellow) pivoted at its corner and
    // brightened; the bottom-right (blue) rotated in the atlas.
    struct Placement {
        Rect rect;
        bool rotated;
        Vector2 pivot;
        float brightness;
        Vector3 position;
    };
    const Placement placements[] = {
        {{0, 0, 32, 32}, false, {0.5f, 0.5f}, 0, {0, 0, 0}},
        {{32, 0, 32, 32}, false, {0, 0}, 0.5f, {0.2f, 0.2f, 0}},
        {{32, 32, 32, 16}, true, {1, 1}, 1, {-0.2f, -0.2f, 0}},
    };
    for (const Placement& p : placements) {
        TextureFrame* f =
            AtlasFrame("cell", p.rect, {0, 0, p.rect.width, p.rect.height}, p.rotated, {64, 64});
        f->material = material;
        SpriteFrame* q = Quad(f, p.pivot);
        q->gameObject().transform().SetPosition(p.position);
        q->SetBrightness(p.brightness);
    }
    Texture2D* image = RenderToTexture(*camera, 100, 100);
    ExpectMatchesGolden(*image, "atlas_quad_pivot_brightness", ToolkitGolden());
}

TEST_F(SpriteFrameTest, GoldenMaskedSprites) {
    Camera* camera = MainCamera(1.0f);
    Texture2D* texture = SolidTexture(8, 8, Color(1, 0.6f, 0.2f, 1));
    auto* shared = world->Create<Material>(shell::kMaskedSpriteShader);
    shared->SetMainTexture(texture);
    auto* own = world->Create<Material>(shell::kMaskedSpriteShader);
    own->SetMainTexture(SolidTexture(8, 8, Color(0.3f, 0.7f, 1, 1)));
    auto quad = [&](Material* m, Vector3 at, float angle) {
        TextureFrame* f = AtlasFrame("q", {0, 0, 60, 60}, {0, 0, 60, 60}, false, {64, 64});
        SpriteFrame* q = Quad(f, {0.5f, 0.5f});
        q->SetMaterial(m);
        q->transform().SetPosition(at);
        q->transform().SetEulerAngles({0, 0, angle});
        return q;
    };
    // Left: two squares clipped alike by one SpriteMask over the shared material.
    SpriteFrame* a = quad(shared, {-0.5f, 0.45f, 0}, 0);
    quad(shared, {-0.5f, -0.45f, 0}, 20);
    GameObject* maskA = GameObject::Create("MaskA");
    maskA->transform().SetPosition({-0.5f, 0, 0});
    auto* m1 = maskA->AddComponent<SpriteMask>();
    m1->maskSize = Rect(-0.2f, -0.6f, 0.4f, 1.2f);
    m1->maskMaterials = {shared};
    // Right: a turned square clipped in its own space by a turned SpriteMask2.
    SpriteFrame* b = quad(own, {0.5f, 0, 0}, 30);
    GameObject* maskB = GameObject::Create("MaskB");
    maskB->transform().SetPosition({0.5f, 0, 0});
    maskB->transform().SetEulerAngles({0, 0, -15});
    auto* m2 = maskB->AddComponent<SpriteMask2>();
    m2->maskSize = Rect(-0.2f, -0.2f, 0.4f, 0.4f);
    m2->maskRenderer = {b->meshRenderer()};
    (void)a;
    Frame();
    Texture2D* image = RenderToTexture(*camera, 200, 200);
    ExpectMatchesGolden(*image, "masked_sprites", ToolkitGolden());
}

} // namespace
} // namespace shelltest
