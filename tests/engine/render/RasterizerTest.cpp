// Coverage rules of the rasterizer, checked pixel by pixel through immediate-mode drawing: the
// top-left fill rule on shared edges, exact rectangle coverage, culling, depth, near-plane
// clipping, lines and the scissor.
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "tests/engine/render/RenderFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace shelltest {
namespace {

class RasterizerTest : public RenderTest {
protected:
    // Adds 10 to red wherever it draws, so double coverage shows as 20.
    Material* Counting() {
        Material* m = MakeMaterial("Unlit/VertexColor");
        m->SetInt("_BlendSrc", 1);
        m->SetInt("_BlendDst", 1);
        return m;
    }
    void Triangle(Vector3 a, Vector3 b, Vector3 c) {
        GL::Begin(GL::TRIANGLES);
        GL::Vertex(a);
        GL::Vertex(b);
        GL::Vertex(c);
        GL::End();
    }
    static int CountRed(const std::vector<uint32_t>& pixels, uint32_t red) {
        int n = 0;
        for (uint32_t p : pixels)
            n += (p & 0xFF) == red;
        return n;
    }
};

TEST_F(RasterizerTest, TrianglesSharingEdgesCoverEachPixelOnce) {
    RenderTexture* rt = MakeTarget(64, 64);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 64, 0, 64);
    Counting()->SetPass(0);
    GL::Color(Color(10 / 255.0f, 0, 0, 0));
    // A fan around a pixel centre, so that inner edges pass exactly through pixel centres, with
    // horizontal, vertical and diagonal spokes; outer points avoid pixel centres.
    const Vector3 centre(32.5f, 32.5f, 0);
    const int spokes = 12;
    std::vector<Vector3> rim;
    for (int i = 0; i < spokes; ++i) {
        float a = float(i) * 2.0f * Mathf::PI / float(spokes);
        rim.emplace_back(32.5f + 27.3f * std::cos(a), 32.5f + 27.3f * std::sin(a), 0.0f);
    }
    for (int i = 0; i < spokes; ++i)
        Triangle(centre, rim[size_t(i)], rim[size_t((i + 1) % spokes)]);
    // Two triangles of an axis-aligned square sharing its diagonal, edges on pixel centres.
    Triangle({4.5f, 4.5f, 0}, {12.5f, 4.5f, 0}, {12.5f, 12.5f, 0});
    Triangle({4.5f, 4.5f, 0}, {12.5f, 12.5f, 0}, {4.5f, 12.5f, 0});

    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(CountRed(pixels, 20), 0);
    // Covered: the pixel centres inside the rim polygon, plus the square's 8 x 8 centres (its left
    // and top edges are included, right and bottom excluded).
    int inside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
            bool in = true;
            for (int i = 0; i < spokes; ++i) {
                Vector3 a = rim[size_t(i)], b = rim[size_t((i + 1) % spokes)];
                in &= Vector2::Cross(Vector2(b.x - a.x, b.y - a.y), Vector2(p.x - a.x, p.y - a.y)) > 0;
            }
            inside += in;
        }
    EXPECT_EQ(CountRed(pixels, 10), inside + 64);
    EXPECT_EQ(At(pixels, 64, 4, 5).r, 10);
    EXPECT_EQ(At(pixels, 64, 11, 12).r, 10);
    EXPECT_EQ(At(pixels, 64, 12, 8).r, 0);
    EXPECT_EQ(At(pixels, 64, 8, 4).r, 0);
}

TEST_F(RasterizerTest, RectangleOnPixelEdgesCoversExactlyItsPixels) {
    RenderTexture* rt = MakeTarget(16, 16);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 16, 0, 16);
    Counting()->SetPass(0);
    GL::Color(Color(10 / 255.0f, 0, 0, 0));
    GL::Begin(GL::QUADS);
    GL::Vertex3(2, 3, 0);
    GL::Vertex3(6, 3, 0);
    GL::Vertex3(6, 8, 0);
    GL::Vertex3(2, 8, 0);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(rt);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(At(pixels, 16, x, y).r, (x >= 2 && x < 6 && y >= 3 && y < 8) ? 10 : 0) << x << "," << y;
}

