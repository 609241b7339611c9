// Golden pictures of painting: a scribble reveal, an eraser stroke over a line, vector and
// interpolated lines, a colour-cycling line, the overlay mode, ClickDraw stamps, ResetCanvas in
// eraser mode, and a stroke on a tilted model through Paint3D.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/toolkit/PaintTest.h"
#include "tests/toolkit/ToolkitGolden.h"
#include "toolkit/painting/Paint3D.h"
#include "toolkit/painting/PaintQuad.h"
#include "toolkit/painting/PaintShaders.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
namespace PaintShader = shell::PaintShader;
using shell::Painter;
using PT = shell::Painter::PaintType;

namespace shelltest {
namespace {

class PaintGoldenTest : public PaintTest {
protected:
    // A stroke through the points, n steps per leg.
    template <class P> void Stroke(P& painter, std::initializer_list<Vector2> points, int steps = 8) {
        Vector2 previous = *points.begin();
        Draw(painter, previous);
        for (Vector2 next : points) {
            for (int i = 1; i <= steps && next != previous; ++i)
                Draw(painter, Vector2::Lerp(previous, next, float(i) / float(steps)));
            previous = next;
        }
        painter.EndDraw();
    }
    void Draw(Painter& p, Vector2 at) { p.Drawing(Screen(at.x, at.y), camera, p.RenderTexture()); }
    void Draw(shell::Paint3D& p, Vector2 at) { p.Drawing(Screen(at.x, at.y), camera); }
    Texture2D* HardDisc(int size) {
        auto* t = world->Create<Texture2D>(size, size, TextureFormat::RGBA32, false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = float(x) + 0.5f - float(size) / 2, dy = float(y) + 0.5f - float(size) / 2;
                t->SetPixel(x, y, Color(1, 1, 1, dx * dx + dy * dy < float(size * size) / 4 ? 1.0f : 0.0f));
            }
        t->Apply();
        t->filterMode = FilterMode::Point;
        return t;
    }
    void Expect(Material* canvas, Texture* shown, const char* name) {
        ExpectMatchesGolden(256, 256, Present(canvas, shown), PaintGolden(name));
    }
};

TEST_F(PaintGoldenTest, ScribbleRevealAfterADiagonalStroke) {
    Painter* p = MakePainter(PT::Scribble, DiscTexture(48, Color::White()), PaintShader::Scribble);
    p->m_sourceTex = Picture(256, 256);
    p->Init();
    Stroke(*p, {{30, 30}, {226, 226}}, 20);
    Expect(p->canvasMat.Get(), p->RenderTexture(), "ScribbleReveal");
}

TEST_F(PaintGoldenTest, EraserStrokeAcrossALine) {
    Painter* p = MakePainter(PT::DrawLine, DiscTexture(40, Color::White()), PaintShader::Canvas);
    p->m_penColor = Color(0.85f, 0.1f, 0.2f, 1);
    p->Init();
    Stroke(*p, {{30, 128}, {226, 128}});
    p->SetIsErase(true);
    p->useVectorGraphic = false;
    Stroke(*p, {{128, 40}, {128, 216}}, 12);
    Expect(p->canvasMat.Get(), p->RenderTexture(), "EraserStroke");
}

TEST_F(PaintGoldenTest, VectorAndInterpolatedLines) {
    Painter* p = MakePainter(PT::DrawLine, DiscTexture(24, Color::White()), PaintShader::Canvas);
    p->m_penColor = Color(0.1f, 0.3f, 0.9f, 1);
    p->Init();
    Stroke(*p, {{30, 60}, {128, 100}, {226, 60}}); // vector: round caps and quads
    p->useVectorGraphic = false;
    // A hard, point-sampled brush: with 5/10 on the alpha channel too, the soft trailing rim of each
    // later stamp would pull the stroke's alpha down towards its own.
    p->penMat->SetMainTexture(HardDisc(24));
    p->SetPenColor(Color(0.1f, 0.7f, 0.2f, 1));
    Stroke(*p, {{30, 160}, {128, 200}, {226, 160}}); // interpolated: soft brush stamps
    Expect(p->canvasMat.Get(), p->RenderTexture(), "VectorAndInterpolatedLines");
}

TEST_F(PaintGoldenTest, ColourCyclingLine) {
    Painter* p = MakePainter(PT::DrawColorfulLine, DiscTexture(24, Color::White()), PaintShader::Canvas);
    p->paintColorful = {Color::Red(), Color(1, 0.9f, 0, 1), Color(0, 0.8f, 0.2f, 1), Color(0.1f, 0.3f, 1, 1)};
    p->colorChangeRate = 2;
    p->m_penColor = Color::Red();
    p->Init();
    Frame(0.1);
    for (int i = 0; i <= 60; ++i) {
        float t = float(i) / 60.0f;
        Draw(*p, {30 + 196 * t, 128 + 70 * std::sin(t * 6.28318f)});
    }
    Expect(p->canvasMat.Get(), p->RenderTexture(), "ColourCyclingLine");
}

TEST_F(PaintGoldenTest, OverlayRevealsUnderColouredStrokes) {
    Painter* p = MakePainter(PT::ScribbleOverlay, DiscTexture(48, Color::White()), PaintShader::Canvas);
    p->canvasMat2 = MakeMaterial(PaintShader::ScribbleOverlay);
    p->m_sourceTex = Picture(256, 256);
    p->Init();
    // Revealing into the second texture, colour into the first.
    RenderTexture* reveal = p->RenderTexture2();
    for (int i = 0; i <= 20; ++i)
        p->Drawing(Screen(40 + 8.0f * float(i), 80 + 4.0f * float(i)), camera, reveal);
    p->EndDraw();
    p->penMat->SetColor(Color(0.3f, 0.1f, 0.4f, 1)); // scribble types leave the pen colour to the material
    for (int i = 0; i <= 20; ++i)
        p->Drawing(Screen(40 + 8.0f * float(i), 200 - 4.0f * float(i)), camera, p->RenderTexture());
    // The overlay writes the reveal (premultiplied) with One/Zero, the canvas goes over it (its
    // transparent parts keep the canvas colour, so it blends with straight alpha).
    auto* target = world->Create<RenderTexture>(256, 256, 0, RenderTextureFormat::ARGB32);
    p->DrawRT2OtherRT(reveal, target, p->canvasMat2.Get());
    p->DrawRT2OtherRT(p->RenderTexture(), target, p->canvasMat.Get());
    ExpectMatchesGolden(256, 256, Pixels(target), PaintGolden("Overlay"));
}

TEST_F(PaintGoldenTest, ClickDrawStamps) {
    Painter* p = MakePainter(PT::DrawLine, DiscTexture(32, Color::White()), PaintShader::Canvas);
    p->Init();
    const Color colours[] = {Color::Red(), Color(1, 0.6f, 0, 1), Color(0.2f, 0.7f, 0.2f, 1),
                             Color(0.2f, 0.3f, 1, 1)};
    for (int i = 0; i < 4; ++i) {
        p->SetPenColor(colours[i]);
        p->ClickDraw(Screen(48 + 54.0f * float(i), 128), camera, nullptr, 0.5f + 0.5f * float(i));
    }
    Expect(p->canvasMat.Get(), p->RenderTexture(), "ClickDrawStamps");
}

TEST_F(PaintGoldenTest, ResetCanvasInEraserModeShowsThePictureToErase) {
    Painter* p = MakePainter(PT::Scribble, DiscTexture(40, Color::White()), PaintShader::Scribble);
    p->m_sourceTex = Picture(256, 256);
    p->m_isEraser = true;
    p->Init(); // ResetCanvas: opaque, the whole picture shows
    Stroke(*p, {{40, 200}, {128, 60}, {216, 200}});
    Expect(p->canvasMat.Get(), p->RenderTexture(), "ResetCanvasEraser");
}

TEST_F(PaintGoldenTest, StrokeOnATiltedModel) {
    GameObject* go = GameObject::Create("model");
    go->transform().SetRotation(Quaternion::Euler(0, 40, 0));
    go->AddComponent<MeshFilter>()->sharedMesh = shell::CreatePaintQuad(200, 200);
    go->AddComponent<MeshCollider>();
    auto* p = go->AddComponent<shell::Paint3D>();
    p->m_sourceTex = Picture(128, 128);
    p->penMat = MakeMaterial(PaintShader::Pen, DiscTexture(24, Color::White()));
    p->canvasMat = MakeMaterial(PaintShader::Scribble);
    p->canvasMat->SetTexture("_SourceTex", p->m_sourceTex.Get());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(p->canvasMat.Get());
    Frame(); // Start finds the collider
    p->Init();
    Stroke(*p, {{70, 70}, {186, 186}, {70, 186}, {186, 70}}, 12);
    ExpectMatchesGolden(*RenderToTexture(*camera, 256, 256), PaintGolden("Paint3DStroke"));
}

} // namespace
} // namespace shelltest
