// Golden images of whole scenes and painted render textures: sprites sorted by layer, order and
// distance with their blend modes, a textured mesh under a perspective camera (clipped by the near
// plane, depth-tested and culled), the painter's blend modes through a pixel projection, alpha clip,
// and an RGB565 target.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/GoldenImage.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

class GoldenSceneTest : public RenderTest {
protected:
    ~GoldenSceneTest() override { SortingLayer::SetLayers({"Default"}); }

    // A disc of the colour whose alpha falls off towards the rim.
    Texture2D* Disc(int size, Color color) {
        auto* t = world->Create<Texture2D>(size, size, TextureFormat::RGBA32, false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                      dy = (float(y) + 0.5f) / float(size) * 2 - 1;
                float a = Mathf::Clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) * 3.0f);
                t->SetPixel(x, y, Color(color.r, color.g, color.b, color.a * a));
            }
        t->Apply();
        return t;
    }
    // A horizontal ramp of alpha from 0 to 1 over a colour.
    Texture2D* AlphaRamp(int w, int h, Color color) {
        auto* t = world->Create<Texture2D>(w, h, TextureFormat::RGBA32, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(x, y, Color(color.r, color.g, color.b, (float(x) + 0.5f) / float(w)));
        t->Apply();
        t->wrapMode = TextureWrapMode::Clamp;
        return t;
    }
    SpriteRenderer* AddSprite(Texture2D* texture, Vector3 position, const char* layer, int order) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform().SetPosition(position);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(texture, Rect(0, 0, float(texture->Width()), float(texture->Height())),
                                   {0.5f, 0.5f});
        r->sortingLayerName = layer;
        r->sortingOrder = order;
        return r;
    }
    Camera* AddCamera(Vector3 position, bool ortho) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(position);
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color(0.2f, 0.2f, 0.25f, 1);
        return c;
    }
};

TEST_F(GoldenSceneTest, SpritesSortByLayerOrderAndDistance) {
    Device::SetScreenSize(96, 96);
    SortingLayer::SetLayers({"Background", "Default", "Foreground"});
    Camera* camera = AddCamera({0, 0, -10}, true);
    camera->orthographicSize = 0.48f; // 100 pixels per unit

    AddSprite(Checker(48, 48, 8, Color::Red(), Color::White()), {-0.15f, 0.1f, 0}, "Background", 100);
    // Created first but ordered above the square created after it.
    SpriteRenderer* disc = AddSprite(Disc(40, Color::Green()), {0.05f, 0.05f, 0}, "Default", 5);
    disc->color = Color(1, 1, 1, 0.8f);
    SpriteRenderer* square =
        AddSprite(Checker(32, 32, 32, Color(0, 0, 1, 0.5f), Color::Clear()), {0.15f, -0.1f, 0}, "Default", 2);
    (void)square;
    // Same layer and order: the farther one is drawn first, whatever the creation order.
    AddSprite(Disc(28, Color(1, 0.5f, 0, 1)), {-0.25f, -0.25f, 0}, "Default", 0);
    AddSprite(Disc(28, Color(0.6f, 0, 1, 1)), {-0.18f, -0.3f, 1}, "Default", 0);
    // Foreground with a negative order still draws over the background layer; mirrored.
    SpriteRenderer* ramp =
        AddSprite(AlphaRamp(24, 16, Color::Yellow()), {-0.25f, 0.25f, 0}, "Foreground", -10);
    ramp->flipX = true;
    // Additive blending through the material's blend codes.
    SpriteRenderer* glow = AddSprite(Disc(32, Color(0.5f, 0.5f, 0.5f, 1)), {0.25f, 0.3f, 0}, "Foreground", 0);
    Material* additive = MakeMaterial("Sprites/Default");
    additive->SetInt("_BlendSrc", 1);
    additive->SetInt("_BlendDst", 1);
    glow->SetSharedMaterial(additive);

    Frame();
    ExpectMatchesGolden(96, 96, ReadBack(nullptr), "sprites_sorting_blending");
}

