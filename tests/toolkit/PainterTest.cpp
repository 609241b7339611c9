// PlumeUtils.Painter: initialisation and its failures, the eraser table, strokes (first point, stamp
// spacing, culling), locating touches (sprite, UI pivot, colliders), the acceptance rectangle,
// palette drift, clearing and the property side effects.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/ResizePainterQuad.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
namespace PaintShader = shell::PaintShader;
using shell::Painter;
using PT = shell::Painter::PaintType;

namespace shelltest {
namespace {

class PainterTest : public PaintTest {
protected:
    Painter* Lines(bool vector, Texture* brush = nullptr) {
        Painter* p = MakePainter(PT::DrawLine, brush ? brush : SolidTexture(16, 16, Color::White()),
                                 PaintShader::Canvas);
        p->useVectorGraphic = vector;
        p->m_penColor = Color::Red();
        p->Init();
        return p;
    }
    int Painted(RenderTexture* rt) {
        int n = 0;
        for (uint32_t px : Pixels(rt))
            n += (px >> 24) != 0;
        return n;
    }
};

TEST_F(PainterTest, InitNeedsBothMaterialsAndCanBeRetried) {
    auto* p = GameObject::Create("p")->AddComponent<Painter>();
    p->Init();
    EXPECT_EQ(log.Count(LogType::Error, "Pen And CanvasMat is Null."), 1);
    EXPECT_FALSE(p->IsInited());
    p->penMat = MakeMaterial(PaintShader::Pen, SolidTexture(4, 4, Color::White()));
    p->canvasMat = MakeMaterial(PaintShader::Canvas);
    p->canvasMat->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1));
    p->Init();
    ASSERT_TRUE(p->IsInited());
    ASSERT_NE(p->RenderTexture(), nullptr);
    EXPECT_EQ(p->RenderTexture()->Width(), 256);
    EXPECT_EQ(p->RenderTexture()->Format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(p->CanvasColor(), Color(0.2f, 0.4f, 0.6f, 1)); // taken from the canvas material
    EXPECT_EQ(p->canvasMat->GetTexture("_SourceTex"), nullptr);
    EXPECT_EQ(p->canvasMat->GetTexture("_RenderTex"), p->RenderTexture()); // Scribble binds _RenderTex

    Painter* overlay =
        MakePainter(PT::ScribbleOverlay, SolidTexture(4, 4, Color::White()), PaintShader::Canvas);
    overlay->Init();
    EXPECT_EQ(log.Count(LogType::Error, "canvasMat2 is Null."), 1);
    EXPECT_TRUE(overlay->IsInited()); // initialised, but nothing was set up
    EXPECT_EQ(overlay->RenderTexture(), nullptr);
}

TEST_F(PainterTest, EraserTableAppliesAfterInitOnly) {
    struct Case {
        PT type;
        bool eraser;
        int src, dst;
        float factorA; // -1: left unchanged
    };
    const Case cases[] = {
        {PT::DrawLine, true, 0, 10, 0},
        {PT::DrawColorfulLine, true, 0, 10, 0},
        {PT::Scribble, true, 0, 10, -1},
        {PT::ScribbleOverlay, true, 0, 10, -1},
        {PT::None, true, 0, 10, -1},
        {PT::DrawLine, false, 5, 10, 1},
        {PT::DrawColorfulLine, false, 5, 10, 1},
        {PT::None, false, 5, 5, -1},
        {PT::Scribble, false, 5, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + c.eraser);
        Painter* p = MakePainter(c.type, SolidTexture(4, 4, Color::White()), PaintShader::Canvas);
        p->canvasMat2 = MakeMaterial(PaintShader::ScribbleOverlay);
        p->penMat->SetFloat("_FactorA", 0.5f);
        p->penMat->SetFloat("_Cutoff", 0.3f);
        p->SetIsErase(c.eraser);
        EXPECT_EQ(p->IsErase(), c.eraser);
        EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.3f); // before Init only the flag changes
        p->Init();
        if (c.type != PT::ScribbleOverlay) {
            EXPECT_EQ(p->penMat->GetInt("_BlendSrc"), c.src);
            EXPECT_EQ(p->penMat->GetInt("_BlendDst"), c.dst);
            EXPECT_EQ(p->penMat->GetFloat("_FactorA"), c.factorA < 0 ? 0.5f : c.factorA);
            EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.0f);
        } else { // the overlay's fixed pen blend, then the eraser setter from here on
            EXPECT_EQ(p->penMat->GetInt("_BlendSrc"), 5);
            EXPECT_EQ(p->penMat->GetInt("_BlendDst"), 10);
            EXPECT_EQ(p->canvasMat2->GetInt("_BlendSrc"), 1);
            EXPECT_EQ(p->canvasMat2->GetInt("_BlendDst"), 0);
        }
        // The same value again changes nothing; the other value applies the table at once.
        p->penMat->SetFloat("_Cutoff", 0.7f);
        p->SetIsErase(c.eraser);
        EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.7f);
        p->SetIsErase(!c.eraser);
        EXPECT_EQ(p->penMat->GetFloat("_Cutoff"), 0.0f);
    }
}

