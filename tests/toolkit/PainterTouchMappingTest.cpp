// Locating touches on a canvas that is not square: the sprite canvas centres W x H pixels on the
// object's origin at 100 pixels a unit, the UI canvas puts the pivot (x of the width, y of the height)
// at the origin at one pixel a unit; a stamp lands on the pixel (u W, H - v H).
#include "engine/ui/RectTransform.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintShaders.h"

#include <gtest/gtest.h>

using namespace engine;
using shell::Painter;

namespace shelltest {
namespace {

class PainterTouchMappingTest : public PaintTest {
protected:
    // A 256 x 128 line painter with a 2 x 2 red brush.
    Painter* Wide(bool ui) {
        Painter* p = MakePainter(Painter::PaintType::DrawLine, SolidTexture(2, 2, Color::White()),
                                 shell::PaintShader::Canvas);
        p->m_renderTexWidth = 256;
        p->m_renderTexHeight = 128;
        p->m_penColor = Color::Red();
        if (ui) {
            p->gameObject().AddComponent<RectTransform>()->SetPivot({0.25f, 0.75f});
            p->m_isUGUI = true;
        }
        p->Init();
        return p;
    }
    // The one painted 2 x 2 block's top-left pixel, or (-1, -1).
    Vector2 Stamped(Painter* p) {
        std::vector<uint32_t> pixels = Pixels(p->RenderTexture());
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                if (TopLeft(pixels, 256, 128, x, y).a != 0)
                    return {float(x), float(y)};
        return {-1, -1};
    }
};

TEST_F(PainterTouchMappingTest, EachCanvasKindPlacesItsOriginAndScalesWidthAndHeightApart) {
    const struct {
        bool ui;
        Vector3 local;
        Vector2 pixel; // top-left of the 2 x 2 stamp centred on (u W, H - v H)
    } cases[] = {
        {false, {0, 0, 0}, {127, 63}},        // sprite canvas: UV (0.5, 0.5)
        {false, {0.5f, 0.25f, 0}, {177, 38}}, // u = 178 / 256, v = 89 / 128
        {false, {-1.2f, -0.6f, 0}, {7, 123}}, // u = 8 / 256, v = 4 / 128
        {true, {0, 0, 0}, {63, 31}},          // UI canvas, pivot (0.25, 0.75): UV (0.25, 0.75)
        {true, {100, -64, 0}, {163, 95}},     // UV (164 / 256, 32 / 128)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ui ? "ui " : "sprite ") << c.local.x);
        Painter* p = Wide(c.ui);
        p->ClickDraw(c.local, camera, nullptr, 1, nullptr, nullptr, true);
        EXPECT_EQ(Stamped(p), c.pixel);
        p->gameObject().SetActive(false);
    }
}

} // namespace
} // namespace shelltest