TEST_F(GoldenSceneTest, TexturedMeshUnderAPerspectiveCamera) {
    Device::SetScreenSize(96, 72);
    Camera* camera = AddCamera({0, 1.5f, -3}, false);
    camera->transform().SetEulerAngles({25, 0, 0});
    camera->fieldOfView = 60;

    // A floor running from behind the camera into the distance, its texture repeated.
    Texture2D* checker = Checker(16, 16, 4, Color(0.9f, 0.9f, 0.9f, 1), Color(0.1f, 0.3f, 0.6f, 1));
    checker->wrapMode = TextureWrapMode::Repeat;
    checker->filterMode = FilterMode::Bilinear;
    auto* floorMesh = world->Create<Mesh>();
    floorMesh->SetVertices({{-3, 0, -5}, {-3, 0, 8}, {3, 0, 8}, {3, 0, -5}});
    floorMesh->SetUv({{0, 0}, {0, 6}, {3, 6}, {3, 0}});
    floorMesh->SetTriangles({0, 1, 2, 2, 3, 0});
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshFilter>()->sharedMesh = floorMesh;
    floor->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial("Unlit/Texture"));
    floor->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainTexture(checker);

    // A cube with a colour per face, turned so that three faces show; back faces are culled.
    auto* cube = world->Create<Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> tris;
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const Color faceColors[6] = {Color::Red(),    Color::Green(),    Color::Blue(),
                                 Color::Yellow(), Color(1, 0, 1, 1), Color(0, 1, 1, 1)};
    for (int f = 0; f < 6; ++f) {
        Vector3 n = normals[f];
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = Vector3::Cross(n, up); // clockwise seen from outside
        int base = int(v.size());
        for (int k = 0; k < 4; ++k) {
            float sx = (k == 0 || k == 1) ? -0.5f : 0.5f, sy = (k == 1 || k == 2) ? 0.5f : -0.5f;
            v.push_back(n * 0.5f + right * sx + up * sy);
            uv.emplace_back(sx + 0.5f, sy + 0.5f);
            colors.push_back(faceColors[f]);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    cube->SetVertices(v);
    cube->SetUv(uv);
    cube->SetColors(colors);
    cube->SetTriangles(tris);
    GameObject* box = GameObject::Create("Cube");
    box->transform().SetPosition({0.3f, 0.5f, 1});
    box->transform().SetEulerAngles({0, 35, 0});
    box->AddComponent<MeshFilter>()->sharedMesh = cube;
    Material* boxMaterial = MakeMaterial("Unlit/VertexColor");
    boxMaterial->SetInt("_BlendSrc", 1);
    boxMaterial->SetInt("_BlendDst", 0);
    boxMaterial->SetInt("_ZWrite", 1);
    boxMaterial->SetInt("_CullMode", 2);
    boxMaterial->SetRenderQueue(2000);
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(boxMaterial);

    Frame();
    ExpectMatchesGolden(96, 72, ReadBack(nullptr), "mesh_perspective");
}

TEST_F(GoldenSceneTest, PainterBlendModesThroughThePixelProjection) {
    const int modes[][2] = {{5, 10}, {5, 1}, {0, 10}, {1, 10}, {5, 5}, {1, 0}};
    const int panel = 32;
    RenderTexture* rt = MakeTarget(panel * 6, panel);
    Texture2D* brush = Disc(16, Color::White());
    Material* fill = MakeMaterial("Unlit/VertexColor");
    fill->SetInt("_BlendSrc", 1);
    fill->SetInt("_BlendDst", 0);
    Material* pen = MakeMaterial("UI/Default");
    pen->SetColor(Color(1, 0.2f, 0.1f, 0.7f));

    GL::PushMatrix();
    GL::LoadPixelMatrix(0, float(rt->Width()), float(rt->Height()), 0); // top-left origin, y down
    RenderTexture::SetActive(rt);
    GL::Clear(true, true, Color::Clear());
    // Backgrounds: an opaque upper half and a half-transparent lower half in every panel.
    fill->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color(0.2f, 0.6f, 0.9f, 1));
    GL::Vertex3(0, 0, 0), GL::Vertex3(float(rt->Width()), 0, 0), GL::Vertex3(float(rt->Width()), 16, 0),
        GL::Vertex3(0, 16, 0);
    GL::Color(Color(0.9f, 0.9f, 0.2f, 0.5f));
    GL::Vertex3(0, 16, 0), GL::Vertex3(float(rt->Width()), 16, 0), GL::Vertex3(float(rt->Width()), 32, 0),
        GL::Vertex3(0, 32, 0);
    GL::End();
    for (int m = 0; m < 6; ++m) {
        float x0 = float(m * panel);
        pen->SetInt("_BlendSrc", modes[m][0]);
        pen->SetInt("_BlendDst", modes[m][1]);
        // A stroke: a fan-like strip around p, then a quad body towards c, as the painter draws.
        Vector2 p(x0 + 9, 9), c(x0 + 23, 23);
        float r = 5;
        pen->SetPass(0);
        GL::Begin(GL::TRIANGLE_STRIP);
        GL::Color(Color::White());
        GL::TexCoord2(0.5f, 0.5f);
        for (float a = -0.2f; a < 6.28318f; a += 0.6f)
            for (Vector2 q : {p, p + Vector2(std::sin(a), std::cos(a)) * r,
                              p + Vector2(std::sin(a + 0.6f), std::cos(a + 0.6f)) * r})
                GL::Vertex3(q.x, q.y, 0);
        GL::End();
        Vector2 n = (c - p).Normalized();
        GL::Begin(GL::QUADS);
        GL::Vertex3(p.x - r * n.y, p.y + r * n.x, 0);
        GL::Vertex3(p.x + r * n.y, p.y - r * n.x, 0);
        GL::Vertex3(c.x + r * n.y, c.y - r * n.x, 0);
        GL::Vertex3(c.x - r * n.y, c.y + r * n.x, 0);
        GL::End();
        // A brush stamp at c.
        Graphics::DrawTexture(Rect(c.x - 8, c.y - 8, 16, 16), brush, pen);
    }
    RenderTexture::SetActive(nullptr);
    GL::PopMatrix();
    ExpectMatchesGolden(rt->Width(), rt->Height(), ReadBack(rt), "rendertexture_blend_modes");
}

