// BundleWriter: what it refuses, reproducible output, and the atomic write.
#include "engine/bundle/BundleWriter.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <zip.h>

using namespace engine;

namespace {

using BundleWriterTest = shelltest::EngineTest;

// Checks the writer from three sides: the entries it turns away, the bytes it builds and the file
// it leaves on disk. The refusal test shares one writer across its cases, so it also shows that a
// refused entry changes nothing. The other tests create a new writer per build, then inspect the
// result with libzip or load it back with the bundle loader.
TEST_F(BundleWriterTest, RefusesEntriesThatCouldNotBeLoadedSafely) {
    BundleWriter writer("w.shell3d");
    std::string error;
    // Has to go in first: the duplicate case below needs a name that is already taken.
    ASSERT_TRUE(writer.Add("ok.txt", "TextAsset", "x", "", error)) << error;
    struct Case {
        std::string name, type, settings, reason;
    };
    // "s.txt" appears twice on purpose: a refused entry must not reserve its name, or the second
    // case would report a duplicate instead.
    for (const Case& c : std::vector<Case>{
             {"../evil", "TextAsset", "", "the asset name '../evil' is not a safe relative path"},
             {"/abs", "TextAsset", "", "the asset name '/abs' is not a safe relative path"},
             {"a//b", "TextAsset", "", "the asset name 'a//b' is not a safe relative path"},
             {"bundle.json", "TextAsset", "", "the asset name 'bundle.json' is reserved"},
             {"ok.txt", "TextAsset", "", "the asset 'ok.txt' is added twice"},
             {"t.txt", "", "", "the asset 't.txt' has no type"},
             {"s.txt", "TextAsset", "[1]", "the settings of asset 's.txt' are not a JSON object"},
             {"s.txt", "TextAsset", "{bad", "the settings of asset 's.txt' are not a JSON object"},
         }) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(writer.Add(c.name, c.type, "x", c.settings, error));
        EXPECT_EQ(error, c.reason);
    }
    // Only "ok.txt" counts; the refused entries left no trace.
    EXPECT_EQ(writer.Count(), 1u);
}

TEST_F(BundleWriterTest, SameEntriesGiveTheSameBytes) {
    auto build = [] {
        BundleWriter writer("same.shell3d");
        std::string error;
        EXPECT_TRUE(writer.Add("a.txt", "TextAsset", "alpha", R"({"z": 1, "a": 2})", error));
        EXPECT_TRUE(writer.Add("b.png", "Texture2D", "not really a png", "", error));
        // value() throws if the build failed, which ends the test instead of comparing empty
        // results.
        return writer.Build(error).value();
    };
    std::vector<uint8_t> first = build();
    EXPECT_EQ(build(), first);
    // Entry times are fixed rather than the time of the build.
    zip_error_t error;
    // The source reads straight from the vector without owning it, so the vector must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(first.data(), first.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    // Two assets plus bundle.json.
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    for (zip_uint64_t i = 0; i < 3; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
        EXPECT_EQ(stat.mtime, 946728000) << stat.name;
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
}

TEST_F(BundleWriterTest, WriteReplacesTheFileAtomically) {
    std::string error;
    // The second round writes over an existing file, which is the case that needs replacing; the
    // first also has to create the folder.
    for (const char* text : {"first", "second"}) {
        BundleWriter writer("file.shell3d");
        ASSERT_TRUE(writer.Add("a.txt", "TextAsset", text, "", error));
        ASSERT_TRUE(writer.Write(temp / "out/file.shell3d", error)) << error;
    }
    std::vector<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(temp.Path() / "out"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"file.shell3d"}); // no temporary left behind
    AssetBundle* bundle = AssetBundle::LoadFromFile(temp / "out/file.shell3d");
    ASSERT_NE(bundle, nullptr);
    // Reading "second" proves that the old content was replaced, not kept.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a.txt")->Text(), "second");
}

} // namespace
