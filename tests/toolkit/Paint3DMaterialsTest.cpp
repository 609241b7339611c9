// PlumeUtils.Paint3D's materials: its own eraser table (scribble pens 5/10, no "_FactorA" for any
// type) and the two-texture set-up with a second canvas material.
#include "engine/core/GameObject.h"
#include "engine/render/GL.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/Paint3D.h"
#include "toolkit/painting/PaintShaders.h"

#include <gtest/gtest.h>

using namespace engine;
using shell::Paint3D;
using PT = shell::Paint3D::PaintType;

namespace shelltest {
namespace {

// Checks which blend factors and float properties Paint3D writes to its pen and canvas materials
// in Init, and how it sets up a second canvas. Make returns a painter with picture, pen and canvas
// but leaves Init to the test, because the paint type, eraser flag and second canvas material set
// before it shape the outcome. Results are read back from material properties and texture pixels.
class Paint3DMaterialsTest : public PaintTest {
protected:
    Paint3D* Make(PT type) {
        auto* p = GameObject::Create("model")->AddComponent<Paint3D>();
        p->paintType = type;
        p->m_sourceTex = Picture(8, 8);
        p->penMat = MakeMaterial(shell::PaintShader::Pen, SolidTexture(4, 4, Color::White()));
        p->canvasMat = MakeMaterial(shell::PaintShader::Scribble);
        return p;
    }
};

TEST_F(Paint3DMaterialsTest, EraserTableWithoutFactorA) {
    // In these rows the eraser gives source 0 and destination 10 whatever the type. Without it the
    // source is 5, and None alone has destination 5.
    const struct {
        PT type;
        bool eraser;
        int src, dst;
    } cases[] = {
        {PT::DrawLine, true, 0, 10},  {PT::Scribble, true, 0, 10},
        {PT::None, true, 0, 10},      {PT::DrawColorfulLine, false, 5, 10},
        {PT::DrawLine, false, 5, 10}, {PT::Scribble, false, 5, 10},
        {PT::None, false, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + c.eraser);
        Paint3D* p = Make(c.type);
        // Both start at values Init would not write by chance: "_Cutoff" must go from 0.3 to 0,
        // while "_FactorA" must still read 0.5.
        p->penMat->SetFloat("_FactorA", 0.5f);
        p->penMat->SetFloat("_Cutoff", 0.3f);
        p->SetIsErase(c.eraser);
        EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.3f); // before Init only the flag changes
        p->Init();
        EXPECT_EQ(p->penMat->GetInt("_BlendSrc"), c.src);
        EXPECT_EQ(p->penMat->GetInt("_BlendDst"), c.dst);
        EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.0f);
        EXPECT_EQ(p->penMat->GetFloat("_FactorA"), 0.5f);
    }
}

TEST_F(Paint3DMaterialsTest, SecondCanvasMaterialRevealsThroughAClearedSecondTexture) {
    Paint3D* p = Make(PT::Scribble);
    p->canvasMat2 = MakeMaterial(shell::PaintShader::Scribble);
    auto* second = world->Create<RenderTexture>(16, 16, 0, RenderTextureFormat::ARGB32);
    RenderTexture::SetActive(second);
    // Clear acts on the active target, so the texture is made active first and released
    // afterwards.
    GL::Clear(true, true, Color::Red());
    RenderTexture::SetActive(nullptr);
    p->Init();
    ASSERT_NE(p->RenderTexture(), nullptr);
    EXPECT_EQ(p->canvasMat->MainTexture(), p->RenderTexture());
    ASSERT_NE(p->RenderTexture2(), nullptr);
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture2()), 256, 256, 10, 10), Color32(0, 0, 0, 0));
    EXPECT_EQ(p->canvasMat2->GetTexture("_SourceTex"), p->m_sourceTex.Get());
    EXPECT_EQ(p->canvasMat2->GetTexture("_RenderTex"), p->RenderTexture2());
    EXPECT_EQ(p->penMat->GetInt("_BlendSrc"), 5);
    EXPECT_EQ(p->penMat->GetInt("_BlendDst"), 10);
    EXPECT_EQ(p->canvasMat2->GetInt("_BlendSrc"), 1);
    EXPECT_EQ(p->canvasMat2->GetInt("_BlendDst"), 0);

    // A second texture given before Init is kept as it is (not cleared).
    Paint3D* q = Make(PT::Scribble);
    q->canvasMat2 = MakeMaterial(shell::PaintShader::Scribble);
    // Only q receives the red texture. The first painter was never given it and is read at 256 x
    // 256, so red pixels here show what q's Init left alone.
    q->SetRenderTexture2(second);
    q->Init();
    EXPECT_EQ(q->RenderTexture2(), second);
    EXPECT_EQ(TopLeft(Pixels(second), 16, 16, 3, 3), Color32(255, 0, 0, 255));
}

} // namespace
} // namespace shelltest