TEST_F(GoldenSceneTest, AlphaClipDiscardsBelowTheCutoff) {
    RenderTexture* rt = MakeTarget(64, 32);
    Texture2D* ramp = AlphaRamp(32, 8, Color(1, 0.3f, 0.1f, 1));
    Texture2D* background = Checker(8, 8, 4, Color(0.3f, 0.3f, 0.3f, 1), Color(0.6f, 0.6f, 0.6f, 1));
    background->wrapMode = TextureWrapMode::Repeat;
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 64, 0, 32);
    Graphics::DrawTexture(Rect(0, 0, 64, 32), background, Rect(0, 0, 8, 4), MakeMaterial("Hidden/BlitCopy"));
    // Opaque cutout: only the texels from alpha 0.5 on remain, unblended.
    Graphics::DrawTexture(Rect(0, 2, 64, 12), ramp, MakeMaterial("Unlit/Transparent Cutout"));
    // Blended, clipped at 0.25 through "_Cutoff".
    Material* ui = MakeMaterial("UI/Default");
    ui->SetFloat("_Cutoff", 0.25f);
    Graphics::DrawTexture(Rect(0, 18, 64, 12), ramp, ui);
    std::vector<uint32_t> pixels = ReadBack(rt);
    // Row 8 (in the cutout band, drawn top-down): left of the middle is background.
    EXPECT_EQ(At(pixels, 64, 31, 8).r, At(pixels, 64, 31, 0).r);
    EXPECT_EQ(At(pixels, 64, 33, 8), Color32(255, 77, 26, 133));
    ExpectMatchesGolden(64, 32, pixels, "alpha_clip");
}

TEST_F(GoldenSceneTest, Rgb565TargetQuantisesColour) {
    RenderTexture* rt = MakeTarget(64, 32, 0, RenderTextureFormat::RGB565);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 64, 0, 32);
    Material* m = MakeMaterial("Unlit/VertexColor");
    m->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::Black()), GL::Vertex3(0, 0, 0);
    GL::Color(Color::White()), GL::Vertex3(64, 0, 0);
    GL::Color(Color::Red()), GL::Vertex3(64, 32, 0);
    GL::Color(Color::Blue()), GL::Vertex3(0, 32, 0);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(rt);
    for (uint32_t p : pixels) {
        Color32 c(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
        ASSERT_EQ(c.a, 255);
        ASSERT_EQ(c.r, uint8_t((c.r >> 3) << 3 | (c.r >> 5))); // a 5-bit value expanded
        ASSERT_EQ(c.g, uint8_t((c.g >> 2) << 2 | (c.g >> 6))); // 6 bits
    }
    ExpectMatchesGolden(64, 32, pixels, "rgb565_target");
}

} // namespace
} // namespace shelltest