TEST_F(PainterTest, FirstDrawingOfAStrokeDrawsNothing) {
    for (bool vector : {true, false}) {
        Painter* p = Lines(vector);
        RenderTexture* rt = p->RenderTexture();
        p->Drawing(Screen(100, 100), camera, rt);
        EXPECT_TRUE(p->Stroke().m_isDrawing);
        EXPECT_EQ(Painted(rt), 0);
        p->Drawing(Screen(100, 100), camera, rt); // same place: nothing either
        EXPECT_EQ(Painted(rt), 0);
        p->Drawing(Screen(140, 100), camera, rt);
        EXPECT_GT(Painted(rt), 0);
        EXPECT_EQ(p->Stroke().m_prevMousePosition, Vector3(140, 100, 0));
        EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 120, 100), Color32(255, 0, 0, 255));
        // A new stroke starts without a connecting segment.
        p->EndDraw();
        EXPECT_FALSE(p->Stroke().m_isDrawing);
        int before = Painted(rt);
        p->Drawing(Screen(40, 200), camera, rt);
        EXPECT_EQ(Painted(rt), before);
    }
}

TEST_F(PainterTest, InterpolatedStampsOfA64PixelBrushAre128HundredthsApart) {
    // Each stamp adds 1 to red (One/One blending of a 1/255 red brush), so a pixel's red counts the
    // stamps covering it; compare a row with stamps placed every 1.28 pixels.
    Painter* p = Lines(false, SolidTexture(64, 64, Color(Color32(1, 0, 0, 255))));
    EXPECT_FLOAT_EQ(std::min(64.0f, 64.0f) * p->drawLerpDamp, 1.28f);
    p->penMat->SetInt("_BlendSrc", 1);
    p->penMat->SetInt("_BlendDst", 1);
    p->m_penColor = Color::White();
    RenderTexture* rt = p->RenderTexture();
    const float x0 = 100.25f, y = 128.25f, length = 12.0f;
    p->Drawing(Screen(x0, y), camera, rt);
    p->Drawing(Screen(x0 + length, y), camera, rt);
    std::vector<uint32_t> pixels = Pixels(rt);
    int checked = 0;
    for (int x = 60; x < 150; ++x) {
        int expected = 0;
        bool edge = false; // a stamp edge within the rasterizer's snapping of this pixel's centre
        for (float s = 0; s < length; s += 1.28f) {
            float centre = float(x) + 0.5f, left = x0 + s - 32, right = x0 + s + 32;
            expected += centre >= left && centre < right;
            edge = edge || std::abs(centre - left) < 0.07f || std::abs(centre - right) < 0.07f;
        }
        if (edge)
            continue;
        ++checked;
        EXPECT_EQ(TopLeft(pixels, 256, 256, x, 128).r, expected) << "column " << x;
    }
    EXPECT_GT(checked, 80);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 117, 128).r, 10); // covered by all ten stamps
}

// A spacing too small to step along a stroke (a script's drawLerpDamp of 1e-9) still ends the
// segment, and the stroke covers its path from end to end.
TEST_F(PainterTest, TinyStampSpacingEndsTheSegment) {
    Painter* p = Lines(false, SolidTexture(8, 8, Color::White()));
    p->drawLerpDamp = 1e-9f;
    RenderTexture* rt = p->RenderTexture();
    p->Drawing(Screen(60.25f, 128.25f), camera, rt);
    p->Drawing(Screen(200.25f, 128.25f), camera, rt);
    std::vector<uint32_t> pixels = Pixels(rt);
    for (int x : {62, 130, 198})
        EXPECT_EQ(TopLeft(pixels, 256, 256, x, 128).a, 255) << "column " << x;
}

TEST_F(PainterTest, VectorSegmentsAreCulledBySquareOfSideR) {
    Painter* p = Lines(true, SolidTexture(64, 64, Color::White())); // r = 32
    RenderTexture* rt = p->RenderTexture();
    // Ending just left of the canvas: the square (c.x - r, c.y - r, r, r) misses it although the cap
    // would reach 31 pixels in.
    p->Drawing(Screen(-3, 100), camera, rt);
    p->Drawing(Screen(-1, 100), camera, rt);
    EXPECT_EQ(Painted(rt), 0);
    p->EndDraw();
    // Ending just right of it: the square overlaps, the cap shows.
    p->Drawing(Screen(259, 100), camera, rt);
    p->Drawing(Screen(261, 100), camera, rt);
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 250, 100), Color32(255, 0, 0, 255));
    // drawOutside draws the left one too.
    p->EndDraw();
    p->Drawing(Screen(-3, 40), camera, rt, true);
    p->Drawing(Screen(-1, 40), camera, rt, true);
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 10, 40), Color32(255, 0, 0, 255));
}

