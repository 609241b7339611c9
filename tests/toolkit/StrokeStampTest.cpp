// The stroke's stamps and caps as drawn: how many interpolated stamps a segment gets (its smaller
// brush side times drawLerpDamp, c itself excluded), stamps culled against the canvas rectangle when
// the target is larger than the canvas, and the vector radius of a pen without a brush texture.
#include "engine/render/RenderTexture.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintShaders.h"

#include <gtest/gtest.h>

using namespace engine;
using shell::Painter;
using PT = shell::Painter::PaintType;

namespace shelltest {
namespace {

class StrokeStampTest : public PaintTest {
protected:
    // A line painter whose stamps each add 1 to red (One/One blending of a 1/255 red brush), so a
    // pixel's red counts the stamps covering it.
    Painter* Counting(Texture* brush, int canvasSize = 256) {
        Painter* p = MakePainter(PT::DrawLine, brush, shell::PaintShader::Canvas);
        p->useVectorGraphic = false;
        p->m_renderTexWidth = p->m_renderTexHeight = canvasSize;
        p->m_penColor = Color::White();
        p->Init();
        p->penMat->SetInt("_BlendSrc", 1);
        p->penMat->SetInt("_BlendDst", 1);
        return p;
    }
    int Red(RenderTexture* rt, int x, int y) {
        return TopLeft(Pixels(rt), rt->Width(), rt->Height(), x, y).r;
    }
};

TEST_F(StrokeStampTest, StampsEverySmallerSideTimesDampUpToButExcludingTheEnd) {
    // An 8 x 16 brush with drawLerpDamp 0.5 steps 4 pixels; a segment of exactly 8 pixels gets the
    // stamps at 0 and 4, not one at its end (that is the next segment's first).
    Painter* p = Counting(SolidTexture(8, 16, Color(Color32(1, 0, 0, 255))));
    p->drawLerpDamp = 0.5f;
    RenderTexture* rt = p->RenderTexture();
    p->Drawing(Screen(100.25f, 128.25f), camera, rt);
    p->Drawing(Screen(108.25f, 128.25f), camera, rt);
    // Stamps cover [96.25, 104.25) and [100.25, 108.25) in x.
    const struct { int x, stamps; } columns[] = {{95, 0}, {97, 1}, {102, 2}, {106, 1}, {110, 0}};
    for (auto c : columns)
        EXPECT_EQ(Red(rt, c.x, 128), c.stamps) << "column " << c.x;
    EXPECT_EQ(Red(rt, 102, 121), 2); // 16 high: rows 120..135
    EXPECT_EQ(Red(rt, 102, 119), 0);
}

TEST_F(StrokeStampTest, StampsOffTheCanvasRectangleAreCulledUnlessDrawOutside) {
    // A 128 x 128 canvas drawn into a 256 x 256 target: pixels map one to one, and the canvas
    // rectangle (0, 0, 128, 128) culls whole stamps (strict overlap), not pixels.
    Painter* p = Counting(SolidTexture(8, 8, Color(Color32(1, 0, 0, 255))), 128);
    auto* big = world->Create<RenderTexture>(256, 256, 0, RenderTextureFormat::ARGB32);
    auto local = [](float px, float py) { return Vector3((px - 64) / 100, (64 - py) / 100, 0); };
    auto segment = [&](float x0, float x1, float y, bool outside) {
        p->EndDraw();
        p->Drawing(local(x0, y), camera, big, outside, true);
        p->Drawing(local(x1, y), camera, big, outside, true);
    };
    segment(200.25f, 210.25f, 50.25f, false); // wholly right of the canvas
    EXPECT_EQ(Red(big, 204, 50), 0);
    segment(200.25f, 210.25f, 90.25f, true);
    EXPECT_GT(Red(big, 204, 90), 0);
    // A stamp reaching over the edge is drawn whole, also outside the canvas; one starting exactly at
    // the edge (xMin 128 = canvas xMax) is not.
    p->drawLerpDamp = 100; // one stamp per segment, at its start
    segment(130.25f, 131.25f, 20.25f, false);
    EXPECT_EQ(Red(big, 133, 20), 1);
    segment(132.0f, 133.0f, 30.25f, false);
    EXPECT_EQ(Red(big, 133, 30), 0);
}

TEST_F(StrokeStampTest, VectorRadiusIsTheBrushScaleWithoutABrushTexture) {
    Painter* p = MakePainter(PT::DrawLine, nullptr, shell::PaintShader::Canvas);
    p->m_penColor = Color::Red();
    p->brushScale = 5; // r = 5 pixels
    p->Init();
    RenderTexture* rt = p->RenderTexture();
    p->Drawing(Screen(100, 100), camera, rt);
    p->Drawing(Screen(140, 100), camera, rt);
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 120, 103).a, 255);
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 120, 107).a, 0);
}

} // namespace
} // namespace shelltest
