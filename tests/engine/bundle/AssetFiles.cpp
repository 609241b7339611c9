// Test asset files.
#include "tests/engine/bundle/AssetFiles.h"

#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundFile.h"
#include "engine/bundle/BundleTypes.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Pixel.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace bundletest {

// Makes test input from formulas, so a test can compute the pixel or sample it expects instead of
// storing files. PixelAt and WavSample supply the values; PngBytes and JpegBytes pass them through
// Picture to an encoder, and WavBytes goes through a temporary file. A failed step is reported to
// the running test, but the builders still return, so the caller carries on with whatever bytes
// came out.
SHELL_DEFINE_TYPE(Follower) {
    type.Field("target", &Follower::target);
    type.Field("material", &Follower::material);
    type.Field("label", &Follower::label);
}

void RegisterTypes() {
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterBundleTypes();
    engine::RegisterType<Follower>();
}

int Follower::awakeCount = 0;

engine::Color32 PixelAt(int x, int y) {
    // The casts wrap large values, yet pixels stay distinct up to 256 columns and rows: the
    // factors 9 and 7 are odd, so alpha fixes x and blue then fixes y. PixelAt(4, 2) is (170, 100,
    // 42, 219).
    return engine::Color32(uint8_t(x * 40 + 10), uint8_t(y * 40 + 20), uint8_t((x + y) * 7),
                           uint8_t(255 - x * 9));
}

namespace {

std::vector<uint32_t> Picture(int width, int height) {
    std::vector<uint32_t> pixels;
    // Rows are appended from y = 0, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(engine::PackRGBA(PixelAt(x, y)));
    return pixels;
}

} // namespace

std::vector<uint8_t> PngBytes(int width, int height) {
    std::vector<uint32_t> pixels = Picture(width, height);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(engine::EncodePng(width, height, reinterpret_cast<const uint8_t*>(pixels.data()), out, error))
        << error;
    return out;
}

std::vector<uint8_t> JpegBytes(int width, int height) {
    std::vector<uint32_t> pixels = Picture(width, height);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(
        engine::EncodeJpeg(width, height, reinterpret_cast<const uint8_t*>(pixels.data()), 95, out, error))
        << error;
    return out;
}

float WavSample(int i) {
    // Repeats every 50 samples between -25/32 and 24/32; dividing by 32 keeps the values exact in
    // a float. Sample 799 is 24/32 = 0.75.
    return float((i % 50) - 25) / 32.0f;
}

std::vector<uint8_t> WavBytes(int frames, int frequency) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(WavSample(i));
    // The WAV encoder writes to a path, so the folder has to live until the bytes are read back.
    shelltest::TempDir dir;
    std::string path = dir / "sound.wav";
    EXPECT_TRUE(engine::WriteWavFile(path, samples, 1, frequency));
    auto bytes = engine::AtomicFile::ReadBytes(path);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

void Put(const std::filesystem::path& file, const std::string& content) {
    // ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(engine::AtomicFile::WriteText(file, content)) << file;
}

void Put(const std::filesystem::path& file, const std::vector<uint8_t>& content) {
    ASSERT_TRUE(engine::AtomicFile::Write(file, content)) << file;
}

} // namespace bundletest
