// Loading bundles from memory and from files, asset lookup by name and type, the asset cache, the
// registry of loaded bundle names, and Unload with and without the loaded objects.
#include "engine/bundle/AssetBundle.h"

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;
using bundletest::WriteBundle;

namespace {

// Takes asset bundles from bytes to unloading: WriteBundle builds them in memory, AssetBundle
// loads them, and the tests look up assets, compare contents and check what survives Unload or
// Destroy. Loaded bundles are tracked in a registry shared by the static calls, and a name can be
// in it only once, so a test must unload or destroy a bundle before loading the same name again.
// Handles stand in for raw pointers wherever an object is expected to die. kBinary is given a
// length because its first byte is NUL, where a plain C string would end.
const std::string kBinary("\x00\x01\xff\xfe\r\n\x00 end", 10);

class AssetBundleTest : public shelltest::EngineTest {
protected:
    // The entries are chosen for the lookup tests, and their order matters: Readme.txt comes
    // before README.txt, so a lookup that ignores case must find the former. Each call builds
    // fresh bytes, which lets one test load the same bundle several times.
    std::vector<uint8_t> UiBundle() {
        return WriteBundle("ui.shell3d", {{"Main.lua.bytes", "TextAsset", "print('hi')\n"},
                                          {"data/Level.bytes", "TextAsset", kBinary},
                                          {"Readme.txt", "TextAsset", "lower case first"},
                                          {"README.txt", "TextAsset", "upper case second"},
                                          {"docs/notes.TXT", "TextAsset", "in a folder"}});
    }
};

TEST_F(AssetBundleTest, LoadFromMemoryKeepsTextAndBytesExact) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Name(), "ui.shell3d");
    // Names come back in bundle order, with folders and letter case unchanged.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"Main.lua.bytes", "data/Level.bytes", "Readme.txt", "README.txt",
                                        "docs/notes.TXT"}));

    auto* script = bundle->LoadAsset<TextAsset>("Main.lua.bytes");
    ASSERT_NE(script, nullptr);
    // Only the last extension is dropped from the object's name; lookups still need the full entry
    // name.
    EXPECT_EQ(script->Name(), "Main.lua");
    EXPECT_EQ(script->Text(), "print('hi')\n");

    auto* level = bundle->LoadAsset<TextAsset>("data/Level.bytes");
    ASSERT_NE(level, nullptr);
    // Compared through iterators, so the NUL bytes inside count; a change to the line ending or
    // the non-ASCII bytes would show too.
    EXPECT_EQ(std::string(level->Bytes().begin(), level->Bytes().end()), kBinary);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(AssetBundleTest, LoadFromFileReadsTheSameBundle) {
    std::string path = temp / "ui.shell3d";
    ASSERT_TRUE(AtomicFile::Write(path, UiBundle()));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);
    auto* level = bundle->LoadAsset<TextAsset>("data/Level.bytes");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), kBinary);
}

TEST_F(AssetBundleTest, NamesMatchExactlyThenIgnoringCaseThenByFileName) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(bundle, nullptr);
    struct Case {
        std::string query;
        std::optional<std::string> text; // nullopt: no match
    };
    // Each row shows which rule wins. "Level.bytes" equals no full name, so it falls through to
    // the file name part of "data/Level.bytes". "other/Level.bytes" carries a folder, so it is
    // compared only as a full name and finds nothing.
    for (const Case& c : std::vector<Case>{
             {"Readme.txt", "lower case first"},
             {"README.txt", "upper case second"}, // exact beats the earlier case-insensitive match
             {"readme.TXT", "lower case first"},  // ignoring case: the first in bundle order
             {"main.LUA.bytes", "print('hi')\n"},
             {"Level.bytes", kBinary},      // file name without its folder
             {"DATA/level.BYTES", kBinary}, // full name ignoring case
             {"notes.txt", "in a folder"},
             {"Main.lua", std::nullopt},          // no extension stripping
             {"other/Level.bytes", std::nullopt}, // a given folder must match too
             {"", std::nullopt},
         }) {
        SCOPED_TRACE(c.query);
        auto* asset = bundle->LoadAsset<TextAsset>(c.query);
        // Contains must follow the same matching rules as LoadAsset, for hits and misses alike.
        EXPECT_EQ(bundle->Contains(c.query), c.text.has_value());
        ASSERT_EQ(asset != nullptr, c.text.has_value());
        if (asset) {
            EXPECT_EQ(asset->Text(), *c.text);
        }
    }
    // A miss is not an error: loaders probe bundles by name.
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(AssetBundleTest, TypeFilterSkipsAssetsOfOtherTypes) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(bundle, nullptr);
    // The name matches but the type does not, so the result is null. Asking for the base type
    // Object below accepts the same asset.
    EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("Main.lua.bytes"), nullptr);
    EXPECT_NE(bundle->LoadAsset("Main.lua.bytes", Object::StaticType()), nullptr);
    EXPECT_EQ(bundle->LoadAllAssets<TextAsset>().size(), 5u);
    EXPECT_TRUE(bundle->LoadAllAssets<AssetBundleManifest>().empty());
}

