// Materials and shaders: property values and declared defaults, HasProperty and the shortcuts,
// render state taken from properties, unknown shaders, per-renderer property blocks, and programs
// other modules register (the generic fragment path).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// Checks material values directly, and their effect by drawing over a known background and working
// out the blended pixel by hand. A value set on a material wins over the default its shader
// declares, and a renderer's property block wins over the material for that renderer alone. Render
// state such as blend factors and cut-off goes through the same named properties. The last test
// registers a program with its own vertex and fragment functions, which must agree with its
// declaration on property indices and varying slots.
class MaterialTest : public RenderTest {
protected:
    // Draws a full-target quad with the material into a fresh 8x8 target over opaque grey.
    std::vector<uint32_t> DrawQuad(Material* material, Texture* texture = nullptr) {
        // A new target per call keeps earlier draws from showing through. The grey is stored as
        // 128 with alpha 255, which is what a pixel must still hold when the material draws
        // nothing there.
        RenderTexture* rt = MakeTarget(8, 8);
        RenderTexture::SetActive(rt);
        GL::Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
        GL::LoadPixelMatrix(0, 8, 0, 8);
        Graphics::DrawTexture(Rect(0, 0, 8, 8), texture, material);
        return ReadBack(rt);
    }
};

TEST_F(MaterialTest, PropertiesFallBackToTheShadersDeclaredDefaults) {
    Material* m = MakeMaterial("Sprites/Default");
    EXPECT_EQ(m->GetColor(), Color::White()); // declared "_Color"
    // Reading a name that is neither declared nor set gives zero instead of failing.
    EXPECT_EQ(m->GetFloat("_Undeclared"), 0.0f);
    EXPECT_TRUE(m->HasProperty("_MainTex"));
    EXPECT_FALSE(m->HasProperty("_FactorA"));
    // Setting a value is enough to make HasProperty true, even though the shader does not declare
    // the name.
    m->SetFloat("_FactorA", 0.25f);
    m->SetInt("_Mode", 3);
    m->SetVector("_MaskClip", {1, 2, 3, 4});
    m->SetMatrix("_ProjMatrix", Matrix4x4::Translate({1, 2, 3}));
    Texture2D* t = Checker(2, 2, 1, Color::Red(), Color::Blue());
    m->SetMainTexture(t);
    m->SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(m->HasProperty("_FactorA"));
    EXPECT_FLOAT_EQ(m->GetFloat("_FactorA"), 0.25f);
    EXPECT_EQ(m->GetInt("_Mode"), 3);
    EXPECT_EQ(m->GetVector("_MaskClip"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->GetMatrix("_ProjMatrix"), Matrix4x4::Translate({1, 2, 3}));
    EXPECT_EQ(m->GetTexture("_MainTex"), t);
    EXPECT_EQ(m->GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));

    // The copy has its own values, so changing its factor leaves the original at 0.25, but both
    // refer to the same texture and shader objects.
    auto* copy = world->Create<Material>(*m);
    copy->SetFloat("_FactorA", 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_FactorA"), 0.25f);
    EXPECT_EQ(copy->MainTexture(), t);
    EXPECT_EQ(copy->GetShader(), m->GetShader());
    // A material does not keep its texture alive: once the texture is destroyed, the property
    // reads as null.
    DestroyImmediate(t);
    EXPECT_EQ(m->MainTexture(), nullptr);
}

TEST_F(MaterialTest, RenderStateComesFromPropertiesWhereSet) {
    Material* m = MakeMaterial("Unlit/Transparent Cutout");
    const ShaderProgram& p = *m->DrawProgram();
    // The result is a snapshot. Later property changes show up only after resolving again, as done
    // below.
    RenderState s = m->ResolveRenderState(p);
    EXPECT_EQ(s.srcBlend, BlendFactor::One);
    EXPECT_EQ(s.dstBlend, BlendFactor::Zero);
    EXPECT_FLOAT_EQ(s.alphaCutoff, 0.5f); // the declared default of "_Cutoff"
    EXPECT_EQ(s.cull, CullMode::Back);
    m->SetInt("_BlendSrc", 5);
    // Set as a float on purpose, beside the integer source factor: blend codes are accepted from
    // either setter.
    m->SetFloat("_BlendDst", 10);
    m->SetFloat("_Cutoff", 0.01f);
    m->SetInt("_CullMode", 0);
    m->SetInt("_ColorMask", 9);
    m->SetInt("_ZWrite", 0);
    m->SetInt("_ZTest", 8);
    s = m->ResolveRenderState(p);
    EXPECT_EQ(s.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(s.dstBlend, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FLOAT_EQ(s.alphaCutoff, 0.01f);
    EXPECT_EQ(s.cull, CullMode::Off);
    EXPECT_EQ(s.colorMask, 9);
    EXPECT_FALSE(s.zWrite);
    EXPECT_EQ(s.zTest, CompareFunction::Always);
    m->SetInt("_BlendSrc", 11); // not a blend code: the default stays
    // An invalid code falls back to the program's One, not to the SrcAlpha that was set before it.
    EXPECT_EQ(m->ResolveRenderState(p).srcBlend, BlendFactor::One);
}

TEST_F(MaterialTest, ColorMaskAndCutoffApplyWhenDrawing) {
    Material* m = MakeMaterial("UI/Default");
    m->SetColor(Color(1, 0, 1, 1));
    m->SetInt("_ColorMask", ColorWriteRed | ColorWriteAlpha);
    std::vector<uint32_t> pixels = DrawQuad(m);
    // Unmasked, the opaque magenta would give (255, 0, 255). With red and alpha alone writable,
    // green and blue keep the background's 128.
    EXPECT_EQ(At(pixels, 8, 3, 3), Color32(255, 128, 128, 255));
    m->SetInt("_ColorMask", 15);
    m->SetColor(Color(1, 1, 1, 0.3f));
    // The fragment's alpha of 0.3 lies just below this cut-off. If it were kept, blending white at
    // 0.3 would lighten the grey to about 166.
    m->SetFloat("_Cutoff", 0.31f);
    EXPECT_EQ(At(DrawQuad(m), 8, 3, 3), Color32(128, 128, 128, 255)); // discarded
}

TEST_F(MaterialTest, AnUnknownShaderDrawsNothingAndSaysSoOnce) {
    Material* m = MakeMaterial("Mini/ScribbleCanvas");
    // The material still gets a shader object that remembers the requested name, although
    // Shader::Find returns null for it.
    EXPECT_NE(m->GetShader(), nullptr);
    EXPECT_FALSE(m->GetShader()->IsSupported());
    EXPECT_EQ(Shader::Find("Mini/ScribbleCanvas"), nullptr);
    EXPECT_EQ(m->ShaderName(), "Mini/ScribbleCanvas");
    EXPECT_FALSE(m->HasProperty("_SourceTex"));
    // Assigning null still counts as setting the property.
    m->SetTexture("_SourceTex", nullptr);
    EXPECT_TRUE(m->HasProperty("_SourceTex"));
    EXPECT_FALSE(m->SetPass(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(DrawQuad(m), 8, 4, 4), Color32(128, 128, 128, 255));
    // SetPass and three draws have all met the missing shader by now, yet the log holds a single
    // warning.
    EXPECT_EQ(log.Count(LogType::Warning, "'Mini/ScribbleCanvas', which is not available"), 1);
}

TEST_F(MaterialTest, PropertyBlocksOverrideOnePerRenderer) {
    Device::SetScreenSize(20, 10);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the view height, so 10 pixels span 0.1 units and one pixel is 0.01. The sprites at x =
    // -0.05 and 0.05 are then centred on columns 5 and 15 of the 20-pixel screen.
    camera->orthographicSize = 0.05f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Black();
    Texture2D* white = Checker(10, 10, 10, Color::White(), Color::White());
    Material* shared = MakeMaterial("Sprites/Default");
    shared->SetColor(Color::Red());
    SpriteRenderer* left = nullptr;
    for (float x : {-0.05f, 0.05f}) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform().SetPosition({x, 0, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(white, Rect(0, 0, 10, 10), {0.5f, 0.5f});
        r->SetSharedMaterial(shared);
        if (!left)
            left = r;
    }
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Green());
    // Both renderers share one material, so the block must affect the left one without writing to
    // the material. The right sprite staying red and the final colour check confirm this.
    left->SetPropertyBlock(block);
    Frame();
    std::vector<uint32_t> pixels = ReadBack(nullptr);
    EXPECT_EQ(At(pixels, 20, 5, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(pixels, 20, 15, 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(shared->GetColor(), Color::Red());
}

// A program as a toolkit module would register it: two textures combined, a world-position varying
// from its own vertex stage, and discarded pixels.
constexpr int kSource = 0, kMask = 1, kThreshold = 2;

// Fills the standard u and v slots, then puts world x in the first slot after the standard ones.
// The fragment stage reads that same slot, so the two must change together.
void CombineVertex(const ShaderContext& c, const VertexInput& in, VertexOutput& out) {
    out.clip = c.ObjectToClip() * Vector4(in.position, 1);
    out.varyings[VaryingU] = in.uv.x;
    out.varyings[VaryingV] = in.uv.y;
    Vector3 world = c.ObjectToWorld().MultiplyPoint3x4(in.position);
    out.varyings[StandardVaryingCount] = world.x;
}

// Handles a whole span at once, with each varying stored as an array indexed by pixel. A colour is
// written even for discarded pixels; clearing keep is what stops them from being drawn.
void CombineFragment(const ShaderContext& c, const FragmentSpan& span) {
    const Sampler& source = c.GetTexture(kSource);
    const Sampler& mask = c.GetTexture(kMask);
    float threshold = c.GetFloat(kThreshold);
    for (int i = 0; i < span.count; ++i) {
        float u = span.varyings[VaryingU][i], v = span.varyings[VaryingV][i];
        Color s = source.SampleColor(u, v);
        // The mask contributes its alpha alone, so a fully clear mask makes the source invisible
        // under alpha blending.
        s.a *= mask.SampleColor(u, v).a;
        span.out[i] = s;
        if (span.varyings[StandardVaryingCount][i] < threshold)
            span.keep[i] = 0;
    }
}

TEST_F(MaterialTest, RegisteredProgramsRunTheirOwnStages) {
    ShaderProgram p;
    p.name = "Test/Combine";
    // The order matters: the fragment function fetches these by position through kSource, kMask
    // and kThreshold, which are 0, 1 and 2.
    p.properties = {ShaderPropertyDecl::OfTexture("_SourceTex"),
                    ShaderPropertyDecl::OfTexture("_RenderTex", DefaultTexture::Clear),
                    ShaderPropertyDecl::OfFloat("_Threshold", 2.0f)};
    p.state.srcBlend = BlendFactor::SrcAlpha;
    p.state.dstBlend = BlendFactor::OneMinusSrcAlpha;
    p.state.cull = CullMode::Off;
    // Makes room for the world x slot. With just the standard count, index StandardVaryingCount
    // would lie past the end.
    p.varyingCount = StandardVaryingCount + 1;
    p.vertex = &CombineVertex;
    p.fragment = &CombineFragment;
    // Registration has to come before MakeMaterial, which looks the program up by name.
    ASSERT_TRUE(ShaderRegistry::Register(p));
    ASSERT_NE(Shader::Find("Test/Combine"), nullptr);

    Material* m = MakeMaterial("Test/Combine");
    m->SetTexture("_SourceTex", Checker(2, 2, 1, Color::Red(), Color::Blue()));
    // Without a mask the declared default (clear) hides everything.
    EXPECT_EQ(At(DrawQuad(m), 8, 1, 1), Color32(128, 128, 128, 255));
    m->SetTexture("_RenderTex", Checker(1, 1, 1, Color(1, 1, 1, 0.5f), Color::White()));
    // The comparison uses interpolated world x at pixel centres: column 3 has 3.5 and is dropped,
    // column 4 has 4.5 and is kept.
    m->SetFloat("_Threshold", 4.0f); // pixel x below 4 is discarded
    std::vector<uint32_t> pixels = DrawQuad(m);
    EXPECT_EQ(At(pixels, 8, 1, 1), Color32(128, 128, 128, 255));
    // Half-transparent over grey; DrawTexture under a bottom-up projection shows the texture's top
    // row at the bottom.
    EXPECT_EQ(At(pixels, 8, 5, 1), Color32(192, 64, 64, 191));
    EXPECT_EQ(At(pixels, 8, 5, 6), Color32(64, 64, 192, 191));

    ShaderProgram broken;
    broken.name = "Test/Broken";
    EXPECT_FALSE(ShaderRegistry::Register(broken)); // custom model without a fragment function
    broken.model = FragmentModel::TextureTint;
    EXPECT_FALSE(ShaderRegistry::Register(broken)); // no "_MainTex"
    EXPECT_EQ(log.Count(LogType::Error, "Failed to register shader 'Test/Broken'"), 2);
    // A rejected program leaves no entry behind, so its name stays unknown to the registry.
    EXPECT_EQ(ShaderRegistry::Find("Test/Broken"), nullptr);
}

} // namespace
} // namespace shelltest
