// PlumeUtils.RenderTexturePainter: what Init creates (render texture, quad, materials by paint
// type), the property side effects, stamps and the acceptance rectangle, strokes, and Dispose with
// and without isAutoDestroy.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/RenderTexturePainter.h"

#include <gtest/gtest.h>

using namespace engine;
using shell::RenderTexturePainter;
using RT = shell::RenderTexturePainter::PaintType;

namespace shelltest {
namespace {

// Checks a painter component that makes its own canvas when Init runs. Each test takes a painter
// from the helper that is not initialised yet, sets properties and then calls Init, because values
// set earlier are stored and picked up there, while later setters act on the live texture,
// renderer or canvas material. The pen colour is the exception: it stays stored until a stamp or
// stroke is accepted. Results are read from the materials and from the pixels of the render
// texture. With a 256 x 256 canvas, screen and canvas pixels coincide, so a test can look up the
// very position it painted.
class PaintRenderTexturePainterTest : public PaintTest {
protected:
    // Leaves Init to the caller, so that a test can still change sizes, colours or the eraser flag
    // first. With the default null source, Init falls back to the canvas size.
    RenderTexturePainter* Make(RT type, Texture* source = nullptr) {
        auto* p = GameObject::Create("rt painter")->AddComponent<RenderTexturePainter>();
        p->paintType = type;
        p->SetPaintShader(Shader::Find(shell::PaintShader::Pen));
        p->SetScribbleShader(Shader::Find(shell::PaintShader::Scribble));
        p->penTex = SolidTexture(16, 16, Color::White());
        p->SetSourceTexture(source);
        return p;
    }
};

TEST_F(PaintRenderTexturePainterTest, InitTakesTheSourceSizeAndBuildsTheQuad) {
    RenderTexturePainter* p = Make(RT::Scribble, Picture(300, 200));
    // Set before a renderer exists, so the 7 found on the renderer below shows that Init carries
    // the stored value over; the later 3 goes straight through.
    p->SetSortingOrder(7);
    p->Init();
    ASSERT_TRUE(p->IsInited());
    ASSERT_NE(p->RenderTexture(), nullptr);
    EXPECT_EQ(p->RenderTexture()->Width(), 300);
    EXPECT_EQ(p->RenderTexture()->Height(), 200);
    EXPECT_EQ(p->RenderTexture()->filterMode, FilterMode::Trilinear);
    Mesh* quad = p->gameObject().GetComponent<MeshFilter>()->sharedMesh.Get();
    ASSERT_NE(quad, nullptr);
    // The quad has 100 pixels to a unit: 300 x 200 pixels give 3 x 2 units, with no depth.
    EXPECT_EQ(quad->GetBounds().Size(), Vector3(3, 2, 0));
    EXPECT_EQ(quad->Uv()[0], Vector2(1, 1));
    auto* renderer = p->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial(), p->CanvasMat());
    EXPECT_EQ(renderer->sortingOrder, 7);
    p->SetSortingOrder(3);
    EXPECT_EQ(renderer->sortingOrder, 3);

