// The coverage checkers: grid building from raw pixel data (bottom row first, alpha byte by format,
// the threshold), covering within the radius, reversed stamps, strokes, progress, and the
// consumption of the check data without canResetData.
#include "engine/core/GameObject.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/CoverageCheckers.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/RenderTexturePainter.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using shell::PaintCompleteChecker;
using shell::PainterProgressChecker;

namespace shelltest {
namespace {

class PaintCheckerTest : public PaintTest {
protected:
    // A checker beside a painter whose brush is size x size at scale 1 (half-size size / 200).
    PainterProgressChecker* Progress(int brushSize) {
        shell::Painter* p =
            MakePainter(shell::Painter::PaintType::Scribble,
                        SolidTexture(brushSize, brushSize, Color::White()), shell::PaintShader::Scribble);
        auto* c = p->gameObject().AddComponent<PainterProgressChecker>();
        Frame(); // Start: finds the painter, resets
        return c;
    }
    Texture2D* Opaque(int w, int h, TextureFormat format = TextureFormat::RGBA32) {
        auto* t = world->Create<Texture2D>(w, h, format, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(x, y, Color::White());
        return t;
    }
};

TEST_F(PaintCheckerTest, GridOfAFourByFourPicture) {
    PainterProgressChecker* c = Progress(4);
    EXPECT_TRUE(c->canResetData);
    c->SetDataByTexture(Opaque(4, 4), SolidTexture(4, 4, Color::White()), 1);
    ASSERT_TRUE(c->checkData);
    EXPECT_EQ(c->checkData->gridSize, Vector2(1, 1));
    const std::vector<Vector2>& points = c->checkData->checkPoints;
    ASSERT_EQ(points.size(), 16u);
    EXPECT_EQ(points.front(), Vector2(-0.02f, -0.02f)); // bottom-left first
    EXPECT_EQ(points[1], Vector2(-0.01f, -0.02f));      // then along the bottom row
    EXPECT_EQ(points[4], Vector2(-0.02f, -0.01f));
    EXPECT_EQ(points.back(), Vector2(0.01f, 0.01f));
    EXPECT_EQ(c->TotalCount(), 16);
    EXPECT_EQ(c->Progress(), 0.0f);
    EXPECT_EQ(c->LerpSize(), Vector2(0.02f, 0.02f));
}

TEST_F(PaintCheckerTest, GridStepsAlphaThresholdAndFormats) {
    PainterProgressChecker* c = Progress(4);
    // An 8 x 8 brush at scale 1.5 gives steps of 3; alpha exactly minAlpha is left out.
    Texture2D* picture = Opaque(7, 4);
    picture->SetPixel(3, 0, Color(Color32(255, 255, 255, 10)));
    picture->SetPixel(6, 3, Color(Color32(255, 255, 255, 11)));
    c->SetDataByTexture(picture, SolidTexture(8, 8, Color::White()), 1.5f);
    EXPECT_EQ(c->checkData->gridSize, Vector2(3, 3));
    std::vector<Vector2> expected = {
        {-0.03f, -0.02f}, {0.03f, -0.02f}, {-0.03f, 0.01f}, {0.0f, 0.01f}, {0.03f, 0.01f}};
    EXPECT_EQ(c->checkData->checkPoints, expected);

    // ARGB32 keeps alpha in the first byte of each pixel.
    std::vector<uint8_t> raw = {255, 0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 200, 0, 0, 0};
    auto* argb = world->Create<Texture2D>(2, 2, TextureFormat::ARGB32, false);
    ASSERT_TRUE(argb->LoadRawTextureData(raw));
    c->SetDataByTexture(argb, SolidTexture(4, 4, Color::White()), 1);
    expected = {{-0.01f, -0.01f}, {0.0f, 0.0f}};
    EXPECT_EQ(c->checkData->checkPoints, expected);

    // Transparent everywhere: no points, and progress 0 / 0.
    Texture2D* clear = SolidTexture(4, 4, Color(1, 1, 1, 0));
    c->SetDataByTexture(clear, SolidTexture(4, 4, Color::White()), 1);
    EXPECT_TRUE(c->checkData->checkPoints.empty());
    EXPECT_TRUE(std::isnan(c->Progress()));

    // Unusable input is refused with a message and keeps the data.
    auto* previous = c->checkData.Get();
    c->SetDataByTexture(world->Create<Texture2D>(4, 4, TextureFormat::RGB24, false), SolidTexture(4, 4, {}),
                        1);
    c->SetDataByTexture(Opaque(4, 4), SolidTexture(3, 3, Color::White()), 1);
    EXPECT_EQ(c->checkData.Get(), previous);
    EXPECT_EQ(log.Count(LogType::Error, "PainterProgressChecker.SetDataByTexture"), 2);
}

TEST_F(PaintCheckerTest, ANonSquareBrushGivesWholeStepsAndHalfSizesOfItsOwn) {
    PainterProgressChecker* c = Progress(4);
    Texture2D* brush = SolidTexture(11, 8, Color::White());
    c->GetComponent<shell::Painter>()->penMat->SetMainTexture(brush);
    c->SetDataByTexture(Opaque(5, 3), brush, 1);
    EXPECT_EQ(c->checkData->gridSize, Vector2(2, 2)); // whole parts of 2.75 and 2
    std::vector<Vector2> expected = {{-0.02f, -0.01f}, {0, -0.01f}, {0.02f, -0.01f},
                                     {-0.02f, 0.01f},  {0, 0.01f},  {0.02f, 0.01f}};
    EXPECT_EQ(c->checkData->checkPoints, expected);
    EXPECT_FLOAT_EQ(c->LerpSize().x, 0.055f);
    EXPECT_FLOAT_EQ(c->LerpSize().y, 0.04f);
}

TEST_F(PaintCheckerTest, ClickDrawCoversWithinTheRadiusAndReverses) {
    PainterProgressChecker* c = Progress(200); // half-size 1, radius 0.75
    auto* data = world->Create<shell::PainterCheckData>();
    data->checkPoints = {{0, 0}, {0.75f, 0}, {0, -0.749f}, {1, 1}};
    c->checkData = data;
    c->Reset();
    c->ClickDraw(Screen(128, 128), camera); // local (0, 0)
    // (0.75, 0) is exactly R away and stays.
    std::vector<Vector2> left = {{0.75f, 0}, {1, 1}};
    EXPECT_EQ(c->CheckPoints(), left);
    EXPECT_FLOAT_EQ(c->Progress(), 0.5f);
    EXPECT_TRUE(c->CheckPosValid(Screen(128, 128), camera, true));
    EXPECT_FALSE(c->CheckPosValid(Screen(128, 128), camera));
    c->ClickDraw(Screen(128, 128), camera, true);
    EXPECT_EQ(c->Progress(), 0.0f);
    EXPECT_TRUE(c->RemovePoints().empty());
    // The own copy leaves the data untouched, and Reset restores it.
    EXPECT_EQ(data->checkPoints.size(), 4u);
}

TEST_F(PaintCheckerTest, StrokesCoverFromTheSecondPointAndCannotBeReversed) {
    PainterProgressChecker* c = Progress(40);
    auto* data = world->Create<shell::PainterCheckData>();
    for (int i = 0; i <= 10; ++i)
        data->checkPoints.push_back({float(i) * 0.1f, 0});
    c->checkData = data;
    c->Reset();
    c->Drawing(Screen(128, 128), camera);
    EXPECT_EQ(c->Progress(), 0.0f);       // the first point covers nothing
    c->Drawing(Screen(178, 128), camera); // local x 0 .. 0.5, samples every 0.2
    // Samples at 0, 0.2, 0.4 with radius 0.15 take 0, 0.1, 0.2, 0.3, 0.4, 0.5.
    EXPECT_EQ(c->CheckPoints().size(), 5u);
    c->ClickDraw(Screen(138, 128), camera, true); // nothing of a stroke comes back
    EXPECT_EQ(c->CheckPoints().size(), 5u);
    c->EndDraw();
    c->Drawing(Screen(228, 128), camera); // a new stroke: its first point covers nothing
    EXPECT_EQ(c->CheckPoints().size(), 5u);
    c->Reset(); // the own copy comes back in full
    EXPECT_EQ(c->CheckPoints().size(), 11u);
}

TEST_F(PaintCheckerTest, EachStrokeSegmentStartsAtThePreviousPoint) {
    PainterProgressChecker* c = Progress(40); // step 0.2, radius 0.15
    auto* data = world->Create<shell::PainterCheckData>();
    data->checkPoints = {{0.5f, 0.2f}, {0.25f, 0.25f}};
    c->checkData = data;
    c->Reset();
    c->Drawing(Screen(128, 128), camera); // (0, 0)
    c->Drawing(Screen(178, 128), camera); // (0.5, 0)
    c->Drawing(Screen(178, 78), camera);  // (0.5, 0.5): covers up from (0.5, 0), not the diagonal
    std::vector<Vector2> left = {{0.25f, 0.25f}};
    EXPECT_EQ(c->CheckPoints(), left);
}

TEST_F(PaintCheckerTest, StrokesStepByTheSmallerHalfSize) {
    PainterProgressChecker* c = Progress(4);
    c->GetComponent<shell::Painter>()->penMat->SetMainTexture(SolidTexture(40, 20, Color::White()));
    auto* data = world->Create<shell::PainterCheckData>();
    data->checkPoints = {{0.1f, 0.07f}, {0.05f, 0.1f}}; // step 0.1, radius 0.75 x 0.1 = 0.075
    c->checkData = data;
    c->Reset();
    c->Drawing(Screen(128, 128), camera);
    c->Drawing(Screen(148, 128), camera);        // (0, 0) to (0.2, 0)
    std::vector<Vector2> left = {{0.05f, 0.1f}}; // 0.11 from the samples at 0 and 0.1
    EXPECT_EQ(c->CheckPoints(), left);
}

TEST_F(PaintCheckerTest, TheCompleteCheckerScalesThePainterBrush) {
    GameObject* go = GameObject::Create("rt painter");
    auto* painter = go->AddComponent<shell::RenderTexturePainter>();
    painter->penTex = SolidTexture(40, 20, Color::White());
    painter->brushScale = 2;
    auto* c = go->AddComponent<PaintCompleteChecker>();
    Frame();
    EXPECT_FLOAT_EQ(c->LerpSize().x, 0.4f);
    EXPECT_FLOAT_EQ(c->LerpSize().y, 0.2f);
}

// A brush scaled down to nothing (a script's brushScale of 1e-9) leaves a sampling step too small
// to walk a stroke with: the stroke still ends.
TEST_F(PaintCheckerTest, ATinyBrushStillEndsTheStroke) {
    PainterProgressChecker* c = Progress(40);
    c->GetComponent<shell::Painter>()->brushScale = 1e-9f;
    auto* data = world->Create<shell::PainterCheckData>();
    data->checkPoints = {{0, 0}, {0.3f, 0}};
    c->checkData = data;
    c->Reset();
    c->Drawing(Screen(128, 128), camera);
    c->Drawing(Screen(228, 128), camera);
    EXPECT_EQ(c->CheckPoints().size(), 1u); // 0 is taken; 0.3 lies beyond the tiny radius of any sample
}

TEST_F(PaintCheckerTest, WithoutCanResetDataPaintingConsumesTheCheckData) {
    GameObject* go = GameObject::Create("rt painter");
    auto* painter = go->AddComponent<shell::RenderTexturePainter>();
    painter->penTex = SolidTexture(40, 40, Color::White());
    auto* c = go->AddComponent<PaintCompleteChecker>();
    Frame();
    EXPECT_FALSE(c->canResetData);
    EXPECT_EQ(c->GetPainter(), painter);
    auto* data = world->Create<shell::ScribbleCheckData>();
    data->checkPoints = {{-1, 0}, {-0.9f, 0}, {1, 0}, {0.9f, 0}};
    c->checkData = data;
    c->Reset();
    c->ClickDraw(Screen(28, 128), camera);   // local (-1, 0)
    EXPECT_EQ(data->checkPoints.size(), 2u); // the record's own list shrinks
    EXPECT_FLOAT_EQ(c->Progress(), 0.5f);
    c->Reset();
    EXPECT_EQ(c->TotalCount(), 2);
    EXPECT_EQ(c->Progress(), 0.0f);
    // Reset forgets what ClickDraw covered: a reversed stamp there brings nothing back.
    EXPECT_TRUE(c->RemovePoints().empty());
    c->ClickDraw(Screen(28, 128), camera, true);
    EXPECT_EQ(data->checkPoints.size(), 2u);
}

} // namespace
} // namespace shelltest
