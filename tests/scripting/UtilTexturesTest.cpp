// The texture helpers of the script utility library against real PNG files: copying render-texture
// pixels, saving as PNG and loading with the persistent data folder taking precedence.
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "scripting/Util.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::Color32;
using engine::Texture2D;
using shell::Util;
namespace fs = std::filesystem;

// Takes the texture helpers through real pixels and real PNG files. Render textures are painted
// with a known rectangle, so the copied or saved result can be compared exactly, and image files
// are written straight to the persistent and the streaming folder, so the loader has to choose
// between them. The solid colours and the differing sizes of the images tell which source was
// used. Null sources, missing files and broken files must give null or false.
const Color32 kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kClear(0, 0, 0, 0);

class UtilTextures : public shelltest::EngineTest {
protected:
    // A render texture cleared to transparent black with one coloured rectangle.
    engine::RenderTexture* Target(int w, int h, engine::PixelRect painted, engine::Color color) {
        auto* rt = world->Create<engine::RenderTexture>(w, h, 0, engine::RenderTextureFormat::ARGB32);
        rt->Surface()->Clear(painted, true, color, false, 1.0f);
        return rt;
    }
    // Writes a solid PNG of the colour at path (package files too: not through the script API, which
    // writes only into the data and cache folders).
    void SolidPng(const std::string& path, int w, int h, Color32 color) {
        auto* t = world->Create<Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
        // SetPixels32 is given one colour for each pixel, w * h in all.
        t->SetPixels32(std::vector<Color32>(size_t(w * h), color));
        // ASSERT_TRUE leaves only this helper when it fails; the calling test records the failure
        // but goes on.
        ASSERT_TRUE(engine::AtomicFile::Write(path, t->EncodeToPNG()));
    }
    std::string Persistent(const std::string& rel) {
        return engine::AppFolders::PersistentDataPath() + "/" + rel;
    }
    std::string Streaming(const std::string& rel) {
        return engine::AppFolders::StreamingAssetsPath() + "/" + rel;
    }
};

TEST_F(UtilTextures, RenderTextureToTexture2DCopiesTheRectangle) {
    engine::RenderTexture* rt = Target(4, 4, {1, 1, 2, 2}, engine::Color::Red());
    Texture2D* inner = Util::RenderTextureToTexture2D(rt, engine::Rect(1, 1, 2, 2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Width(), 2);
    EXPECT_EQ(inner->Height(), 2);
    EXPECT_EQ(inner->Format(), engine::TextureFormat::ARGB32);
    EXPECT_FALSE(inner->HasMipChain());
    // The asked rectangle is exactly the painted one, so all four pixels are red and a copy
    // shifted by one would show clear ones.
    EXPECT_EQ(inner->GetPixels32(), std::vector<Color32>(4, kRed));

    Texture2D* corner = Util::RenderTextureToTexture2D(rt, engine::Rect(0, 0, 2, 2));
    // This rectangle meets the painted one only at pixel (1, 1). Pixels are listed row by row, so
    // that one is the last of the four.
    EXPECT_EQ(corner->GetPixels32(), (std::vector<Color32>{kClear, kClear, kClear, kRed}));
    EXPECT_EQ(Util::RenderTextureToTexture2D(nullptr, engine::Rect(0, 0, 2, 2)), nullptr);
}

TEST_F(UtilTextures, SaveRenderTextureWritesThePixelsAsPng) {
    engine::RenderTexture* rt = Target(3, 2, {0, 0, 3, 2}, engine::Color::Blue());
    std::string path = Persistent("shots/screen.png");
    ASSERT_TRUE(Util::SaveRenderTexture(path, rt));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::DecodedImage image;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // A null texture must fail before anything is written, so no empty file is left behind.
    EXPECT_FALSE(Util::SaveRenderTexture(Persistent("none.png"), nullptr));
    EXPECT_FALSE(fs::exists(Persistent("none.png")));
}

TEST_F(UtilTextures, LoadTexture2DPrefersThePersistentCopy) {
    // The packaged picture is 2 by 3 and red, the persistent one 4 by 1 and blue, so the width
    // alone tells which was loaded.
    SolidPng(Streaming("img/pic.png"), 2, 3, kRed);
    SolidPng(Persistent("img/pic.png"), 4, 1, kBlue);

    // The second argument decides whether the pixels are given up after loading: with false they
    // can be read back, with true the texture is not readable.
    Texture2D* loaded = Util::LoadTexture2D("img/pic.png", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 4);
    EXPECT_EQ(loaded->Format(), engine::TextureFormat::ARGB32);
    EXPECT_TRUE(loaded->IsReadable());
    EXPECT_EQ(loaded->GetPixels32(), std::vector<Color32>(4, kBlue));

    // With the persistent copy gone the same relative path falls back to the packaged file; once
    // that is removed too, the result is null.
    fs::remove(Persistent("img/pic.png"));
    Texture2D* fallback = Util::LoadTexture2D("img/pic.png", true);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Width(), 2);
    EXPECT_EQ(fallback->Height(), 3);
    EXPECT_FALSE(fallback->IsReadable());

    fs::remove(Streaming("img/pic.png"));
    EXPECT_EQ(Util::LoadTexture2D("img/pic.png", false), nullptr);
}

TEST_F(UtilTextures, LoadTexture2DOfAFileThatIsNoImageGivesNothing) {
    // The stream below does not create folders, so the data folder has to exist first.
    fs::create_directories(engine::AppFolders::PersistentDataPath());
    std::ofstream(Persistent("broken.png"), std::ios::binary) << "not a png";
    EXPECT_EQ(Util::LoadTexture2D("broken.png", false), nullptr);
    // Unlike the null for a missing file, this one must come with at least one error in the log.
    EXPECT_GE(log.Count(engine::LogType::Error), 1);
}

} // namespace
