// The "Texture2D" importer: PNG and JPEG files with their import settings (format, filter, wrap,
// readable, mipmaps), and clear errors for settings it cannot take and images it cannot decode.
#include "engine/bundle/AssetBundle.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::PixelAt;

namespace {

// Packs image files with import settings into a bundle and checks the Texture2D that comes out, or
// the error when none can. Text turns image bytes into the string form that bundle assets carry.
// One image is stored under t0, t1 and so on, once per settings text, and a test loads these by
// index to compare them with its expectations. Expected pixels come from PixelAt, the pattern
// behind the generated images, so the checks cover decoding, row order and channel order together.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class TextureImportTest : public shelltest::EngineTest {
protected:
    // A bundle holding the image once per settings text, as "t0", "t1", ...
    AssetBundle* Bundle(const std::string& image, const std::vector<std::string>& settings) {
        std::vector<bundletest::Asset> assets;
        for (size_t i = 0; i < settings.size(); ++i)
            assets.push_back({"t" + std::to_string(i), "Texture2D", image, settings[i]});
        return AssetBundle::LoadFromMemory(bundletest::WriteBundle("textures.shell3d", assets));
    }
};

TEST_F(TextureImportTest, SettingsChooseFormatFilterWrapReadabilityAndMipmaps) {
    struct Case {
        const char* settings;
        TextureFormat format;
        FilterMode filter;
        TextureWrapMode wrap;
        bool readable;
        int mipmaps;
    };
    // Settings may be names, in lower case too, or the enum's number: 1, 0 and 1 mean Alpha8,
    // Point and Clamp. A mipmapped 8x8 image has 4 levels (8, 4, 2, 1), and a key the importer
    // does not know, such as compression, is passed over.
    const Case cases[] = {
        {"", TextureFormat::RGBA32, FilterMode::Bilinear, TextureWrapMode::Repeat, false, 1},
        {R"({"format": "RGB24", "readable": true})", TextureFormat::RGB24, FilterMode::Bilinear,
         TextureWrapMode::Repeat, true, 1},
        {R"({"format": "argb32", "filterMode": "trilinear", "wrapMode": "clamp", "readable": true})",
         TextureFormat::ARGB32, FilterMode::Trilinear, TextureWrapMode::Clamp, true, 1},
        {R"({"format": 1, "filterMode": 0, "wrapMode": 1, "mipmaps": true, "readable": true})",
         TextureFormat::Alpha8, FilterMode::Point, TextureWrapMode::Clamp, true, 4},
        {R"({"format": "RGB565", "readable": true, "compression": "ignored by this importer"})",
         TextureFormat::RGB565, FilterMode::Bilinear, TextureWrapMode::Repeat, true, 1},
    };
    std::vector<std::string> settings;
    for (const Case& c : cases)
        settings.push_back(c.settings);
    AssetBundle* bundle = Bundle(Text(bundletest::PngBytes(8, 8)), settings);
    ASSERT_NE(bundle, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.settings);
        auto* texture = bundle->LoadAsset<Texture2D>("t" + std::to_string(i));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 8);
        EXPECT_EQ(texture->Height(), 8);
        EXPECT_EQ(texture->Format(), c.format);
        EXPECT_EQ(texture->filterMode, c.filter);
        EXPECT_EQ(texture->wrapMode, c.wrap);
        EXPECT_EQ(texture->IsReadable(), c.readable);
        EXPECT_EQ(texture->GetRawTextureData().empty(), !c.readable);
        EXPECT_EQ(texture->MipmapCount(), c.mipmaps);
    }
    // The pixels survive the conversion in each format, bottom row first.
    const Color32 p = PixelAt(5, 2);
    const std::vector<uint8_t>& rgb = bundle->LoadAsset<Texture2D>("t1")->GetRawTextureData();
    // Pixel (5, 2) in rows of 8 is number 2 * 8 + 5 = 21, and at 3 bytes a pixel it takes bytes 63
    // to 65.
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + (2 * 8 + 5) * 3, rgb.begin() + (2 * 8 + 5) * 3 + 3)),
              (std::vector<uint8_t>{p.r, p.g, p.b}));
    const std::vector<uint8_t>& argb = bundle->LoadAsset<Texture2D>("t2")->GetRawTextureData();
    // At 4 bytes a pixel the same one takes bytes 84 to 87, with alpha first.
    EXPECT_EQ((std::vector<uint8_t>(argb.begin() + (2 * 8 + 5) * 4, argb.begin() + (2 * 8 + 5) * 4 + 4)),
              (std::vector<uint8_t>{p.a, p.r, p.g, p.b}));
    EXPECT_EQ(Color32(bundle->LoadAsset<Texture2D>("t3")->GetPixel(5, 2)).a, p.a);
}

