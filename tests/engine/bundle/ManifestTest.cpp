// The manifest asset: bundle names and dependencies in recorded order, the transitive walk, and a
// manifest entry that does not parse.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::WriteBundle;
using Names = std::vector<std::string>;

namespace {

using ManifestTest = shelltest::EngineTest;

TEST_F(ManifestTest, DependenciesComeInRecordedOrderDirectOnesFirst) {
    // "comm.shell3d" is reached through both ui and audio, and it points back to game. The walk
    // therefore has to drop duplicates as well as end on a cycle.
    std::vector<AssetBundleManifest::Entry> entries = {
        {"game.shell3d", {"ui.shell3d", "audio.shell3d"}},
        {"ui.shell3d", {"font.shell3d", "comm.shell3d"}},
        {"audio.shell3d", {"comm.shell3d"}},
        {"font.shell3d", {}},
        {"comm.shell3d", {"game.shell3d"}}, // a cycle back to the start
    };
    AssetBundle* bundle = AssetBundle::LoadFromMemory(WriteBundle(
        "folder", {{"AssetBundleManifest", "AssetBundleManifest", AssetBundleManifest::Serialize(entries)}}));
    ASSERT_NE(bundle, nullptr);
    auto* manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);

    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (Names{"game.shell3d", "ui.shell3d", "audio.shell3d", "font.shell3d", "comm.shell3d"}));
    EXPECT_EQ(manifest->GetDirectDependencies("game.shell3d"), (Names{"ui.shell3d", "audio.shell3d"}));
    // The walk goes level by level: ui and audio first, then font and comm from ui. Audio's comm
    // is already listed, and comm's game is the start, so neither is added. A depth-first walk
    // would have put font and comm before audio.
    EXPECT_EQ(manifest->GetAllDependencies("game.shell3d"),
              (Names{"ui.shell3d", "audio.shell3d", "font.shell3d", "comm.shell3d"}));
    // Starting inside the cycle gives the same kind of result: game, then its ui and audio, then
    // font. The start itself is left out again.
    EXPECT_EQ(manifest->GetAllDependencies("comm.shell3d"),
              (Names{"game.shell3d", "ui.shell3d", "audio.shell3d", "font.shell3d"}));
    // Bundle names are looked up without regard to case.
    EXPECT_EQ(manifest->GetAllDependencies("GAME.shell3d"), manifest->GetAllDependencies("game.shell3d"));
    EXPECT_TRUE(manifest->GetAllDependencies("font.shell3d").empty());
    // An unknown bundle gives an empty list, just like a known one without dependencies, so
    // callers cannot tell the two apart from this result.
    EXPECT_TRUE(manifest->GetAllDependencies("unknown.shell3d").empty());
    EXPECT_TRUE(manifest->GetDirectDependencies("unknown.shell3d").empty());
}

TEST_F(ManifestTest, AManifestThatDoesNotParseIsReported) {
    // Both assets hold valid JSON of the wrong shape: a number where a dependency name belongs,
    // and a list where the top-level object belongs. The bundle still loads, as the fault appears
    // when the manifest asset is requested.
    AssetBundle* bundle = AssetBundle::LoadFromMemory(
        WriteBundle("folder", {{"AssetBundleManifest", "AssetBundleManifest",
                                R"({"bundles": [{"name": "a", "dependencies": [1]}]})"},
                               {"Other", "AssetBundleManifest", "[]"}}));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "'AssetBundleManifest' from asset bundle 'folder': the dependencies "
                                        "of 'a' are not a list of names."),
              1);
    EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("Other"), nullptr);
    // The log is not cleared in between. The two messages differ, so each is still counted once.
    EXPECT_EQ(log.Count(LogType::Error, "the manifest is not an object with a \"bundles\" list"), 1);
}

} // namespace
