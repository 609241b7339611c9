// The importer extension point: importers registered by type string get the asset's bytes and
// settings and resolve references to other assets; unknown types and failing importers are
// reported per asset without harming the rest of the bundle.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetImporter.h"
#include "engine/bundle/TextAsset.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace engine;
using bundletest::WriteBundle;

namespace {

// An asset that refers to another asset, as sprites refer to textures and prefabs to materials.
class Pointer : public Object {
    SHELL_OBJECT(Pointer, Object)
public:
    // The tests compare target.Get() with the pointer a direct LoadAsset returns, so this must
    // refer to the loaded asset itself and not to a copy.
    Handle<Object> target;
    std::string label;
};

} // namespace

SHELL_DEFINE_TYPE(Pointer) {
    type.Field("target", &Pointer::target);
    type.Field("label", &Pointer::label);
}

namespace {

// settings: {"target": asset name, "label": text}; the bytes are ignored.
class PointerImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return Pointer::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        auto pointer = std::make_unique<Pointer>();
        // Both settings fall back to an empty string when the key is missing, so "remote", which
        // has no label, still imports.
        pointer->label = context.settings.value("label", "");
        std::string target = context.settings.value("target", "");
        // The lookup asks for the base type Object, so an asset of another type can satisfy it:
        // "local" gets a TextAsset, and in the cycle test one Pointer asks for another.
        pointer->target = context.assets(target, Object::StaticType());
        // An unresolved reference fails the whole import. The text set here ends up after the
        // asset and bundle names in the log, with a full stop added, as the "dangling" case
        // checks.
        if (!pointer->target) {
            error = "no asset '" + target + "'";
            return nullptr;
        }
        return pointer;
    }
};

// The asset's bytes select the way to fail: "throw" raises an exception, "wrong type" returns a
// Pointer although OutputType promises a TextAsset, and "reason" returns null with an error text.
// Other content, such as "nothing", returns null and leaves the error text as it was.
class FailingImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return TextAsset::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        std::string how(context.bytes.begin(), context.bytes.end());
        if (how == "throw")
            throw std::runtime_error("boom");
        if (how == "wrong type")
            return std::make_unique<Pointer>();
        if (how == "reason")
            error = "the data says no";
        return nullptr;
    }
};

// These objects are built during static initialization and take ownership of the importers, so the
// tests can use the type strings "Pointer" and "Failing" without registering them.
const AssetImporterRegistration s_pointer("Pointer", std::make_unique<PointerImporter>());
const AssetImporterRegistration s_failing("Failing", std::make_unique<FailingImporter>());

using ImporterTest = shelltest::EngineTest;

TEST_F(ImporterTest, ImportersGetSettingsAndResolveReferencesAcrossLoadedBundles) {
    AssetBundle* common =
        AssetBundle::LoadFromMemory(WriteBundle("comm.shell3d", {{"Shared.txt", "TextAsset", "shared"}}));
    // The target "main.lua.bytes" differs from the asset name "Main.lua.bytes" in case, so "local"
    // also shows that references ignore case. "remote" names an asset that exists in comm.shell3d
    // and not here, which is why both bundles are loaded before the first asset is.
    AssetBundle* game = AssetBundle::LoadFromMemory(WriteBundle(
        "game.shell3d", {{"Main.lua.bytes", "TextAsset", "main"},
                         {"local", "Pointer", "", R"({"target": "main.lua.bytes", "label": "L"})"},
                         {"remote", "Pointer", "", R"({"target": "Shared.txt"})"},
                         {"dangling", "Pointer", "", R"({"target": "Nowhere.txt"})"}}));
    ASSERT_NE(common, nullptr);
    ASSERT_NE(game, nullptr);

    auto* local = game->LoadAsset<Pointer>("local");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->label, "L");
    EXPECT_EQ(local->target.Get(), game->LoadAsset("Main.lua.bytes")); // the cached object itself

    auto* remote = game->LoadAsset<Pointer>("remote");
    ASSERT_NE(remote, nullptr);
    // Equal pointers mean the reference into the other bundle and a direct load from that bundle
    // share one object.
    EXPECT_EQ(remote->target.Get(), common->LoadAsset("Shared.txt"));

    // The dangling reference spoils just this asset: "local" and "remote" from the same bundle
    // have already loaded.
    EXPECT_EQ(game->LoadAsset("dangling"), nullptr);
    EXPECT_EQ(
        log.Count(
            LogType::Error,
            "Failed to load asset 'dangling' from asset bundle 'game.shell3d': no asset 'Nowhere.txt'."),
        1);
}

// Importing "a" asks for "b", and importing "b" asks for "a" while "a" is still unfinished. That
// inner request has to come back empty instead of starting "a" again, or the two imports would
// recurse without end.
TEST_F(ImporterTest, AReferenceCycleIsReportedNotFollowed) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(
        WriteBundle("loop.shell3d", {{"a", "Pointer", "", R"({"target": "b"})"},
                                     {"b", "Pointer", "", R"({"target": "a"})"}}));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset("a"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error,
                        "Failed to load asset 'a' from asset bundle 'loop.shell3d': it refers to itself"),
              1);
}

TEST_F(ImporterTest, UnknownTypesAndFailingImportersAreReportedPerAsset) {
    // One healthy asset sits beside five that fail in different ways. The bundle itself must load,
    // because these faults show up when an asset is asked for.
    AssetBundle* bundle =
        AssetBundle::LoadFromMemory(WriteBundle("mixed.shell3d", {{"Good.txt", "TextAsset", "good"},
                                                                  {"picture", "NoSuchType", "data"},
                                                                  {"thrower", "Failing", "throw"},
                                                                  {"liar", "Failing", "wrong type"},
                                                                  {"refuser", "Failing", "reason"},
                                                                  {"mute", "Failing", "nothing"}}));
    ASSERT_NE(bundle, nullptr);
    struct Case {
        const char* asset;
        const char* reason;
    };
    // The reasons are written without their final full stop, which the expected message below
    // adds.
    for (Case c : {Case{"picture", "no importer handles the asset type 'NoSuchType'"},
                   Case{"thrower", "the importer failed: boom"},
                   Case{"liar", "the importer made a 'Pointer' instead of a 'TextAsset'"},
                   Case{"refuser", "the data says no"}, Case{"mute", "the importer made nothing"}}) {
        SCOPED_TRACE(c.asset);
        // Clearing the log for each case makes the count of 1 belong to this asset alone.
        log.Clear();
        // An asset that cannot be imported still counts as contained.
        EXPECT_TRUE(bundle->Contains(c.asset));
        EXPECT_EQ(bundle->LoadAsset(c.asset), nullptr);
        EXPECT_EQ(log.Count(LogType::Error, std::string("Failed to load asset '") + c.asset +
                                                "' from asset bundle 'mixed.shell3d': " + c.reason + "."),
                  1);
    }
    // An asset of unknown type is no TextAsset, so a typed lookup passes over it quietly.
    log.Clear();
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("picture"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // Loading everything keeps what worked.
    std::vector<Object*> all = bundle->LoadAllAssets();
    // Failed assets are left out of the result instead of appearing as null entries.
    ASSERT_EQ(all.size(), 1u);
    // The object's name is the asset name without its extension.
    EXPECT_EQ(all[0]->Name(), "Good");
    // The log was cleared before the quiet typed lookup, so these five errors come from
    // LoadAllAssets. Assets that already failed in the loop above are reported again.
    EXPECT_EQ(log.Count(LogType::Error), 5);
}

} // namespace
