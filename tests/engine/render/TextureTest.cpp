// Texture2D storage: raw byte layout per format, pixel access and wrap modes, the readable flag, and
// size limits.
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

// Checks texture storage from both sides: pixels written through the colour calls are compared
// with the raw bytes, and raw or sampled data with the colours written. Most textures live on the
// stack and need no camera or frame. Rejected calls are checked by their logged error or return
// value, and in places by pixels that must stay unchanged. The sampling tests call Apply first and
// then read the mip levels through a Sampler.
class TextureTest : public RenderTest {};

TEST_F(TextureTest, EachFormatStoresItsOwnByteLayout) {
    struct Case {
        TextureFormat format;
        std::vector<uint8_t> raw;
        Color32 readBack;
    };
    const Color written(0.2f, 0.4f, 0.6f, 0.8f); // bytes 51, 102, 153, 204
    // For 5-6-5, 0.2 * 31 rounds to 6, 0.4 * 63 to 25 and 0.6 * 31 to 19. Replication fills the
    // low bits from the top ones: 6 is 00110, which becomes 00110001, or 49.
    const Case cases[] = {
        {TextureFormat::RGBA32, {51, 102, 153, 204}, {51, 102, 153, 204}},
        {TextureFormat::ARGB32, {204, 51, 102, 153}, {51, 102, 153, 204}},
        {TextureFormat::RGB24, {51, 102, 153}, {51, 102, 153, 255}},
        // 5-6-5 (6, 25, 19) little-endian; expanded by bit replication.
        {TextureFormat::RGB565, {0x33, 0x33}, {49, 101, 156, 255}},
        {TextureFormat::Alpha8, {204}, {255, 255, 255, 204}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextureFormatName(c.format));
        Texture2D t(2, 1, c.format, false);
        t.SetPixel(1, 0, written);
        const std::vector<uint8_t>& raw = t.GetRawTextureData();
        ASSERT_EQ(raw.size(), 2 * c.raw.size());
        // Skips the first pixel's bytes, as only pixel 1 was written.
        EXPECT_EQ(std::vector<uint8_t>(raw.begin() + long(c.raw.size()), raw.end()), c.raw);
        EXPECT_EQ(Color32(t.GetPixel(1, 0)), c.readBack);
    }
}

TEST_F(TextureTest, StorageIsBottomRowFirstAndWrapModesApplyOutside) {
    Texture2D t(2, 2, TextureFormat::RGBA32, false);
    t.SetPixels({Color::Red(), Color::Green(), Color::Blue(), Color::White()});
    // Row 0 (bottom) holds the first two colours.
    EXPECT_EQ(t.GetRawTextureData()[0], 255);     // red at (0, 0)
    // Row 1 starts after two pixels of four bytes, and blue is byte 2 of a pixel.
    EXPECT_EQ(t.GetRawTextureData()[8 + 2], 255); // blue at (0, 1)
    t.wrapMode = TextureWrapMode::Clamp;
    // Clamping moves (-5, 7) to (0, 1).
    EXPECT_EQ(t.GetPixel(-5, 7), Color::Blue());
    t.wrapMode = TextureWrapMode::Repeat;
    // Both 3 and -1 wrap to 1; a plain % would leave -1 negative.
    EXPECT_EQ(t.GetPixel(3, -1), Color::White());
    // The centre weighs all four texels equally: red comes from the red and white ones, so it is 2
    // / 4.
    Color mid = t.GetPixelBilinear(0.5f, 0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
}

TEST_F(TextureTest, BlockAccessChecksItsArguments) {
    Texture2D t(4, 4, TextureFormat::RGBA32, false);
    t.SetPixels(1, 1, 2, 2, std::vector<Color>(4, Color::Red()));
    EXPECT_EQ(t.GetPixel(2, 2), Color::Red());
    EXPECT_EQ(t.GetPixel(3, 3), Color::Clear());
    EXPECT_EQ(t.GetPixels(1, 1, 2, 2), std::vector<Color>(4, Color::Red()));

    t.SetPixels(3, 3, 2, 2, std::vector<Color>(4, Color::Blue()));
    EXPECT_EQ(log.Count(LogType::Error, "outside the texture"), 1);
    t.SetPixels(std::vector<Color>(3, Color::Blue()));
    EXPECT_EQ(log.Count(LogType::Error, "3 colours given"), 1);
    EXPECT_TRUE(t.GetPixels(2, 2, 3, 3).empty());
    EXPECT_FALSE(t.LoadRawTextureData(std::vector<uint8_t>(5)));
    // Pixel (3, 3) was inside the refused block, so a partial write would show here.
    EXPECT_EQ(t.GetPixel(3, 3), Color::Clear());
}

TEST_F(TextureTest, MakeNoLongerReadableDropsTheRawData) {
    Texture2D t(2, 2);
    t.SetPixel(0, 0, Color::Red());
    t.Apply(true, true);
    EXPECT_FALSE(t.IsReadable());
    EXPECT_TRUE(t.GetRawTextureData().empty());
    EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());
    EXPECT_TRUE(t.EncodeToPNG().empty());
    EXPECT_GE(log.Count(LogType::Error, "is not readable"), 2);
    Sampler s;
    ASSERT_TRUE(t.DescribeForSampling(s)); // still drawable
    // Opaque red with red in the lowest byte: sampling still has the pixels that GetPixel no
    // longer returns.
    EXPECT_EQ(s.levels[0].pixels[0], 0xFF0000FFu);
}

TEST_F(TextureTest, MipChainHalvesDownToOnePixel) {
    Texture2D t(8, 2, TextureFormat::RGBA32, true);
    // The levels are 8x2, 4x1, 2x1 and 1x1; a side that reaches 1 stays there.
    EXPECT_EQ(t.MipmapCount(), 4);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            t.SetPixel(x, y, x < 4 ? Color::White() : Color::Black());
    t.Apply();
    Sampler s;
    ASSERT_TRUE(t.DescribeForSampling(s));
    ASSERT_EQ(s.levelCount, 4);
    EXPECT_EQ(s.levels[3].width, 1);
    EXPECT_EQ(s.levels[3].height, 1);
    EXPECT_EQ(s.levels[2].pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.levels[2].pixels[1], 0xFF000000u);
    // The average of 255 and 0 is 127.5, rounded up.
    EXPECT_EQ(s.levels[3].pixels[0] & 0xFF, 128u); // half white, rounded
}

TEST_F(TextureTest, InvalidSizesAreRefused) {
    Texture2D t(0, 20000);
    EXPECT_EQ(t.Width(), 1);
    EXPECT_EQ(t.Height(), 1);
    EXPECT_EQ(log.Count(LogType::Error, "invalid size 0x20000"), 1);
    // At four bytes per pixel this would take 1 GiB.
    EXPECT_FALSE(t.Reinitialize(16384, 16384));
    EXPECT_TRUE(t.Reinitialize(3, 5));
    // 3 * 5 pixels of four bytes each.
    EXPECT_EQ(t.GetRawTextureData().size(), 60u);
    RenderTexture rt(-4, 4, 0);
    // The negative width can be passed to the constructor; the failure is reported by Create.
    EXPECT_FALSE(rt.Create());
    EXPECT_EQ(rt.Surface(), nullptr);
}

} // namespace
} // namespace shelltest