TEST_F(PainterTest, StampAtTheOriginAndTheAcceptanceRectangle) {
    Painter* p = MakePainter(PT::DrawLine, SolidTexture(8, 8, Color::White()), PaintShader::Canvas);
    p->m_penColor = Color::Blue();
    p->Init();
    RenderTexture* rt = p->RenderTexture();
    // Local (0, 0) is UV (0.5, 0.5): an 8 x 8 stamp over pixels 124..131.
    p->ClickDraw(Vector3(0, 0, 0), camera, nullptr, 1, nullptr, nullptr, true);
    std::vector<uint32_t> pixels = Pixels(rt);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 124, 124), Color32(0, 0, 255, 255));
    EXPECT_EQ(TopLeft(pixels, 256, 256, 131, 131), Color32(0, 0, 255, 255));
    EXPECT_EQ(TopLeft(pixels, 256, 256, 123, 128).a, 0);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 132, 128).a, 0);
    EXPECT_FALSE(p->Stroke().m_isDrawing); // stamps leave the stroke alone

    // Before any segment only UVs in [0, 1) pass: local x 1.92 is u = 1.25.
    p->m_penColor = Color::Green();
    p->ClickDraw(Vector3(1.92f, 0, 0), camera, nullptr, 1, nullptr, nullptr, true);
    EXPECT_EQ(p->penMat->GetColor(), Color::Blue()); // rejected before the colour is set
    EXPECT_EQ(p->Stroke().m_uv, Rect(0, 0, 1, 1));
    p->Drawing(Screen(10, 10), camera, rt);
    p->Drawing(Screen(20, 10), camera, rt);
    EXPECT_EQ(p->Stroke().m_uv, Rect(0, 0, 256, 256));
    p->ClickDraw(Vector3(1.92f, 0, 0), camera, nullptr, 1, nullptr, nullptr, true);
    EXPECT_EQ(p->penMat->GetColor(), Color::Green()); // accepted now (drawn off the texture)
}

TEST_F(PainterTest, UiCanvasUsesThePivotAndOnePixelPerUnit) {
    Painter* p = MakePainter(PT::DrawLine, SolidTexture(4, 4, Color::White()), PaintShader::Canvas);
    auto* rect = p->gameObject().AddComponent<RectTransform>();
    rect->SetPivot({0, 0});
    auto* image = p->gameObject().AddComponent<RawImage>();
    p->m_isUGUI = true;
    p->m_penColor = Color::Red();
    p->Init();
    EXPECT_EQ(image->GetTexture(), p->RenderTexture()); // the raw image shows the canvas
    p->ClickDraw(Vector3(64, 64, 0), camera, nullptr, 1, nullptr, nullptr, true); // u = v = 0.25
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 64, 192), Color32(255, 0, 0, 255));
}

TEST_F(PainterTest, CollidersLocateByTextureCoordinate) {
    Painter* p = MakePainter(PT::DrawLine, SolidTexture(8, 8, Color::White()), PaintShader::Canvas);
    p->m_penColor = Color::Red();
    p->gameObject().AddComponent<MeshFilter>();
    auto* collider = p->gameObject().AddComponent<MeshCollider>();
    p->gameObject().AddComponent<shell::ResizePainterQuad>()->ReiszeMesh();
    ASSERT_EQ(collider->sharedMesh.Get(), p->gameObject().GetComponent<MeshFilter>()->sharedMesh.Get());
    p->m_colliders = {collider};
    p->Init();
    RenderTexture* rt = p->RenderTexture();
    // The 2.56 x 2.56 quad fills the screen, so collider UVs agree with the local mapping.
    p->ClickDraw(Screen(64, 32), camera);
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 64, 32), Color32(255, 0, 0, 255));

    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 0, -5});
    auto* box = other->AddComponent<BoxCollider>();
    box->size = Vector3(0.5f, 0.5f, 0.1f);
    p->Drawing(Screen(20, 20), camera, rt);
    ASSERT_TRUE(p->Stroke().m_isDrawing);
    p->Drawing(Screen(128, 128), camera, rt); // hits the box first: stroke state untouched
    EXPECT_TRUE(p->Stroke().m_isDrawing);
    EXPECT_NEAR(p->Stroke().m_prevMousePosition.x, 20, 1e-3f);
    EXPECT_NEAR(p->Stroke().m_prevMousePosition.y, 20, 1e-3f);
    p->Drawing(Screen(128, 400), camera, rt); // misses everything: the stroke ends
    EXPECT_FALSE(p->Stroke().m_isDrawing);
}

