// The draw pipeline's primitive assembly: indexed triangles that share corners draw as the same
// triangles drawn apart, whether a corner is inside, clipped or not finite; and successive draws
// follow their own object, view and projection matrices.
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ShaderRegistry.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace shelltest {
namespace {

class DrawPipelineTest : public RenderTest {
protected:
    static constexpr int kSize = 16;

    void Begin(RenderTexture* rt, Material* m) {
        RenderTexture::SetActive(rt);
        GL::Clear(true, true, Color(0, 0, 0, 0));
        GL::LoadPixelMatrix(0, kSize, 0, kSize);
        m->SetPass(0);
    }
    static int Painted(const std::vector<uint32_t>& pixels) {
        int n = 0;
        for (uint32_t p : pixels)
            n += p != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(DrawPipelineTest, IndexedTrianglesDrawAsTheirCornersWouldApart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 positions[] = {
        {2, 2, 0},    {14, 3, 0}, {8, 14, 0}, // inside
        {1e6f, 8, 0},                         // beyond the guard band on the right
        {8, 8, 5},                            // in front of the near plane
        {nan, 4, 0},                          // not finite
        {-3, 9, 0},                           // off the target, within the guard band
    };
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},         {1, 1, 0, 1},
                            {0, 1, 1, 1}, {1, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    // Each inside corner is shared with clipped, dropped and off-target triangles, before and after.
    const int indices[] = {1, 3, 2, 0, 1, 2, 0, 2, 4, 0, 5, 1, 2, 6, 0, 6, 2, 4, 1, 0, 6};
    const int count = int(std::size(indices));
    Material* m = MakeMaterial(BuiltinShader::UIDefault);
    RenderTexture* together = MakeTarget(kSize, kSize);
    RenderTexture* apart = MakeTarget(kSize, kSize);
    GraphicsDevice& device = GraphicsDevice::Current();

    Begin(together, m);
    GeometryView shared;
    shared.positions = positions;
    shared.colors = colors;
    shared.vertexCount = int(std::size(positions));
    shared.indices = indices;
    shared.indexCount = count;
    ASSERT_TRUE(device.Draw(shared, Matrix4x4::Identity(), *m));
    const std::vector<uint32_t> one = ReadBack(together);

    Begin(apart, m);
    for (int t = 0; t < count; t += 3) {
        Vector3 p[3];
        Color c[3];
        for (int k = 0; k < 3; ++k)
            p[k] = positions[indices[t + k]], c[k] = colors[indices[t + k]];
        GeometryView own;
        own.positions = p;
        own.colors = c;
        own.vertexCount = 3;
        ASSERT_TRUE(device.Draw(own, Matrix4x4::Identity(), *m));
    }
    const std::vector<uint32_t> each = ReadBack(apart);
    RenderTexture::SetActive(nullptr);

    EXPECT_GT(Painted(one), kSize * kSize / 2); // the clipped triangles reach the right edge
    EXPECT_EQ(one, each);
}

TEST_F(DrawPipelineTest, SuccessiveDrawsFollowTheirOwnMatrices) {
    // A 2 x 2 white square at the origin, placed by its object matrix.
    const Vector3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    GeometryView g;
    g.positions = square;
    g.vertexCount = 6;
    Material* m = MakeMaterial(BuiltinShader::UIDefault);
    RenderTexture* rt = MakeTarget(kSize, kSize);
    GraphicsDevice& device = GraphicsDevice::Current();
    Begin(rt, m);
    const Matrix4x4 left = Matrix4x4::Translate({2, 2, 0}), right = Matrix4x4::Translate({10, 2, 0});
    device.Draw(g, left, *m);
    device.Draw(g, right, *m);
    device.Draw(g, right, *m);
    // The same object matrix under a projection twice as wide: the square lands at half the place.
    GL::LoadPixelMatrix(0, 2 * kSize, 0, 2 * kSize);
    m->SetPass(0);
    device.Draw(g, right, *m);
    const std::vector<uint32_t> pixels = ReadBack(rt);
    RenderTexture::SetActive(nullptr);

    const Color32 white(255, 255, 255, 255), clear(0, 0, 0, 0);
    EXPECT_EQ(At(pixels, kSize, 2, 2), white);
    EXPECT_EQ(At(pixels, kSize, 11, 3), white);
    EXPECT_EQ(At(pixels, kSize, 5, 1), white); // the right square at half scale: (5..6, 1..2)
    EXPECT_EQ(At(pixels, kSize, 6, 6), clear);
    EXPECT_EQ(At(pixels, kSize, 12, 12), clear);
    EXPECT_EQ(Painted(pixels), 4 + 4 + 1);
}

} // namespace
} // namespace shelltest
