// GL.OverdrawInvariant: whether a one-fragment primitive drawn with the current pass gives the same
// pixels however often it covers them, and that every "yes" holds when the shape is drawn twice.
#include "engine/render/GL.h"
#include "engine/render/ShaderRegistry.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

class OverdrawInvariantTest : public RenderTest {
protected:
    // A triangle over most of the 8 x 8 target, in the one uv and colour, drawn `times` times over
    // a translucent background.
    std::vector<uint32_t> Draw(RenderTexture* rt, Material* m, Color color, int times) {
        RenderTexture::SetActive(rt);
        GL::Clear(true, true, Color(0.2f, 0.4f, 0.6f, 0.5f));
        GL::LoadPixelMatrix(0, 8, 8, 0);
        m->SetPass(0);
        for (int i = 0; i < times; ++i) {
            GL::Begin(GL::TRIANGLES);
            GL::TexCoord2(0.5f, 0.5f);
            GL::Color(color);
            GL::Vertex3(0, 0, 0);
            GL::Vertex3(8, 0, 0);
            GL::Vertex3(0, 8, 0);
            GL::End();
        }
        return ReadBack(rt);
    }
};

TEST_F(OverdrawInvariantTest, AnswersFromTheConstantFragmentAndItsBlend) {
    struct Case {
        const char* name;
        int src, dst;
        float brushAlpha, colorAlpha;
        float cutoff;      // 0: none
        bool depthWrite;   // into a target with depth
        bool invariant;    // the answer
        bool overlapShows; // drawing twice differs from once (the refusal matters)
    };
    const Case cases[] = {
        {"alpha blend, opaque centre", 5, 10, 1, 1, 0, false, true, false},
        {"alpha 1 after quantisation", 5, 10, 1, 0.999f, 0, false, true, false},
        {"pen colour alpha 0.5", 5, 10, 1, 0.5f, 0, false, false, true},
        {"brush centre alpha 0.5", 5, 10, 0.5f, 1, 0, false, false, true},
        {"One / Zero, translucent", 1, 0, 0.5f, 0.5f, 0, false, true, false},
        {"additive One / One", 1, 1, 1, 0.5f, 0, false, false, true},
        {"transparent under alpha blend", 5, 10, 1, 0, 0, false, true, false},
        {"clipped by _Cutoff", 5, 10, 1, 0.5f, 0.6f, false, true, false},
        {"kept by _Cutoff", 5, 10, 1, 0.5f, 0.4f, false, false, true},
        {"depth write", 1, 0, 1, 1, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material* m = MakeMaterial(BuiltinShader::UIDefault);
        Texture2D* brush = Checker(4, 4, 4, Color(1, 1, 1, c.brushAlpha), Color::White());
        m->SetMainTexture(brush);
        m->SetInt("_BlendSrc", c.src);
        m->SetInt("_BlendDst", c.dst);
        if (c.cutoff > 0)
            m->SetFloat("_Cutoff", c.cutoff);
        if (c.depthWrite)
            m->SetInt("_ZWrite", 1);
        RenderTexture* rt = MakeTarget(8, 8, c.depthWrite ? 24 : 0);
        const Color color(0.9f, 0.3f, 0.1f, c.colorAlpha);
        RenderTexture::SetActive(rt);
        GL::LoadPixelMatrix(0, 8, 8, 0);
        m->SetPass(0);
        EXPECT_EQ(GL::OverdrawInvariant({0.5f, 0.5f}, color), c.invariant);
        const std::vector<uint32_t> once = Draw(rt, m, color, 1), twice = Draw(rt, m, color, 2);
        if (c.invariant) {
            EXPECT_EQ(once, twice);
        }
        if (c.overlapShows) {
            EXPECT_NE(once, twice);
        }
    }
}

TEST_F(OverdrawInvariantTest, RefusesWithoutAPassOrUnderPerspective) {
    RenderTexture::SetActive(MakeTarget(8, 8));
    EXPECT_FALSE(GL::OverdrawInvariant({0.5f, 0.5f}, Color::Red())); // no pass set yet
    Material* m = MakeMaterial(BuiltinShader::UIDefault);
    m->SetInt("_BlendSrc", 1);
    m->SetInt("_BlendDst", 0);
    m->SetPass(0);
    GL::LoadPixelMatrix(0, 8, 8, 0);
    EXPECT_TRUE(GL::OverdrawInvariant({0.5f, 0.5f}, Color::Red()));
    // Under a perspective projection the fragment is no longer one flat, affine colour.
    GL::LoadProjectionMatrix(Matrix4x4::Perspective(60, 1, 0.1f, 100));
    EXPECT_FALSE(GL::OverdrawInvariant({0.5f, 0.5f}, Color::Red()));
}

} // namespace
} // namespace shelltest
