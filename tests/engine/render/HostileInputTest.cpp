// Rectangles from scripts that sit at the ends of the int range: every check is made without
// overflow, so none of them reads or writes outside a texture or a render target.
#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

#include <climits>
#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

class HostileRectTest : public RenderTest {};

TEST_F(HostileRectTest, BlocksAtTheEndsOfTheIntRangeAreOutside) {
    Texture2D t(4, 4, TextureFormat::RGBA32, false);
    t.SetPixels(std::vector<Color>(16, Color::Red()));
    struct Case {
        int x, y, w, h;
    } cases[] = {
        {INT_MAX, 0, 2, 2}, {INT_MAX - 1, 0, 2, 2}, {0, INT_MAX, 2, 2}, {2, 2, INT_MAX, 1},
        {1, 1, 1, INT_MAX}, {INT_MIN, 0, 2, 2},     {0, 0, -1, 2},      {3, 3, 2, 2},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_TRUE(t.GetPixels(c.x, c.y, c.w, c.h).empty()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        t.SetPixels(c.x, c.y, c.w, c.h, std::vector<Color>(4, Color::Blue()));
        EXPECT_EQ(log.Count(LogType::Error, "the block lies outside the texture"), 2) << c.x << "," << c.y;
    }
    EXPECT_EQ(t.GetPixels(), std::vector<Color>(16, Color::Red()));
    EXPECT_EQ(t.GetPixels(0, 0, 4, 4).size(), 16u); // the whole texture is inside
}

TEST_F(HostileRectTest, ReadPixelsWithFarAwayRectanglesCopiesOnlyWhatOverlaps) {
    RenderTexture* rt = MakeTarget(8, 8);
    RenderTexture::SetActive(rt);
    GL::Clear(true, true, Color::Green());
    Texture2D t(4, 4, TextureFormat::RGBA32, false);
    struct Case {
        Rect source;
        int destX, destY;
    } cases[] = {
        {Rect(0, 0, 4, 4), INT_MIN, 0},       {Rect(0, 0, 4, 4), 0, INT_MIN},
        {Rect(0, 0, 4, 4), INT_MAX, INT_MAX}, {Rect(2147483520.0f, 0, 4, 4), 0, 0},
        {Rect(-1e30f, 0, 2e30f, 4), 0, 0},
    };
    for (const Case& c : cases) {
        log.Clear();
        t.ReadPixels(c.source, c.destX, c.destY);
        EXPECT_EQ(log.Count(LogType::Error, "out of bounds"), 1) << c.source.x << " " << c.destX;
    }
    EXPECT_EQ(t.GetPixels32(), std::vector<Color32>(16, Color32(0, 0, 0, 0))); // none of them overlapped
    // A huge source shifted left and down: the target's pixels 2..5 land in the whole texture.
    t.ReadPixels(Rect(0, 0, 1e30f, 1e30f), -2, -2);
    EXPECT_EQ(t.GetPixels32(), std::vector<Color32>(16, Color32(0, 255, 0, 255)));
    RenderTexture::SetActive(nullptr);
}

} // namespace
} // namespace shelltest