TEST_F(RasterizerTest, CullModeAndInvertedCullingFollowTheScreenWinding) {
    struct Case {
        int cullMode;
        bool invert;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    const Case cases[] = {
        {0, false, true, true}, {1, false, false, true}, {2, false, true, false},
        {2, true, false, true}, {1, true, true, false},  {0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cull " + std::to_string(c.cullMode) + (c.invert ? " inverted" : ""));
        RenderTexture* rt = MakeTarget(8, 8);
        RenderTexture::SetActive(rt);
        GL::LoadPixelMatrix(0, 8, 0, 8);
        Material* m = Counting();
        m->SetInt("_CullMode", c.cullMode);
        m->SetPass(0);
        GL::SetInvertCulling(c.invert);
        GL::Color(Color(10 / 255.0f, 0, 0, 0));
        Triangle({0, 0, 0}, {0, 4, 0}, {4, 0, 0}); // clockwise with y up, lower left
        Triangle({4, 4, 0}, {8, 4, 0}, {4, 8, 0}); // counter-clockwise, upper right
        GL::SetInvertCulling(false);
        std::vector<uint32_t> pixels = ReadBack(rt);
        EXPECT_EQ(At(pixels, 8, 1, 1).r, c.clockwiseDrawn ? 10 : 0);
        EXPECT_EQ(At(pixels, 8, 5, 5).r, c.counterClockwiseDrawn ? 10 : 0);
    }
}

TEST_F(RasterizerTest, DepthTestKeepsTheNearerSurfaceInEitherOrder) {
    for (bool nearFirst : {true, false}) {
        RenderTexture* rt = MakeTarget(8, 8, 24);
        RenderTexture::SetActive(rt);
        GL::Clear(true, true, Color::Black());
        GL::LoadPixelMatrix(0, 8, 0, 8);
        Material* m = MakeMaterial("Unlit/VertexColor");
        m->SetInt("_BlendSrc", 1);
        m->SetInt("_BlendDst", 0);
        m->SetInt("_ZWrite", 1);
        m->SetPass(0);
        auto quad = [&](float z, Color color, float x0) {
            GL::Color(color);
            GL::Begin(GL::QUADS);
            GL::Vertex3(x0, 0, z);
            GL::Vertex3(x0 + 6, 0, z);
            GL::Vertex3(x0 + 6, 8, z);
            GL::Vertex3(x0, 8, z);
            GL::End();
        };
        // With this projection a larger z is nearer.
        if (nearFirst) {
            quad(0.5f, Color::Green(), 0);
            quad(-0.5f, Color::Red(), 2);
        } else {
            quad(-0.5f, Color::Red(), 2);
            quad(0.5f, Color::Green(), 0);
        }
        std::vector<uint32_t> pixels = ReadBack(rt);
        EXPECT_EQ(At(pixels, 8, 4, 4), Color32(0, 255, 0, 255)) << nearFirst;
        EXPECT_EQ(At(pixels, 8, 7, 4), Color32(255, 0, 0, 255)) << nearFirst;
        EXPECT_EQ(At(pixels, 8, 1, 4), Color32(0, 255, 0, 255)) << nearFirst;
    }
}

TEST_F(RasterizerTest, TrianglesCrossingTheNearPlaneAreClipped) {
    RenderTexture* rt = MakeTarget(32, 32);
    RenderTexture::SetActive(rt);
    GL::LoadProjectionMatrix(Matrix4x4::Perspective(90, 1, 0.5f, 100));
    GL::LoadIdentity();
    Counting()->SetPass(0);
    GL::Color(Color(10 / 255.0f, 0, 0, 0));
    // A floor strip below the eye running from behind the camera to far in front.
    Triangle({-0.5f, -1, 5}, {0.5f, -1, -40}, {-0.5f, -1, -40});
    Triangle({-0.5f, -1, 5}, {0.5f, -1, 5}, {0.5f, -1, -40});
    // Wholly behind the camera: nothing.
    Triangle({-1, 1, 2}, {1, 1, 2}, {0, 2, 3});
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(CountRed(pixels, 20), 0);
    // The strip meets the near plane below the view; at the bottom row (depth 1) it spans the
    // middle half and narrows towards the horizon; nothing above the horizon.
    EXPECT_EQ(At(pixels, 32, 16, 0).r, 10);
    EXPECT_EQ(At(pixels, 32, 0, 0).r, 0);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(At(pixels, 32, x, 20).r, 0);
    int bottomRow = 0, upperRow = 0;
    for (int x = 0; x < 32; ++x) {
        bottomRow += At(pixels, 32, x, 2).r == 10;
        upperRow += At(pixels, 32, x, 14).r == 10;
    }
    EXPECT_GT(bottomRow, upperRow);
    EXPECT_GT(upperRow, 0);
}

TEST_F(RasterizerTest, NonFiniteInputDrawsNothing) {
    RenderTexture* rt = MakeTarget(8, 8);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 8, 0, 8);
    Material* m = MakeMaterial("UI/Default");
    m->SetPass(0);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    GL::Color(Color(nan, 1, 1, 1));
    GL::TexCoord2(nan, inf);
    Triangle({0, 0, 0}, {0, 8, 0}, {8, 0, 0}); // NaN colour and uv: drawn, read as 0 / clamped
    Triangle({nan, 0, 0}, {0, 8, 0}, {8, 0, 0});
    Triangle({inf, 0, 0}, {0, 8, 0}, {8, 8, 0});
    GL::Begin(GL::LINES);
    GL::Vertex3(nan, 1, 0);
    GL::Vertex3(4, 1, 0);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(At(pixels, 8, 1, 1).g, 255);
    EXPECT_EQ(At(pixels, 8, 7, 7), Color32(0, 0, 0, 0));
}

TEST_F(RasterizerTest, LinesAreOnePixelWide) {
    RenderTexture* rt = MakeTarget(32, 32);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 32, 0, 32);
    Counting()->SetPass(0);
    GL::Color(Color(10 / 255.0f, 0, 0, 0));
    GL::Begin(GL::LINES);
    GL::Vertex3(4, 10.5f, 0);
    GL::Vertex3(20, 10.5f, 0);
    GL::Vertex3(25.5f, 2, 0);
    GL::Vertex3(25.5f, 30, 0);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(CountRed(pixels, 10), 16 + 28);
    for (int x = 4; x < 20; ++x)
        EXPECT_EQ(At(pixels, 32, x, 10).r, 10);
    for (int y = 2; y < 30; ++y)
        EXPECT_EQ(At(pixels, 32, 25, y).r, 10);
}