    Material* canvas = p->CanvasMat();
    EXPECT_EQ(canvas->ShaderName(), shell::PaintShader::Scribble);
    EXPECT_EQ(canvas->GetTexture("_RenderTex"), p->RenderTexture());
    EXPECT_EQ(canvas->GetFloat("_Cutoff"), 0.02f);
    EXPECT_EQ(canvas->GetFloat("_Alpha"), 0.0f); // scribble pens leave the canvas alpha at 0
    EXPECT_EQ(canvas->GetInt("_CullMode"), 2);
    Material* pen = p->PenMat();
    EXPECT_EQ(pen->GetInt("_BlendSrc"), 5);
    EXPECT_EQ(pen->GetInt("_BlendDst"), 1);
    EXPECT_EQ(pen->GetFloat("_Cutoff"), 0.01f);
}

TEST_F(PaintRenderTexturePainterTest, MaterialsByPaintType) {
    RenderTexturePainter* line = Make(RT::DrawLine);
    line->m_penColor = Color(0, 0, 1, 0.5f);
    // Init replaces this grey for a line painter: the canvas colour reads white afterwards.
    line->m_canvasColor = Color(0.3f, 0.3f, 0.3f, 0.3f);
    line->Init();
    EXPECT_EQ(line->RenderTexture()->Width(), 512); // no source: the canvas size
    EXPECT_EQ(line->CanvasColor(), Color::White());
    // A line canvas samples the render texture as its main texture, whereas the scribble canvas
    // above reads it from _RenderTex beside the source picture.
    EXPECT_EQ(line->CanvasMat()->GetTexture("_MainTex"), line->RenderTexture());
    EXPECT_EQ(line->CanvasMat()->GetInt("_BlendSrc"), 1);
    EXPECT_EQ(line->PenMat()->GetFloat("_Alpha"), 0.5f); // the pen colour's alpha
    EXPECT_EQ(line->PenMat()->GetFloat("_Cutoff"), 0.0f);

    RenderTexturePainter* eraser = Make(RT::None);
    eraser->m_isEraser = true;
    eraser->SetMaskTexture(SolidTexture(2, 2, Color::White()));
    eraser->Init();
    // The eraser flag changes the pen's blend pair to 0/10, from the 5/1 of a scribble pen that
    // paints. It must be set before Init for the materials and the first reset to follow it.
    EXPECT_EQ(eraser->PenMat()->GetInt("_BlendSrc"), 0);
    EXPECT_EQ(eraser->PenMat()->GetInt("_BlendDst"), 10);
    EXPECT_EQ(eraser->CanvasAlpha(), 1.0f);
    EXPECT_EQ(eraser->CanvasMat()->GetTexture("_MaskTex"), eraser->MaskTexture());
    EXPECT_EQ(eraser->CanvasMat()->GetFloat("_Alpha"), 1.0f);
    // Eraser reset: (canvas RGB, 1).
    EXPECT_EQ(TopLeft(Pixels(eraser->RenderTexture()), 512, 512, 3, 3), Color32(255, 255, 255, 255));
}

TEST_F(PaintRenderTexturePainterTest, CanvasSizeAndPenColourSetters) {
    RenderTexturePainter* p = Make(RT::DrawLine);
    p->useSourceTexSize = false;
    // A width of 1 is ignored and the former 512 stays; 2 is accepted.
    p->SetCanvasWidth(1);
    EXPECT_EQ(p->CanvasWidth(), 512);
    p->SetCanvasWidth(2);
    EXPECT_EQ(p->CanvasWidth(), 2);
    p->SetCanvasWidth(256);
    p->SetCanvasHeight(256);
    p->Init();
    // After Init a new size reaches the existing render texture at once. The height then goes back
    // to 256 and the canvas is reset, so the stamp below lands on a cleared square canvas.
    p->SetCanvasHeight(128);
    EXPECT_EQ(p->RenderTexture()->Height(), 128);
    p->SetCanvasHeight(256);
    p->ResetCanvas();
    Color before = p->PenMat()->GetColor();
    p->SetPenColor(Color::Green());
    EXPECT_EQ(p->PenMat()->GetColor(), before); // stored only, until a stamp or stroke
    p->ClickDraw(Screen(128, 128), camera);
    EXPECT_EQ(p->PenMat()->GetColor(), Color::Green());
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 128, 128), Color32(0, 255, 0, 255));
}