TEST_F(AssetBundleTest, AssetsAreCachedUntilDestroyed) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(bundle, nullptr);
    Object* first = bundle->LoadAsset("Main.lua.bytes");
    // Another spelling returns the same object, so the cache goes by the asset found, not by the
    // text of the query.
    EXPECT_EQ(bundle->LoadAsset("main.lua.bytes"), first);
    EXPECT_EQ(bundle->LoadAllAssets().front(), first);

    // The handle notices the destruction, while the raw pointer is left dangling and must not be
    // used from here on.
    Handle<Object> handle(first);
    DestroyImmediate(first);
    EXPECT_EQ(handle.Get(), nullptr);
    // The bundle must not hand out its dead cached object but build a new one. The text is
    // compared rather than the pointer, since a new object may reuse the old address.
    auto* again = bundle->LoadAsset<TextAsset>("Main.lua.bytes");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text(), "print('hi')\n");
}

TEST_F(AssetBundleTest, UnloadFalseKeepsLoadedAssetsAlive) {
    // Unload destroys the bundle itself, so it is held by handle to let the test ask afterwards
    // whether it is gone.
    Handle<AssetBundle> bundle(AssetBundle::LoadFromMemory(UiBundle()));
    ASSERT_TRUE(bundle);
    Handle<TextAsset> script(bundle->LoadAsset<TextAsset>("Main.lua.bytes"));
    bundle->Unload(false);

    EXPECT_FALSE(bundle);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Text(), "print('hi')\n");
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // The asset now belongs to the world like any other: a frame passes, Destroy works.
    Frame();
    ASSERT_TRUE(script);
    Destroy(script.Get());
    // Destroy is checked after a frame has passed, unlike DestroyImmediate above, whose handle is
    // tested at once.
    Frame();
    EXPECT_FALSE(script);
}

TEST_F(AssetBundleTest, UnloadTrueDestroysLoadedAssets) {
    Handle<AssetBundle> bundle(AssetBundle::LoadFromMemory(UiBundle()));
    ASSERT_TRUE(bundle);
    Handle<TextAsset> script(bundle->LoadAsset<TextAsset>("Main.lua.bytes"));
    Handle<TextAsset> level(bundle->LoadAsset<TextAsset>("Level.bytes"));
    ASSERT_TRUE(script && level);
    bundle->Unload(true);
    EXPECT_FALSE(bundle);
    EXPECT_FALSE(script);
    EXPECT_FALSE(level);
    // Using a handle to a destroyed object throws instead of touching freed memory.
    EXPECT_THROW(script->Text(), MissingReferenceError);
}

TEST_F(AssetBundleTest, ABundleNameLoadsOnceAtATime) {
    AssetBundle* first = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AssetBundle::LoadFromMemory(UiBundle()), nullptr);
    // Even an empty bundle is refused, so the clash is about the name alone and not the contents.
    EXPECT_EQ(AssetBundle::LoadFromMemory(WriteBundle("UI.shell3d", {})), nullptr); // names ignore case
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle 'ui.shell3d': another asset bundle "
                                        "named 'ui.shell3d' is already loaded."),
              1);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{first});

    // Unloading frees the name at once, with no frame needed before the next load.
    first->Unload(false);
    AssetBundle* again = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{again});
}

TEST_F(AssetBundleTest, DestroyingABundleUnregistersIt) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_NE(bundle, nullptr);
    // Destroys the bundle like any other object, without Unload; the registry must still drop it,
    // or the reload below would be refused as a duplicate.
    Destroy(bundle);
    Frame();
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_NE(AssetBundle::LoadFromMemory(UiBundle()), nullptr);
}

TEST_F(AssetBundleTest, UnloadAllAssetBundles) {
    Handle<AssetBundle> ui(AssetBundle::LoadFromMemory(UiBundle()));
    Handle<AssetBundle> other(
        AssetBundle::LoadFromMemory(WriteBundle("other.shell3d", {{"a.txt", "TextAsset", "a"}})));
    ASSERT_TRUE(ui && other);
    // The registry lists bundles in the order they were loaded.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<AssetBundle*>{ui.Get(), other.Get()}));
    Handle<Object> kept(ui->LoadAsset("Main.lua.bytes"));
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_FALSE(ui || other);
    EXPECT_TRUE(kept);

    // The same name loads again, which shows that unloading all bundles also released their names.
    Handle<AssetBundle> reloaded(AssetBundle::LoadFromMemory(UiBundle()));
    ASSERT_TRUE(reloaded);
    Handle<Object> killed(reloaded->LoadAsset("Main.lua.bytes"));
    EXPECT_NE(killed.Get(), kept.Get()); // a new bundle builds its own objects
    // Destroys only what the bundles loaded now have produced. The object kept from the first load
    // no longer belongs to a bundle, so it survives even this.
    AssetBundle::UnloadAllAssetBundles(true);
    EXPECT_FALSE(killed);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

} // namespace