TEST_F(RasterizerTest, ScissorLimitsDrawing) {
    RenderTexture* rt = MakeTarget(16, 16);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 16, 0, 16);
    GraphicsDevice::Current().SetScissor(PixelRect{4, 5, 3, 2});
    Counting()->SetPass(0);
    GL::Color(Color(10 / 255.0f, 0, 0, 0));
    Triangle({0, 0, 0}, {0, 40, 0}, {40, 0, 0});
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(CountRed(pixels, 10), 6);
    EXPECT_EQ(At(pixels, 16, 6, 6).r, 10);
}

TEST_F(RasterizerTest, TextureCoordinatesArePerspectiveCorrect) {
    // A floor from z = -1 to z = -9 below the eye, red on its near half of v and blue on its far
    // half: the colour changes where the floor's middle (z = -5) projects, not half-way up.
    RenderTexture* rt = MakeTarget(32, 32);
    RenderTexture::SetActive(rt);
    Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 0.5f, 100);
    GL::LoadProjectionMatrix(projection);
    GL::LoadIdentity();
    auto* texture = world->Create<Texture2D>(1, 2, TextureFormat::RGBA32, false);
    texture->SetPixel(0, 0, Color::Red());
    texture->SetPixel(0, 1, Color::Blue());
    texture->Apply();
    texture->filterMode = FilterMode::Point;
    texture->wrapMode = TextureWrapMode::Clamp;
    Material* m = MakeMaterial("Unlit/Texture");
    m->SetMainTexture(texture);
    m->SetInt("_CullMode", 0);
    m->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::TexCoord2(0, 0), GL::Vertex3(-1, -1, -1);
    GL::TexCoord2(1, 0), GL::Vertex3(1, -1, -1);
    GL::TexCoord2(1, 1), GL::Vertex3(1, -1, -9);
    GL::TexCoord2(0, 1), GL::Vertex3(-1, -1, -9);
    GL::End();
    std::vector<uint32_t> pixels = ReadBack(rt);
    float middle = (projection.MultiplyPoint({0, -1, -5}).y + 1) * 16; // window y of the middle
    int below = int(std::floor(middle - 0.5f)), above = below + 1;
    EXPECT_EQ(At(pixels, 32, 16, below), Color32(255, 0, 0, 255)) << middle;
    EXPECT_EQ(At(pixels, 32, 16, above), Color32(0, 0, 255, 255)) << middle;
    // The near half covers most of the screen: half-way between the edges on screen is still red.
    float nearY = (projection.MultiplyPoint({0, -1, -1}).y + 1) * 16,
          farY = (projection.MultiplyPoint({0, -1, -9}).y + 1) * 16;
    EXPECT_GT(middle, (nearY + farY) / 2 + 2);
}

TEST_F(RasterizerTest, MinifiedTexturesSampleTheirMipLevels) {
    for (bool mips : {true, false}) {
        // 56 = 8 x 7: every target pixel centre falls on a texel centre.
        auto* fine = world->Create<Texture2D>(56, 56, TextureFormat::RGBA32, mips);
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 56; ++x)
                fine->SetPixel(x, y, (x + y) % 2 ? Color::White() : Color::Black());
        fine->Apply();
        fine->filterMode = FilterMode::Trilinear;
        RenderTexture* rt = MakeTarget(8, 8);
        RenderTexture::SetActive(rt);
        GL::LoadPixelMatrix(0, 8, 0, 8);
        Graphics::DrawTexture(Rect(0, 0, 8, 8), fine, MakeMaterial("Hidden/BlitCopy"));
        std::vector<uint32_t> pixels = ReadBack(rt);
        int grey = 0;
        for (uint32_t p : pixels)
            grey += std::abs(int(p & 0xFF) - 128) <= 2;
        // With mip levels every pixel is the average; without, the pixels alias to the texels.
        EXPECT_EQ(grey, mips ? 64 : 0) << mips;
    }
}

} // namespace
} // namespace shelltest
