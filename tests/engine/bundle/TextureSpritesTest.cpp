// Built-in textures cut into named sprites by their import settings, as Resources.LoadAll(path,
// Sprite) returns them, and a bundle download that another load overtook.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/DownloadHandlerAssetBundle.h"
#include "engine/bundle/LoadedResources.h"
#include "engine/bundle/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using bundletest::Put;

namespace {

// Two tests run on files written to a temporary folder. The first puts PNGs and an import-settings
// JSON under app/Resources, loads sprites through Resources, and follows how a sprite and its
// texture keep each other loaded through an explicit unload and a sweep of unused assets. The
// second sends two requests for one bundle file before a frame runs, then drives frames until both
// are done and compares the bundles they hand out.
class TextureSpritesTest : public shelltest::EngineTest {
protected:
    std::filesystem::path Res() const { return temp.Path() / "app" / "Resources"; }
};

TEST_F(TextureSpritesTest, LoadAllSpritesReturnsTheSpritesATextureIsCutInto) {
    Put(Res() / "chars/hero.png", bundletest::PngBytes(64, 32));
    // The texture is 64 pixels wide, so "idle" is its left half and "run" its right half.
    // "outside" would span x 48 to 80, past the edge, and is refused while its two neighbours are
    // kept.
    Put(Res() / "chars/hero.png.import.json",
        std::string(R"({"sprites": [{"name": "idle", "rect": [0, 0, 32, 32]},
                                    {"name": "run", "rect": [32, 0, 32, 32], "pivot": [0, 0], "pixelsPerUnit": 64},
                                    {"name": "outside", "rect": [48, 0, 32, 32]}]})"));
    Put(Res() / "chars/plain.png", bundletest::PngBytes(8, 8));
    // The folder holds a second texture without import settings. It adds no sprite, so the count
    // stays at two.
    std::vector<Sprite*> sprites = Resources::LoadAll<Sprite>("chars");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->Name(), "idle");
    EXPECT_EQ(sprites[1]->Name(), "run");
    EXPECT_EQ(sprites[1]->GetRect().x, 32);
    EXPECT_EQ(sprites[1]->PixelsPerUnit(), 64);
    EXPECT_EQ(sprites[1]->Pivot().x, 0);
    auto* texture = Resources::Load<Texture2D>("chars/hero");
    EXPECT_EQ(sprites[0]->GetTexture(), texture);
    // The message counts entries from 1, so "outside" is sprite 3.
    EXPECT_EQ(log.Count(LogType::Error, "Sprite 3 of the texture 'chars/hero'"), 1);
    // Asked again, the same sprites; after the texture was unloaded, new ones over the new texture.
    EXPECT_EQ(Resources::LoadAll<Sprite>("chars/hero"), sprites);
    Resources::UnloadAsset(texture);
    std::vector<Sprite*> again = Resources::LoadAll<Sprite>("chars/hero");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0]->GetTexture(), nullptr);
    // Compared with a fresh Load and not with the old pointer, since the old texture was unloaded.
    EXPECT_EQ(again[0]->GetTexture(), Resources::Load<Texture2D>("chars/hero"));
    // Unused, the sprites and then their texture are unloaded (looked up by id: a handle would hold it).
    const int textureId = again[0]->GetTexture()->GetInstanceID();
    // Both sprites share one texture, so a handle to either is enough to keep it through the
    // sweep.
    Handle<Sprite> kept = again[1];
    again.clear();
    sprites.clear();
    world->Service<LoadedResources>().UnloadUnused();
    EXPECT_NE(world->FindObject(textureId), nullptr) << "a held sprite keeps its texture";
    kept = nullptr;
    world->Service<LoadedResources>().UnloadUnused();
    EXPECT_EQ(world->FindObject(textureId), nullptr);
}

TEST_F(TextureSpritesTest, ADownloadOvertakenByAnotherLoadEndsWithTheLoadedBundle) {
    WebRequestSystem web;
    // The handler captures a local by reference, so frames may run only while this test's web
    // object is in scope.
    world->AddPhaseHandler(FramePhase::NativeMessages, PhaseOrder::WebRequests, [&web] { web.Poll(); });
    BundleWriter writer("mainapp/comm.shell3d");
    std::string error;
    ASSERT_TRUE(writer.Add("who.txt", "TextAsset", std::string_view("comm"), "", error)) << error;
    ASSERT_TRUE(writer.Write(temp.Path() / "comm.shell3d", error)) << error;
    WebRequest first((temp.Path() / "comm.shell3d").string(),
                     std::make_unique<DownloadHandlerAssetBundle>("mainapp/comm.shell3d"));
    WebRequest second((temp.Path() / "comm.shell3d").string(),
                      std::make_unique<DownloadHandlerAssetBundle>("mainapp/comm.shell3d"));
    first.SendWebRequest();
    second.SendWebRequest();
    // The limit of 100 frames turns a request that never ends into failed result checks instead of
    // a hang.
    for (int i = 0; i < 100 && !(first.IsDone() && second.IsDone()); ++i)
        Frame();
    EXPECT_EQ(first.Result(), WebRequestResult::Success) << first.Error();
    EXPECT_EQ(second.Result(), WebRequestResult::Success) << second.Error();
    AssetBundle* bundle = DownloadHandlerAssetBundle::GetContent(first);
    // Without this check, two null results would compare equal on the next line.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(DownloadHandlerAssetBundle::GetContent(second), bundle);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

} // namespace
