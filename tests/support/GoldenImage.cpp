// The golden-image comparer.
#include "tests/support/GoldenImage.h"

#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace shelltest {

namespace {

// Checks rendered pixels against a stored PNG and reports the outcome as a gtest AssertionResult.
// The texture overload packs its pixels into 32-bit words and hands them to the pixel overload,
// which rewrites the golden when SHELL_UPDATE_GOLDENS is exactly "1" and otherwise decodes it and
// counts the pixels beyond the tolerance. The ExpectMatchesGolden pair wraps both in EXPECT_TRUE,
// so a mismatch is recorded and the test goes on.
bool UpdateRequested() {
    const char* v = std::getenv("SHELL_UPDATE_GOLDENS");
    return v && std::string(v) == "1";
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint32_t>& rgba,
              std::string& error) {
    std::vector<uint8_t> png;
    // The words are passed on as raw bytes, so R comes first only on a little-endian host, where
    // the low byte is stored first.
    if (!engine::EncodePng(width, height, reinterpret_cast<const uint8_t*>(rgba.data()), png, error))
        return false;
    // An error from creating the folders is not looked at here: without the folder the stream
    // fails to open, and the check after the write reports that.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Channel 0 is the lowest byte: 0xFF0000FF gives 255, 0, 0, 255 for c = 0 to 3, which is opaque
// red.
int Channel(uint32_t p, int c) {
    return int((p >> (8 * c)) & 0xFF);
}

} // namespace

::testing::AssertionResult MatchesGolden(int width, int height, const std::vector<uint32_t>& rgba,
                                         const std::string& name, GoldenOptions options) {
    // The encoder gets a bare pointer and the loop below indexes by rgba's size, so the count must
    // agree with the dimensions before either runs, in update mode too.
    if (rgba.size() != size_t(width) * size_t(height))
        return ::testing::AssertionFailure() << "golden '" << name << "': " << rgba.size() << " pixels for a "
                                             << width << "x" << height << " image";
    std::filesystem::path golden = SourceDir() / options.folder / (name + ".png");
    std::filesystem::path actualDir = BinaryDir() / "golden-actual";
    std::string error;
    // Returns before the golden is opened, so this mode can also create one that does not exist
    // yet.
    if (UpdateRequested()) {
        if (!WritePng(golden, width, height, rgba, error))
            return ::testing::AssertionFailure() << "golden '" << name << "': " << error;
        std::printf("[ golden ] rewrote %s\n", golden.string().c_str());
        return ::testing::AssertionSuccess();
    }
    auto fail = [&](const std::string& why) {
        std::string writeError;
        std::filesystem::path actual = actualDir / (name + ".png");
        WritePng(actual, width, height, rgba, writeError);
        return ::testing::AssertionFailure()
               << "golden '" << name << "': " << why << "; actual image in " << actual.string()
               << " (SHELL_UPDATE_GOLDENS=1 rewrites the golden)";
    };
    std::ifstream in(golden, std::ios::binary);
    if (!in)
        return fail("missing " + golden.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::DecodedImage expected;
    if (!engine::DecodeImage(bytes, expected, error))
        return fail("cannot decode the golden: " + error);
    // Equal pixel counts are not enough: 4x2 and 2x4 both hold 8 pixels, but the same index would
    // then mean different positions.
    if (expected.width != width || expected.height != height)
        return fail("size " + std::to_string(width) + "x" + std::to_string(height) +
                    " differs from the golden's " + std::to_string(expected.width) + "x" +
                    std::to_string(expected.height));
    int bad = 0, worst = 0, worstX = 0, worstY = 0;
    // The map starts opaque black; pixels beyond the tolerance turn opaque red.
    std::vector<uint32_t> diff(rgba.size(), 0xFF000000u);
    for (size_t i = 0; i < rgba.size(); ++i) {
        // A pixel's difference is that of its worst channel, not the sum: channel differences of
        // 1, 2, 0 and 2 give 2, which the default tolerance of 2 still accepts.
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(Channel(rgba[i], c) - Channel(expected.pixels[i], c)));
        if (d > options.tolerance) {
            ++bad;
            diff[i] = 0xFF0000FFu;
        }
        // The strict comparison keeps the first pixel among equals. At width 4, index 6 becomes
        // (2, 1), counted from the bottom row because that row comes first.
        if (d > worst) {
            worst = d;
            worstX = int(i % size_t(width));
            worstY = int(i / size_t(width));
        }
    }
    if (bad <= options.maxBadPixels)
        return ::testing::AssertionSuccess();
    std::string writeError;
    WritePng(actualDir / (name + ".diff.png"), width, height, diff, writeError);
    return fail(std::to_string(bad) + " pixels differ by more than " + std::to_string(options.tolerance) +
                " (largest difference " + std::to_string(worst) + " at (" + std::to_string(worstX) + ", " +
                std::to_string(worstY) + ") from the bottom-left)");
}

::testing::AssertionResult MatchesGolden(const engine::Texture2D& texture, const std::string& name,
                                         GoldenOptions options) {
    if (!texture.IsReadable())
        return ::testing::AssertionFailure() << "golden '" << name << "': the texture is not readable";
    std::vector<engine::Color32> pixels = texture.GetPixels32();
    std::vector<uint32_t> rgba(pixels.size());
    // Each channel is widened before its shift, as an alpha of 128 or more shifted by 24 would not
    // fit a signed int. Bytes 1, 2, 3, 4 pack to 0x04030201, the order Channel() reads.
    for (size_t i = 0; i < pixels.size(); ++i)
        rgba[i] = uint32_t(pixels[i].r) | uint32_t(pixels[i].g) << 8 | uint32_t(pixels[i].b) << 16 |
                  uint32_t(pixels[i].a) << 24;
    return MatchesGolden(texture.Width(), texture.Height(), rgba, name, options);
}

void ExpectMatchesGolden(int width, int height, const std::vector<uint32_t>& rgba, const std::string& name,
                         GoldenOptions options) {
    EXPECT_TRUE(MatchesGolden(width, height, rgba, name, options));
}

void ExpectMatchesGolden(const engine::Texture2D& texture, const std::string& name, GoldenOptions options) {
    EXPECT_TRUE(MatchesGolden(texture, name, options));
}

} // namespace shelltest