TEST_F(PainterTest, PaletteDriftWrapsAndRestartsItsTime) {
    Painter* p = Lines(true);
    p->paintType = PT::DrawColorfulLine;
    p->paintColorful = {Color::Red(), Color::Blue()};
    p->colorChangeRate = 1;
    p->m_penColor = Color::Red();
    Frame(0.3);
    RenderTexture* rt = p->RenderTexture();
    for (int i = 0; i < 3; ++i)
        p->Drawing(Screen(10 + float(i), 10), camera, rt);
    EXPECT_EQ(p->Stroke().m_colorfulIndex, 1);
    EXPECT_NEAR(p->Stroke().m_colorfulTime, 0.9f, 1e-5f);
    EXPECT_GT(p->PenColor().b, 0.6f); // drifted towards blue
    EXPECT_EQ(p->penMat->GetColor(), p->PenColor());
    p->Drawing(Screen(20, 10), camera, rt); // 1.2 > 1: wraps to the first colour
    EXPECT_EQ(p->Stroke().m_colorfulIndex, 0);
    EXPECT_EQ(p->Stroke().m_colorfulTime, 0.0f);
    p->EndDraw(); // index and time persist across strokes
    p->Drawing(Screen(30, 10), camera, rt);
    EXPECT_EQ(p->Stroke().m_colorfulIndex, 0);
    EXPECT_NEAR(p->Stroke().m_colorfulTime, 0.3f, 1e-5f);
}

TEST_F(PainterTest, ResetClearAndShowFollowTheMode) {
    Painter* p = MakePainter(PT::Scribble, SolidTexture(4, 4, Color::White()), PaintShader::Scribble);
    p->canvasMat->SetColor("_Color", Color(1, 0, 0, 1));
    p->m_sourceTex = Picture(256, 256);
    p->Init();
    RenderTexture* rt = p->RenderTexture();
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 5, 5), Color32(255, 0, 0, 0)); // (canvas RGB, 0)
    p->SetIsErase(true);
    p->ResetCanvas();
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 5, 5), Color32(255, 0, 0, 255)); // opaque in eraser mode
    p->ShowScribbleComplete();                                               // eraser: (canvas RGB, 0)
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 5, 5), Color32(255, 0, 0, 0));
    p->SetIsErase(false);
    p->ShowScribbleComplete(); // the picture itself
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 5, 5), Color32(Color(0.2f, 0.6f, 0.95f, 1)));
    p->ClearCanvas();
    EXPECT_EQ(TopLeft(Pixels(rt), 256, 256, 5, 5), Color32(0, 0, 0, 0));

    Painter* lines = Lines(true);
    lines->m_sourceTex = Picture(8, 8);
    lines->ShowScribbleComplete(); // line types: nothing, even with a picture
    EXPECT_EQ(Painted(lines->RenderTexture()), 0);
    lines->ClearCanvas(nullptr);
    lines->ResetCanvas();
    EXPECT_EQ(Painted(lines->RenderTexture()), 0);
}

TEST_F(PainterTest, PropertiesRebindTheMaterials) {
    Painter* p = MakePainter(PT::Scribble, SolidTexture(4, 4, Color::White()), PaintShader::Scribble);
    Texture2D* picture = Picture(8, 8);
    p->SetSourceTex(picture);
    EXPECT_EQ(p->canvasMat->GetTexture("_SourceTex"), picture);
    p->canvasMat2 = MakeMaterial(PaintShader::ScribbleOverlay);
    Texture2D* other = Picture(4, 4);
    p->SetSourceTex(other); // the second canvas material takes precedence
    EXPECT_EQ(p->canvasMat2->GetTexture("_SourceTex"), other);
    EXPECT_EQ(p->canvasMat->GetTexture("_SourceTex"), picture);
    auto* rt = world->Create<RenderTexture>(16, 16, 0);
    p->SetRenderTexture(rt);
    p->SetRenderTexture2(rt);
    EXPECT_EQ(p->canvasMat->GetTexture("_RenderTex"), rt);
    EXPECT_EQ(p->canvasMat2->GetTexture("_RenderTex"), rt);
    p->Init(); // an assigned render texture is kept
    EXPECT_EQ(p->RenderTexture(), rt);
}

TEST_F(PainterTest, StartsOnItsOwnWhenAutoInit) {
    Painter* p = MakePainter(PT::DrawLine, SolidTexture(4, 4, Color::White()), PaintShader::Canvas);
    p->isAutoInit = true;
    Painter* manual = MakePainter(PT::DrawLine, SolidTexture(4, 4, Color::White()), PaintShader::Canvas);
    Frame();
    EXPECT_TRUE(p->IsInited());
    EXPECT_FALSE(manual->IsInited()); // without isAutoInit a script calls Init
}

} // namespace
} // namespace shelltest
