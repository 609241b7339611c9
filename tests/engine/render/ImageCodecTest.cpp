// PNG and JPEG decoding into textures (orientation, format rules) and the clear failure of
// malformed, truncated and oversized files.
#include "engine/render/ImageCodec.h"

#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image_write.h>

using namespace engine;

namespace shelltest {
namespace {

// A w x h PNG written top row first by libpng directly: the top half red, the bottom half blue,
// with noise in green so that the compressed data is not tiny.
std::vector<uint8_t> ReferencePng(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Integer division gives an odd height its extra row at the bottom: with h = 9, rows 0
            // to 3 are red and rows 4 to 8 are blue.
            bool top = y < h / 2;
            p[0] = top ? 255 : 0, p[1] = uint8_t((x * 37 + y * 91) & 0x3F), p[2] = top ? 0 : 255, p[3] = 200;
        }
    png_image image;
    // libpng's simplified API expects the struct zeroed and its version set before any call;
    // otherwise the write fails and size stays 0.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the bytes needed. The second call writes into a
    // vector of that size. A row stride of 0 means tightly packed rows, top row first.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// The same red-over-blue picture without alpha or noise, encoded at quality 95. Colours come back
// only approximately, so tests compare them with thresholds.
std::vector<uint8_t> ReferenceJpeg(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            bool top = y < h / 2;
            p[0] = top ? 255 : 0, p[1] = 0, p[2] = top ? 0 : 255;
        }
    std::vector<uint8_t> out;
    // The encoder hands over its output in pieces, so the callback appends each one to the vector
    // passed as context.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), 95);
    return out;
}

// The bitwise CRC-32 that PNG chunks carry. Subtracting the low bit from zero gives a mask of all
// ones or all zeros, so the polynomial is applied only when that bit is set. No input bytes give
// 0.
uint32_t Crc32(const uint8_t* data, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers high byte first: 100000 is 0x000186A0, written as 00 01 86 A0.
void PutBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

class ImageCodecTest : public RenderTest {};

TEST_F(ImageCodecTest, PngDecodesBottomRowFirstAndKeepsAlpha) {
    Texture2D t(2, 2);
    ASSERT_TRUE(t.LoadImage(ReferencePng(8, 6)));
    EXPECT_EQ(t.Width(), 8);
    EXPECT_EQ(t.Height(), 6);
    EXPECT_EQ(t.Format(), TextureFormat::RGBA32);
    // Texture row 0 is the bottom of the picture, so y = 0 reads the file's last row (blue) and y
    // = 5 its first (red).
    Color32 bottom = Color32(t.GetPixel(0, 0)), top = Color32(t.GetPixel(0, 5));
    EXPECT_EQ(bottom.b, 255);
    EXPECT_EQ(bottom.r, 0);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.a, 200);
}

// PNG is lossless, so the pixels must match exactly even though the two textures have different
// channel orders. The odd height makes the halves unequal, so a flipped result would differ.
TEST_F(ImageCodecTest, PngEncodingRoundTripsExactly) {
    Texture2D t(2, 2);
    ASSERT_TRUE(t.LoadImage(ReferencePng(16, 9)));
    Texture2D back(1, 1, TextureFormat::ARGB32, false);
    ASSERT_TRUE(back.LoadImage(t.EncodeToPNG()));
    EXPECT_EQ(back.Format(), TextureFormat::ARGB32); // a 32-bit format is kept
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

TEST_F(ImageCodecTest, JpegDecodesAndPicksItsFormat) {
    std::vector<uint8_t> jpeg = ReferenceJpeg(16, 16);
    struct Case {
        TextureFormat before, after;
    };
    for (Case c : {Case{TextureFormat::RGBA32, TextureFormat::RGBA32},
                   Case{TextureFormat::ARGB32, TextureFormat::ARGB32},
                   Case{TextureFormat::Alpha8, TextureFormat::RGB24}}) {
        Texture2D t(2, 2, c.before, false);
        ASSERT_TRUE(t.LoadImage(jpeg));
        EXPECT_EQ(t.Format(), c.after);
        // Rows 2 and 13 lie well inside the two halves, away from the edge at row 8 where
        // compression may mix the colours.
        Color bottom = t.GetPixel(8, 2), top = t.GetPixel(8, 13);
        EXPECT_GT(bottom.b, 0.9f);
        EXPECT_LT(bottom.r, 0.1f);
        EXPECT_GT(top.r, 0.9f);
        EXPECT_EQ(top.a, 1.0f);
    }
    Texture2D t(2, 2);
    ASSERT_TRUE(t.LoadImage(t.EncodeToJPG(90)));
    EXPECT_EQ(t.Width(), 2);
}

TEST_F(ImageCodecTest, MalformedFilesFailAndLeaveTheTextureAlone) {
    std::vector<uint8_t> png = ReferencePng(64, 64);
    std::vector<uint8_t> jpeg = ReferenceJpeg(64, 64);

    std::vector<uint8_t> hugePng = ReferencePng(1, 1);
    // After the 8-byte signature come the IHDR length at 8, type at 12, width at 16, height at 20
    // and CRC at 29. The CRC covers the type and 13 data bytes, 17 in all, and is recomputed so
    // that the size, not a bad checksum, is what gets rejected.
    PutBigEndian32(&hugePng[16], 100000);
    PutBigEndian32(&hugePng[20], 100000);
    PutBigEndian32(&hugePng[29], Crc32(&hugePng[12], 17));
    std::vector<uint8_t> wideJpeg = jpeg;
    // FF C0 opens the baseline frame header: two length bytes and one precision byte follow, then
    // height at i + 5 and width at i + 7. The scan starts after the two-byte start marker, and its
    // bound keeps i + 8 inside the file.
    for (size_t i = 2; i + 8 < wideJpeg.size(); ++i)
        if (wideJpeg[i] == 0xFF && wideJpeg[i + 1] == 0xC0) {
            wideJpeg[i + 5] = wideJpeg[i + 6] = wideJpeg[i + 7] = wideJpeg[i + 8] = 0xFF; // 65535 x 65535
            break;
        }
    std::vector<uint8_t> corruptPng = png;
    for (size_t i = corruptPng.size() / 2; i < corruptPng.size() / 2 + 16; ++i)
        corruptPng[i] ^= 0x5A;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG or JPEG"},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), "malformed PNG"},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), "PNG"},
        {"corrupt png data", corruptPng, "PNG"},
        {"png too large", hugePng, "outside the limits"},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 4), "JPEG"},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 3 / 5)),
         "truncated JPEG"},
        {"jpeg too large", wideJpeg, "outside the limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Each case starts with a fresh 3 x 2 texture and one green pixel, so a load that resized
        // or wrote pixels before failing would show.
        Texture2D t(3, 2);
        t.SetPixel(1, 1, Color::Green());
        EXPECT_FALSE(t.LoadImage(c.bytes));
        EXPECT_EQ(log.Count(LogType::Error, c.reason), 1);
        EXPECT_EQ(t.Width(), 3);
        EXPECT_EQ(t.Height(), 2);
        EXPECT_EQ(t.GetPixel(1, 1), Color::Green());
    }
}

} // namespace
} // namespace shelltest