TEST_F(PaintRenderTexturePainterTest, PropertiesReachTheQuadAndTheCanvasMaterialOnceMade) {
    RenderTexturePainter* p = Make(RT::Scribble, Picture(8, 8));
    Texture2D* mask = Picture(4, 4);
    p->SetMaskTexture(mask); // stored only: no canvas material yet
    p->SetSortingLayerName("Top");
    p->Init();
    Material* canvas = p->CanvasMat();
    auto* renderer = p->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(canvas->GetTexture("_MaskTex"), mask);
    EXPECT_EQ(renderer->sortingLayerName, "Top");
    p->SetSortingLayerName("Bottom");
    EXPECT_EQ(renderer->sortingLayerName, "Bottom");
    // From here on the canvas material exists, so each setter must show up in it without another
    // Init.
    Texture2D *source = Picture(2, 2), *mask2 = Picture(2, 2);
    p->SetSourceTexture(source);
    p->SetMaskTexture(mask2);
    p->SetCanvasColor(Color(0.25f, 0.5f, 0.75f, 0.5f));
    p->SetCanvasAlpha(0.3f);
    EXPECT_EQ(canvas->GetTexture("_SourceTex"), source);
    EXPECT_EQ(canvas->GetTexture("_MaskTex"), mask2);
    EXPECT_EQ(canvas->GetColor(), Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(canvas->GetFloat("_Alpha"), 0.3f);
    EXPECT_EQ(p->CanvasAlpha(), 0.3f);
}

TEST_F(PaintRenderTexturePainterTest, StampsOutsideTheUnitRectangleWaitForTheFirstSegment) {
    RenderTexturePainter* p = Make(RT::DrawLine);
    p->useSourceTexSize = false;
    p->SetCanvasWidth(256);
    p->SetCanvasHeight(256);
    p->Init();
    p->SetPenColor(Color::Red());
    // Here u is 300 / 256, about 1.17, outside the initial 0 to 1 rectangle, so the stamp is
    // dropped before the pen material takes the red. This has to come before the accepted stamp,
    // which widens the rectangle to 256 x 256, where 1.17 would lie inside.
    p->ClickDraw(Screen(300, 128), camera); // u > 1
    EXPECT_EQ(p->Stroke().m_uv, Rect(0, 0, 1, 1));
    EXPECT_NE(p->PenMat()->GetColor(), Color::Red());
    p->ClickDraw(Screen(100, 128), camera);
    EXPECT_EQ(p->Stroke().m_uv, Rect(0, 0, 256, 256));
    // Vector strokes draw (the created materials cull back faces, the pixel projection mirrors them).
    p->Drawing(Screen(20, 20), camera);
    // The second point completes a segment from x = 20 to x = 60; the pixel checked at x = 40 is
    // its middle, away from both ends.
    p->Drawing(Screen(60, 20), camera);
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 40, 20), Color32(255, 0, 0, 255));
}

TEST_F(PaintRenderTexturePainterTest, AScribbleWithTheDefaultCanvasColourRevealsThePicture) {
    RenderTexturePainter* p = Make(RT::Scribble, Picture(256, 256));
    // The rest of the test means something only with a transparent default, so it stops here if
    // that changes.
    ASSERT_EQ(p->m_canvasColor.a, 0.0f); // transparent by default: only its colour tints
    p->Init();
    // The 16 x 16 pen reaches about 8 pixels around (64, 64), which leaves (200, 200) as the
    // untouched sample.
    p->ClickDraw(Screen(64, 64), camera);
    std::vector<uint32_t> shown = Present(p->CanvasMat(), p->RenderTexture());
    EXPECT_EQ(TopLeft(shown, 256, 256, 64, 64), Color32(51, 153, 242, 255));    // the picture's blue
    EXPECT_EQ(TopLeft(shown, 256, 256, 200, 200), Color32(128, 128, 128, 255)); // not painted yet
}

TEST_F(PaintRenderTexturePainterTest, DisposeReleasesWhatInitMadeUnlessAutoDestroyIsOff) {
    RenderTexturePainter* p = Make(RT::Scribble, Picture(8, 8));
    p->Init();
    // Handles are taken before Dispose because they turn false once their object is gone, which a
    // raw pointer could not show.
    Handle<engine::RenderTexture> rt(p->RenderTexture());
    Handle<engine::Material> pen(p->PenMat()), canvas(p->CanvasMat());
    Handle<Mesh> quad(p->gameObject().GetComponent<MeshFilter>()->sharedMesh.Get());
    p->Dispose();
    Frame();
    EXPECT_FALSE(p->IsInited());
    EXPECT_FALSE(rt);
    EXPECT_FALSE(pen);
    EXPECT_FALSE(canvas);
    EXPECT_FALSE(quad);
    EXPECT_EQ(p->gameObject().GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(p->gameObject().GetComponent<MeshRenderer>(), nullptr);
    // Dispose removed the mesh filter and renderer too, yet the same component can be initialised
    // again.
    p->Init(); // and again
    EXPECT_TRUE(p->IsInited());

    RenderTexturePainter* kept = Make(RT::Scribble, Picture(8, 8));
    kept->isAutoDestroy = false;
    kept->Init();
    Handle<engine::RenderTexture> keptRt(kept->RenderTexture());
    // The object is fetched first, since the painter must not be used once it is destroyed. Only
    // the component goes; its render texture and the renderer stay behind.
    GameObject* go = &kept->gameObject();
    world->Destroy(kept);
    Frame();
    EXPECT_TRUE(keptRt);
    EXPECT_NE(go->GetComponent<MeshRenderer>(), nullptr);
}

} // namespace
} // namespace shelltest
