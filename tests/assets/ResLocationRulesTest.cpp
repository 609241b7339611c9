// The resource manager's location rules beyond the four places: the search path only for assets
// that ask for it and never for the temporary cache, a sheet's XML always read under its plain name,
// and DisposeAll forgetting failures.
#include "assets/ResManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/assets/AssetsTest.h"

#include <gtest/gtest.h>

using namespace shell;
using bundletest::PngBytes;
using bundletest::Put;

namespace {

// Places small files where a location rule says they are read, then checks whether the resource
// manager loads them and with what result. The constructor sets the search path "sub/" for every
// test, so files mostly lie in that subfolder. Loads turns the two callbacks into one answer by
// stepping frames, and DisposeAll makes the manager forget earlier results before a name is tried
// again.
class ResLocationRulesTest : public assetstest::AssetsTest {
protected:
    ResLocationRulesTest() : manager(*ResManager::Instance()) { manager.searchPath = "sub/"; }

    // Requests the asset and steps frames until it is answered: true when it loaded.
    bool Loads(ResAsset* asset) {
        // 0 means no answer yet, 1 loaded and -1 failed. A request still unanswered when
        // FramesUntil gives up also counts as not loaded.
        int answer = 0;
        manager.LoadAsset(
            *asset, [&](ResAsset*) { answer = 1; }, [&](ResAsset*) { answer = -1; });
        FramesUntil([&] { return answer != 0; });
        return answer == 1;
    }

    ResManager& manager;
};

TEST_F(ResLocationRulesTest, TheSearchPathGoesBeforeTheUrlOnlyWhenAskedAndNeverInTheCache) {
    const struct {
        const char* name;
        AssetPath path;
        bool useSearchPath;
        std::filesystem::path file; // the only copy
    } cases[] = {
        {"streaming, search path", AssetPath::StreamingAssets, true, Streaming() / "sub/a.png"},
        {"streaming, no search path", AssetPath::StreamingAssets, false, Streaming() / "a.png"},
        {"persistent, no search path", AssetPath::PersistentData, false, Persistent() / "a.png"},
        {"cache, search path ignored", AssetPath::TemporaryCache, true, Cache() / "a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies of the earlier cases, so a load can succeed only from this case's
        // file. Otherwise "sub/a.png" from the first case would still lie there in the second.
        std::filesystem::remove_all(temp.Path() / "app");
        std::filesystem::remove_all(Persistent());
        std::filesystem::remove_all(Cache());
        Put(c.file, PngBytes(3, 2));
        ResAsset* asset = NewResAsset("a.png", AssetType::Texture2D, c.path);
        asset->useSearchPath = c.useSearchPath;
        EXPECT_TRUE(Loads(asset));
        // The first two cases ask for the same name in the same place; without this, the second
        // could be answered by the asset already loaded.
        manager.DisposeAll(true);
    }
}

TEST_F(ResLocationRulesTest, ASheetsXmlIsReadUnderItsPlainNameWhateverTheFlag) {
    manager.priorityLoadEncrypted = true;
    auto sheet = [](const char* name) {
        return std::string(R"(<TextureAtlas><SubTexture name=")") + name +
               R"(" x="0" y="0" width="4" height="4"/></TextureAtlas>)";
    };
    // The two XML files differ only in the sprite's name, so the name that comes out shows which
    // file was read.
    Put(Streaming() / "sub/atlas.xml", sheet("plain"));
    Put(Streaming() / "sub/atlas.xml.txt", sheet("other"));
    // The request names only the XML; the image lies beside it under the same base name.
    Put(Streaming() / "sub/atlas.png", PngBytes(8, 8));
    ResAsset* asset = NewResAsset("atlas.xml", AssetType::Sprites, AssetPath::StreamingAssets);
    ASSERT_TRUE(Loads(asset));
    ASSERT_EQ(asset->sprites.size(), 1u);
    EXPECT_EQ(asset->sprites.begin()->first, "plain");
}

TEST_F(ResLocationRulesTest, ASpriteIsCentredAndClampedWhateverTheWrapAsked) {
    Put(Streaming() / "sub/s.png", PngBytes(8, 4));
    ResAsset* sprite = NewResAsset("s.png", AssetType::Sprite, AssetPath::StreamingAssets);
    sprite->warpMode = engine::TextureWrapMode::Repeat;
    ASSERT_TRUE(Loads(sprite));
    ASSERT_TRUE(sprite->_sprite);
    // Half of the 8 by 4 image gives (4, 2).
    EXPECT_EQ(sprite->_sprite->Pivot(), engine::Vector2(4, 2)); // the middle, in pixels
    EXPECT_EQ(sprite->texture->wrapMode, engine::TextureWrapMode::Clamp);
    // The same name in another place is a separate asset, so the clamped texture loaded above is
    // not reused. It shows that a plain texture keeps the wrap it asked for.
    ResAsset* texture = NewResAsset("s.png", AssetType::Texture2D, AssetPath::PersistentData);
    Put(Persistent() / "sub/s.png", PngBytes(8, 4));
    texture->warpMode = engine::TextureWrapMode::Repeat;
    ASSERT_TRUE(Loads(texture));
    EXPECT_EQ(texture->texture->wrapMode, engine::TextureWrapMode::Repeat);
}

TEST_F(ResLocationRulesTest, DisposeAllForgetsFailures) {
    ResAsset* asset = NewResAsset("late.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    EXPECT_FALSE(Loads(asset));
    EXPECT_TRUE(manager.IsFailed(asset->Key()));
    Put(Streaming() / "sub/late.png", PngBytes(2, 2));
    // Failures are forgotten with false as the argument too. The file is in place by now, so the
    // same asset object loads on the second try.
    manager.DisposeAll(false);
    EXPECT_FALSE(manager.IsFailed(asset->Key()));
    EXPECT_TRUE(Loads(asset));
}

} // namespace
