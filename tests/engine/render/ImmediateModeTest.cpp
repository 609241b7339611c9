// Immediate-mode drawing and render targets: pixel projections and their orientation, DrawTexture,
// the matrix stack, clearing and viewports, blits, read-back, render texture life cycle and
// temporaries, and misuse that must be reported rather than crash.
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// Drives the static GL and Graphics calls and compares the pixels read back, or the errors logged,
// with exact expected values. The calls share global state: the active render target, the current
// matrices and the current material pass. Drawing tests that emit their own vertices therefore
// activate a target, load a projection and set a pass first. Read-back pixels start at the bottom
// row, so under a top-left projection a small y ends up at a high row index.
class ImmediateModeTest : public RenderTest {
protected:
    // Blend codes 1 and 0 are One and Zero, so a drawn colour replaces the target's pixel, alpha
    // included, and the expected values need no blend arithmetic.
    Material* Opaque() {
        Material* m = MakeMaterial("Unlit/VertexColor");
        m->SetInt("_BlendSrc", 1);
        m->SetInt("_BlendDst", 0);
        return m;
    }
    // Draws with whatever pass, matrices and target are current, so the caller must have set them.
    // The units are those of the loaded projection: pixels, or fractions of the viewport after
    // LoadOrtho.
    void Rectangle(float x, float y, float w, float h, Color c) {
        GL::Color(c);
        GL::Begin(GL::QUADS);
        GL::Vertex3(x, y, 0);
        GL::Vertex3(x + w, y, 0);
        GL::Vertex3(x + w, y + h, 0);
        GL::Vertex3(x, y + h, 0);
        GL::End();
    }
    // Red top row, blue bottom row (as the image would be viewed).
    Texture2D* TopRed() {
        // Texel rows count from the bottom, so y = 1 is the red top row. Point filtering keeps the
        // two colours from mixing when the texture is enlarged.
        auto* t = world->Create<Texture2D>(1, 2, TextureFormat::RGBA32, false);
        t->SetPixel(0, 1, Color::Red());
        t->SetPixel(0, 0, Color::Blue());
        t->Apply();
        t->filterMode = FilterMode::Point;
        return t;
    }
};

