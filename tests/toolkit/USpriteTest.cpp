// The skewable sprite quad: corner tables for pivot, shear and tilt, the setter rules with their
// copies, changes made behind the setters, and a golden image of a sheared and a tilted sprite.
#include "toolkit/sprites/USprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/toolkit/ToolkitGolden.h"
#include "tests/toolkit/ToolkitTest.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using shell::USprite;

namespace shelltest {
namespace {

class USpriteTest : public ToolkitTest {
protected:
    USprite* Make(int w, int h, Vector3 euler = {}) {
        GameObject* go = GameObject::Create("USprite");
        go->transform().SetLocalEulerAngles(euler);
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>();
        auto* u = go->AddComponent<USprite>();
        Texture2D* t = SolidTexture(w * 2, h * 2, Color::White());
        u->SetSprite(Sprite::Create(t, Rect(float(w) / 2, 0, float(w), float(h)), {0.5f, 0.5f}));
        return u;
    }
    static std::vector<Vector2> Corners(const USprite& u) {
        std::vector<Vector2> out;
        for (const Vector3& v : u.mesh()->Vertices())
            out.emplace_back(v.x, v.y);
        return out;
    }
};

TEST_F(USpriteTest, CornersByPivotShearAndTilt) {
    struct Case {
        const char* name;
        Vector2 pivot;
        float skewX, skewY;
        Vector3 euler;
        std::vector<Vector2> corners; // right-top, right-bottom, left-bottom, left-top
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, 0, 0, {}, {{1, 0.5f}, {1, -0.5f}, {-1, -0.5f}, {-1, 0.5f}}},
        {"corner pivot", {0, 0}, 0, 0, {}, {{2, 1}, {2, 0}, {0, 0}, {0, 1}}},
        {"shear x", {0.5f, 0.5f}, 0.5f, 0, {}, {{1.5f, 0.5f}, {0.5f, -0.5f}, {-1.5f, -0.5f}, {-0.5f, 0.5f}}},
        {"shear y", {0.5f, 0.5f}, 0, 1, {}, {{1, 1}, {1, 0}, {-1, -1}, {-1, 0}}},
        // 30 degrees about X: tx = 0.05 * 2 * 0.5 = 0.05.
        {"tilt x",
         {0.5f, 0.5f},
         0,
         0,
         {30, 0, 0},
         {{0.95f, 0.5f}, {1.05f, -0.5f}, {-1.05f, -0.5f}, {-0.95f, 0.5f}}},
        // 30 degrees about Y: ty = 0.05 * 1 * 0.5 = 0.025.
        {"tilt y", {0.5f, 0.5f}, 0, 0, {0, 30, 0}, {{1, 0.525f}, {1, -0.525f}, {-1, -0.475f}, {-1, 0.475f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        USprite* u = Make(200, 100, k.euler);
        Frame(); // start: the rotation is recorded
        u->SetPivot(k.pivot);
        u->SetSkewX(k.skewX);
        u->SetSkewY(k.skewY);
        u->UpdateVertex();
        std::vector<Vector2> got = Corners(*u);
        ASSERT_EQ(got.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].x, k.corners[i].x, 1e-4f) << i;
            EXPECT_NEAR(got[i].y, k.corners[i].y, 1e-4f) << i;
        }
    }
}

TEST_F(USpriteTest, UvsOfTheSpriteRectangle) {
    USprite* u = Make(200, 100); // the rectangle (100, 0, 200, 100) of a 400 x 200 texture
    std::vector<Vector2> uv = u->mesh()->Uv();
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[0], Vector2(0.75f, 0.5f));
    EXPECT_EQ(uv[1], Vector2(0.75f, 0));
    EXPECT_EQ(uv[2], Vector2(0.25f, 0));
    EXPECT_EQ(uv[3], Vector2(0.25f, 0.5f));
    EXPECT_EQ(u->size(), Vector2(200, 100));
    MaterialPropertyBlock block;
    u->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_MainTex"), u->sprite()->GetTexture());
}

TEST_F(USpriteTest, SkewOutsideTheRangeIsIgnored) {
    USprite* u = Make(200, 100);
    u->SetSkewX(3);
    EXPECT_EQ(u->skewX(), 0.0f);
    u->SetSkewX(2);
    EXPECT_EQ(u->skewX(), 2.0f);
    u->m_skewY = -5; // behind the setter, out of range: never applied
    Frame();
    EXPECT_NEAR(Corners(*u)[0].y, 0.5f, 1e-5f);
}

TEST_F(USpriteTest, ChangesBehindTheSettersApplyAfterTheFrame) {
    USprite* u = Make(200, 100);
    Frame();
    u->m_Color = Color(1, 0, 0, 0.5f); // as an animation writes it
    u->m_skewX = 0.5f;
    u->m_Pivot = {3, -1}; // clamped to (1, 0)
    EXPECT_EQ(u->mesh()->Colors().size(), 4u);
    Frame();
    EXPECT_EQ(u->mesh()->Colors()[2], Color(1, 0, 0, 0.5f));
    EXPECT_EQ(u->pivot(), Vector2(1, 0));
    EXPECT_NEAR(Corners(*u)[0].x, 1.0f, 1e-5f); // right edge at 0, plus the shear of the top (1 high)
    // Turning the object is picked up while the tilt is on, not once it is off.
    u->transform().SetLocalEulerAngles({30, 0, 0});
    Frame();
    EXPECT_NEAR(Corners(*u)[2].x, -2 - 0.05f, 1e-4f);
    u->SetRotatePerspective(false);
    Frame();
    EXPECT_NEAR(Corners(*u)[2].x, -2, 1e-4f);
}

// Taking the sprite away keeps the mesh and the texture; with no size the quad collapses to the
// object's origin once the vertices are updated.
TEST_F(USpriteTest, WithoutASpriteTheQuadCollapsesButStays) {
    USprite* u = Make(200, 100);
    Frame();
    Mesh* mesh = u->mesh();
    Texture* texture = u->sprite()->GetTexture();
    u->SetSprite(nullptr);
    EXPECT_EQ(u->mesh(), mesh);
    EXPECT_EQ(u->GetComponent<MeshFilter>()->sharedMesh.Get(), mesh);
    MaterialPropertyBlock block;
    u->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_MainTex"), texture);
    EXPECT_EQ(u->size(), Vector2(0, 0));
    u->SetSkewX(1); // any change of the vertices
    Frame();
    for (const Vector2& corner : Corners(*u))
        EXPECT_EQ(corner, Vector2(0, 0));
}

TEST_F(USpriteTest, GoldenShearedAndTiltedSprites) {
    Camera* camera = MainCamera(1.0f);
    auto* texture = world->Create<Texture2D>(40, 40, TextureFormat::RGBA32, false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            texture->SetPixel(x, y,
                              ((x / 10) + (y / 10)) % 2 ? Color(0.9f, 0.8f, 0.3f) : Color(0.3f, 0.5f, 0.9f));
    texture->Apply();
    texture->filterMode = FilterMode::Point;
    auto* material = world->Create<Material>(BuiltinShader::SpritesDefault);
    auto place = [&](Vector3 at, Vector3 euler) {
        GameObject* go = GameObject::Create("Card");
        go->transform().SetPosition(at);
        go->transform().SetLocalEulerAngles(euler);
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>();
        auto* u = go->AddComponent<USprite>();
        u->SetMaterial(material);
        u->SetSprite(Sprite::Create(texture, Rect(0, 0, 40, 40), {0.5f, 0.5f}));
        return u;
    };
    USprite* sheared = place({-0.45f, 0, 0}, {});
    sheared->SetSkewX(0.5f);
    // Turned 45 degrees about X: the turn foreshortens it, and the tilt (range 8) narrows its top
    // edge and widens its bottom one, as a perspective view would.
    USprite* tilted = place({0.45f, 0, 0}, {});
    tilted->SetPerspectiveRange(8);
    Frame();
    tilted->transform().SetLocalEulerAngles({45, 0, 0});
    Frame();
    Texture2D* image = RenderToTexture(*camera, 200, 200);
    ExpectMatchesGolden(*image, "usprite_sheared_tilted", ToolkitGolden());
}

} // namespace
} // namespace shelltest