TEST_F(TextureImportTest, JpegKeepsNoAlphaUnlessAskedTo) {
    AssetBundle* bundle =
        Bundle(Text(bundletest::JpegBytes(16, 8)), {"", R"({"format": "RGBA32", "readable": true})"});
    ASSERT_NE(bundle, nullptr);
    auto* automatic = bundle->LoadAsset<Texture2D>("t0");
    auto* rgba = bundle->LoadAsset<Texture2D>("t1");
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(rgba, nullptr);
    // A JPEG has no alpha, so the automatic format leaves it out, where the PNG in the test above
    // gets RGBA32.
    EXPECT_EQ(automatic->Format(), TextureFormat::RGB24);
    EXPECT_EQ(rgba->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(rgba->Width(), 16);
    Color32 decoded = rgba->GetPixel(4, 6), expected = PixelAt(4, 6);
    // JPEG is lossy, so red and green may be off by up to 12 steps; alpha does not come from the
    // file and must be exactly opaque.
    EXPECT_NEAR(decoded.r, expected.r, 12);
    EXPECT_NEAR(decoded.g, expected.g, 12);
    EXPECT_EQ(decoded.a, 255);
}

TEST_F(TextureImportTest, BadSettingsAndBrokenImagesAreClearErrors) {
    std::vector<uint8_t> png = bundletest::PngBytes(8, 8);
    struct Case {
        std::string image;
        const char* settings;
        const char* reason;
    };
    // An enum setting takes a number, but a true-or-false setting does not, so mipmaps given as 1
    // is refused. The last two images fail in the decoder, one a PNG cut in half and one of
    // another format; their reasons end at the colon, since the decoder's own words are not
    // checked.
    const Case cases[] = {
        {Text(png), R"({"filterMode": "Smooth"})",
         "filterMode must be one of Point, Bilinear, Trilinear (not \"Smooth\")"},
        {Text(png), R"({"wrapMode": true})", "wrapMode must be one of Repeat, Clamp (not true)"},
        {Text(png), R"({"format": "DXT5"})",
         "format must be one of Automatic, Alpha8, RGB24, RGBA32, ARGB32, RGB565 (not \"DXT5\")"},
        {Text(png), R"({"readable": "yes"})", "readable must be true or false"},
        {Text(png), R"({"mipmaps": 1})", "mipmaps must be true or false"},
        {Text(png).substr(0, png.size() / 2), "", "the image cannot be decoded: "},
        {"GIF89a not a supported image", "", "the image cannot be decoded: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        log.Clear();
        AssetBundle* bundle = Bundle(c.image, {c.settings});
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->LoadAsset<Texture2D>("t0"), nullptr);
        EXPECT_EQ(log.Count(LogType::Error, std::string("Failed to load asset 't0' from asset bundle "
                                                        "'textures.shell3d': ") +
                                                c.reason),
                  1);
        // The next pass loads a bundle of the same name, so this one is let go first.
        bundle->Unload(true);
    }
}

} // namespace
