// Vector segments: pens whose overdraw changes nothing draw the segment's outline, which covers
// every pixel the strip and quad cover and only a few more (the hairline notches beside the quad's
// corners); translucent pens keep the strip, whose overlaps show.
#include "engine/render/GL.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/StrokeDrawing.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace engine;
namespace PaintShader = shell::PaintShader;

namespace shelltest {
namespace {

class PaintVectorSegmentTest : public PaintTest {
protected:
    // A line pen (alpha blend, the pen colour's alpha counts) with an opaque white brush.
    Material* LinePen() {
        Material* pen = MakeMaterial(PaintShader::Pen, SolidTexture(8, 8, Color::White()));
        shell::SetPenBlend(*pen, 5, 10, 1);
        return pen;
    }
    // A new w x h canvas, cleared to transparent black, with what draw paints into it under the
    // painters' top-left pixel projection.
    std::vector<uint32_t> Paint(int w, int h, Material* pen, const std::function<void()>& draw) {
        auto* rt = world->Create<RenderTexture>(w, h, 0, RenderTextureFormat::ARGB32);
        shell::ClearTarget(*rt, Color(0, 0, 0, 0));
        GL::PushMatrix();
        GL::LoadPixelMatrix(0, float(w), float(h), 0);
        RenderTexture::SetActive(rt);
        pen->SetPass(0);
        draw();
        RenderTexture::SetActive(nullptr);
        GL::PopMatrix();
        return Pixels(rt);
    }
};

// The outline against the strip and quad, pixel by pixel, for segments in several directions
// (axis-aligned and 45 degrees among them), of lengths from below a pixel to far beyond the radius,
// with ends near and past the canvas edges, on square and oblong canvases. The outline adds at most
// four pixels (over this table; most segments none or one): the centres that fall in the hairline
// notches beside the quad's corners, under a sixth of a pixel deep, or in the 1/16-pixel wedge a
// grid point astride a rounding tie adds.
TEST_F(PaintVectorSegmentTest, OutlineCoversTheStripAndAlmostNothingMore) {
    Material* pen = LinePen();
    const float r = 32;
    const float directions[] = {0, 90, 45, 30, 200, 333};
    const float lengths[] = {0.4f, r / 10, r - 1, r, r + 1, 150};
    struct Canvas {
        int w, h;
        Vector2 start; // the segment's first point
    };
    const Canvas canvases[] = {
        {512, 512, {200.3f, 180.7f}}, {300, 200, {8.5f, 190.25f}}, {300, 200, {290, 12}}};
    for (const Canvas& canvas : canvases)
        for (float degrees : directions)
            for (float length : lengths) {
                const float a = degrees * 3.14159265f / 180;
                const Vector3 p(canvas.start.x, canvas.start.y, 0);
                const Vector3 c = p + Vector3(std::cos(a), std::sin(a), 0) * length;
                SCOPED_TRACE(std::to_string(canvas.w) + "x" + std::to_string(canvas.h) + " from (" +
                             std::to_string(p.x) + ", " + std::to_string(p.y) + ") at " +
                             std::to_string(degrees) + " deg, length " + std::to_string(length));
                const float extent = float(std::max(canvas.w, canvas.h));
                std::vector<uint32_t> strip =
                    Paint(canvas.w, canvas.h, pen, [&] { shell::DrawVectorStrip(p, c, r, Color::Red()); });
                std::vector<uint32_t> outline = Paint(canvas.w, canvas.h, pen, [&] {
                    EXPECT_TRUE(shell::DrawVectorOutline(p, c, r, extent, Color::Red()));
                });
                int missing = 0, extra = 0, covered = 0;
                for (size_t i = 0; i < strip.size(); ++i) {
                    const bool s = strip[i] != 0, o = outline[i] != 0;
                    missing += s && !o;
                    extra += o && !s;
                    covered += s;
                }
                EXPECT_GT(covered, 750); // at least the quarter of a disc of radius 32 in a corner
                EXPECT_EQ(missing, 0);
                EXPECT_LE(extra, 4);
            }
}

// Which form DrawVectorSegment takes: the outline for a pen whose overdraw changes nothing, the
// strip for a translucent one, whose overlapping pieces blend twice where they overlap.
TEST_F(PaintVectorSegmentTest, OpaquePensDrawTheOutlineTranslucentOnesTheStrip) {
    Texture2D* brush = SolidTexture(64, 64, Color::White()); // radius 32
    // A segment of the table above whose outline holds four pixels more than its strip.
    const Vector3 p(200.3f, 180.7f, 0);
    const Vector3 c =
        p + Vector3(std::cos(200 * 3.14159265f / 180), std::sin(200 * 3.14159265f / 180), 0) * 150;
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE("pen alpha " + std::to_string(alpha));
        Material* pen = LinePen();
        const Color color(0.2f, 0.5f, 0.9f, alpha);
        pen->SetColor(color); // what the painters do before each step
        shell::StrokePen stroke;
        stroke.material = pen;
        stroke.brush = brush;
        shell::StrokeState state;
        std::vector<uint32_t> segment = Paint(512, 512, pen, [&] {
            shell::DrawVectorSegment(state, stroke, color, {512, 512}, p, c);
        });
        std::vector<uint32_t> outline =
            Paint(512, 512, pen, [&] { shell::DrawVectorOutline(p, c, 32, 512, color); });
        std::vector<uint32_t> strip = Paint(512, 512, pen, [&] { shell::DrawVectorStrip(p, c, 32, color); });
        EXPECT_EQ(segment, alpha == 1 ? outline : strip);
        EXPECT_NE(outline, strip);
        if (alpha == 1)
            continue;
        // Blended over transparent black, a pixel covered once has alpha 0.25, twice 0.375 and so on
        // towards 0.5: the strip shows all of them, the outline (each pixel once) only the first.
        std::map<uint32_t, int> stripAlphas, outlineAlphas;
        for (size_t i = 0; i < strip.size(); ++i) {
            stripAlphas[strip[i] >> 24] += 1;
            outlineAlphas[outline[i] >> 24] += 1;
        }
        EXPECT_GT(stripAlphas[64], 0);
        EXPECT_GT(stripAlphas[96], 0);
        EXPECT_GT(stripAlphas[128], 1000);
        EXPECT_EQ(outlineAlphas.size(), 2u); // untouched and 64
        EXPECT_GT(outlineAlphas[64], 2000);
    }
}

} // namespace
} // namespace shelltest