TEST_F(ImmediateModeTest, PixelProjectionWithTopZeroHasItsOriginTopLeft) {
    RenderTexture* rt = MakeTarget(8, 8);
    RenderTexture::SetActive(rt);
    // The arguments are left, right, bottom, top. With bottom 8 and top 0, y runs downwards: y
    // from 0 to 3 lands in storage rows 7 down to 5.
    GL::LoadPixelMatrix(0, 8, 8, 0);
    Opaque()->SetPass(0);
    Rectangle(0, 0, 2, 3, Color::Green());
    std::vector<uint32_t> pixels = ReadBack(rt);
    // Storage is bottom row first: the top-left block lies in rows 5..7.
    EXPECT_EQ(At(pixels, 8, 1, 7), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(pixels, 8, 1, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(pixels, 8, 1, 4), Color32(0, 0, 0, 0));
    EXPECT_EQ(At(pixels, 8, 2, 7), Color32(0, 0, 0, 0));
}

TEST_F(ImmediateModeTest, DrawTextureIsUprightUnderATopLeftProjection) {
    RenderTexture* rt = MakeTarget(4, 4);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 4, 4, 0);
    Graphics::DrawTexture(Rect(0, 0, 4, 4), TopRed());
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(At(pixels, 4, 0, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(pixels, 4, 0, 0), Color32(0, 0, 255, 255));
    // The default pixel projection (bottom-left origin) shows it upside down, as engines do.
    GL::LoadPixelMatrix();
    // No clear is needed in between: the opaque texture covers the whole target again and replaces
    // the first picture.
    Graphics::DrawTexture(Rect(0, 0, 4, 4), TopRed());
    pixels = ReadBack(rt);
    EXPECT_EQ(At(pixels, 4, 0, 3), Color32(0, 0, 255, 255));
}

TEST_F(ImmediateModeTest, MatrixStackRestoresBothMatrices) {
    GL::LoadPixelMatrix(0, 10, 0, 10);
    Matrix4x4 projection = GraphicsDevice::Current().Projection();
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::MultMatrix(Matrix4x4::Translate({1, 0, 0}));
    // The equality also shows that LoadOrtho left an identity modelview, since MultMatrix
    // multiplies onto the current one.
    EXPECT_EQ(GL::Modelview(), Matrix4x4::Translate({1, 0, 0}));
    GL::PopMatrix();
    EXPECT_EQ(GraphicsDevice::Current().Projection(), projection);
    EXPECT_TRUE(GL::Modelview().IsIdentity());
    // One push was already matched by one pop, so this second pop finds nothing to restore and
    // must log an error.
    GL::PopMatrix();
    EXPECT_EQ(log.Count(LogType::Error, "matrix stack is empty"), 1);
}

TEST_F(ImmediateModeTest, ClearAndDrawingStayInsideTheViewport) {
    RenderTexture* rt = MakeTarget(8, 8, 16);
    RenderTexture::SetActive(rt);
    GL::Clear(true, true, Color::Blue());
    // Covers columns 4 to 7 and rows 0 to 3. The red clear is confined to it, while the blue clear
    // before it filled the whole target.
    GL::Viewport(Rect(4, 0, 4, 4));
    GL::Clear(false, true, Color::Red());
    GL::LoadOrtho();
    Opaque()->SetPass(0);
    // LoadOrtho maps 0..1 onto the viewport, so y from 0.5 to 1 fills rows 2 and 3. Row 0 stays
    // red, and row 5 lies above the viewport and stays blue.
    Rectangle(0, 0.5f, 1, 0.5f, Color::Green()); // the upper half of the viewport
    std::vector<uint32_t> pixels = ReadBack(rt);
    EXPECT_EQ(At(pixels, 8, 0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(pixels, 8, 5, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(pixels, 8, 5, 3), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(pixels, 8, 5, 5), Color32(0, 0, 255, 255));
}

TEST_F(ImmediateModeTest, BlitCopiesIntoTheDestinationAndLeavesItActive) {
    RenderTexture* a = MakeTarget(2, 2);
    RenderTexture* b = MakeTarget(4, 4);
    Graphics::Blit(TopRed(), a);
    EXPECT_EQ(RenderTexture::Active(), a);
    // Doubling 2 x 2 to 4 x 4 with point filtering gives two pure red rows over two pure blue
    // ones.
    a->filterMode = FilterMode::Point;
    Graphics::Blit(a, b);
    std::vector<uint32_t> pixels = ReadBack(b);
    EXPECT_EQ(At(pixels, 4, 3, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(pixels, 4, 3, 0), Color32(0, 0, 255, 255));
    // Through a material: tinted.
    Material* tint = MakeMaterial("UI/Default");
    tint->SetColor(Color(1, 1, 1, 0.5f));
    Graphics::Blit(a, b, tint); // straight alpha over the previous copy of itself
    // Red over red stays 255, but alpha becomes 0.5 * 0.5 + 1 * 0.5 = 0.75, which is stored as
    // 191.
    EXPECT_EQ(At(ReadBack(b), 4, 3, 3), Color32(255, 0, 0, 191));
}

TEST_F(ImmediateModeTest, ReadPixelsCopiesARegionAndReportsOverreach) {
    RenderTexture* rt = MakeTarget(8, 8);
    RenderTexture::SetActive(rt);
    GL::LoadPixelMatrix(0, 8, 0, 8);
    Opaque()->SetPass(0);
    Rectangle(2, 2, 2, 2, Color::Green());
    Texture2D t(4, 4, TextureFormat::ARGB32, false);
    // Source pixel (1, 1) goes to texel (1, 0), so texel (2, 1) comes from (2, 2), inside the
    // green square, and texel (1, 0) from the empty pixel (1, 1).
    t.ReadPixels(Rect(1, 1, 3, 3), 1, 0);
    EXPECT_EQ(Color32(t.GetPixel(2, 1)), Color32(0, 255, 0, 255));
    EXPECT_EQ(t.GetRawTextureData()[(1 * 4 + 2) * 4], 255); // alpha first in ARGB32
    EXPECT_EQ(Color32(t.GetPixel(1, 0)), Color32(0, 0, 0, 0));
    // The region would end at 10 in an 8-pixel target, while the destination itself fits the
    // texture.
    t.ReadPixels(Rect(6, 6, 4, 4), 0, 0);
    EXPECT_EQ(log.Count(LogType::Error, "out of bounds"), 1);
}

TEST_F(ImmediateModeTest, RenderTexturesAreCreatedOnUseAndReleasable) {
    RenderTexture* rt = MakeTarget(4, 4, 24);
    EXPECT_FALSE(rt->IsCreated());
    RenderTexture::SetActive(rt);
    EXPECT_TRUE(rt->IsCreated());
    GL::Clear(true, true, Color::Red());
    // A new size drops the existing buffers, so the red clear is lost and the next activation
    // allocates 6-wide ones.
    rt->SetWidth(6);
    EXPECT_FALSE(rt->IsCreated());
    RenderTexture::SetActive(rt);
    EXPECT_EQ(At(ReadBack(rt), 6, 5, 3), Color32(0, 0, 0, 0)); // new, cleared buffers
    DestroyImmediate(rt);
    EXPECT_EQ(RenderTexture::Active(), nullptr); // the screen again
    GL::Clear(true, true, Color::Red());
    EXPECT_EQ(At(ReadBack(nullptr), 64, 0, 0), Color32(255, 0, 0, 255));

    RenderTexture* t1 = RenderTexture::GetTemporary(16, 16);
    RenderTexture::ReleaseTemporary(t1);
    // A released temporary of the same size is handed out again. It is then in use, so the next
    // request must return a different one.
    EXPECT_EQ(RenderTexture::GetTemporary(16, 16), t1);
    EXPECT_NE(RenderTexture::GetTemporary(16, 16), t1);
}

TEST_F(ImmediateModeTest, MisuseIsReported) {
    GL::Vertex3(0, 0, 0);
    EXPECT_EQ(log.Count(LogType::Error, "outside GL.Begin"), 1);
    GL::Begin(3);
    EXPECT_EQ(log.Count(LogType::Error, "unknown mode 3"), 1);
    GL::Begin(GL::TRIANGLES);
    // No pass has been set in this test, so even this incomplete triangle must report the missing
    // material.
    GL::Vertex3(0, 0, 0);
    GL::End();
    EXPECT_EQ(log.Count(LogType::Error, "no material pass"), 1);
    EXPECT_FALSE(Opaque()->SetPass(1));
    // Meshes refuse streams and triangles that do not fit their vertices.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetTriangles({0, 1, 7});
    EXPECT_EQ(log.Count(LogType::Error, "out of bounds vertices"), 1);
    mesh.SetTriangles({0, 1, 2});
    // Shrinking to two vertices leaves the stored triangle pointing at vertex 2, so the mesh drops
    // its triangles rather than keep a stale index.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(mesh.GetTriangles(0).empty());
    mesh.SetUv({{0, 0}});
    EXPECT_EQ(log.Count(LogType::Error, "Mesh.uv is out of bounds"), 1);
}

} // namespace
} // namespace shelltest
