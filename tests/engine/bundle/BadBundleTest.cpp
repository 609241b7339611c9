// Bundles that must be refused with a clear reason, and a fuzz-style sweep over truncations and byte
// flips of a real bundle: never a crash, never a half-loaded bundle left registered.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;
using bundletest::IndexJson;
using bundletest::RawZip;

namespace {

using BadBundleTest = shelltest::EngineTest;

// Feeds malformed archives to the bundle loader and checks the null result, the logged reason and
// the list of loaded bundles. Hand-made archives from RawZip and IndexJson isolate one fault each,
// while RealBundle supplies a valid archive to cut or alter. Faults in the archive's structure or
// index are expected when the bundle is opened, whereas damage inside an entry surfaces only when
// that asset is loaded. LoadEverything joins both stages for the sweeps and unloads what it
// opened, so each round starts with no bundle registered.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> RealBundle() {
    // The 400 similar lines make 11890 bytes that compress well, so this entry is deflated while
    // still leaving enough compressed data to damage. The small text and the manifest send loading
    // through other paths.
    std::string big;
    for (int i = 0; i < 400; ++i)
        big += "line " + std::to_string(i) + " of a deflated script\n";
    return bundletest::WriteBundle("real.shell3d",
                                   {{"Main.lua.bytes", "TextAsset", big},
                                    {"Small.txt", "TextAsset", "tiny"},
                                    {"AssetBundleManifest", "AssetBundleManifest",
                                     R"({"bundles": [{"name": "a.shell3d", "dependencies": []}]})"}});
}

TEST_F(BadBundleTest, RefusedBundlesSayWhy) {
    std::vector<uint8_t> real = RealBundle();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // Apart from the named fault, the entries are kept valid so that no other check answers first.
    // Assets are counted from one in messages, hence "asset #1" for the first. The "index not
    // JSON" reason contains the JSON parser's own wording and has to follow it if that changes.
    std::vector<Case> cases = {
        {"not a ZIP", Bytes("just some text, not an archive"), "not a ZIP archive (or a truncated one)"},
        {"truncated", std::vector<uint8_t>(real.begin(), real.begin() + real.size() / 2),
         "not a ZIP archive (or a truncated one)"},
        {"no index", RawZip({{"Main.lua.bytes", "x"}}), "the archive has no bundle.json"},
        {"index not JSON", RawZip({{"bundle.json", "{nope"}}),
         "bundle.json is not valid JSON: parse error at line 1, column 3: syntax error while parsing object "
         "key - "
         "invalid literal; last read: '{no'; expected string literal"},
        {"future format", RawZip({{"bundle.json", R"({"format": 2, "name": "a", "assets": []})"}}),
         "bundle.json has the unsupported format version 2"},
        {"no name", RawZip({{"bundle.json", R"({"format": 1, "assets": []})"}}),
         "bundle.json has no bundle name"},
        {"asset without type",
         RawZip({{"bundle.json", R"({"format": 1, "name": "a", "assets": [{"name": "x", "file": "x"}]})"}}),
         "asset #1 has no \"type\" string"},
        {"missing file", RawZip({{"bundle.json", IndexJson("a", "Main.lua.bytes", "Main.lua.bytes")}}),
         "the asset 'Main.lua.bytes' points to the missing file 'Main.lua.bytes'"},
        {"file escapes", RawZip({{"bundle.json", IndexJson("a", "evil", "../evil")}, {"evil", "x"}}),
         "the asset 'evil' has the unsafe file path '../evil'"},
        {"absolute file", RawZip({{"bundle.json", IndexJson("a", "passwd", "/etc/passwd")}}),
         "the asset 'passwd' has the unsafe file path '/etc/passwd'"},
        {"entry escapes",
         RawZip({{"bundle.json", IndexJson("a", "ok", "ok")}, {"ok", "x"}, {"../evil", "x"}}),
         "the archive holds the unsafe entry path '../evil'"},
        {"backslash entry",
         RawZip({{"bundle.json", IndexJson("a", "ok", "ok")}, {"ok", "x"}, {"..\\evil", "x"}}),
         "the archive holds the unsafe entry path '..\\evil'"},
        {"duplicate names",
         RawZip({{"bundle.json",
                  R"({"format": 1, "name": "a", "assets": [{"name": "x", "type": "TextAsset", "file": "x"},
                                   {"name": "x", "type": "TextAsset", "file": "x"}]})"},
                 {"x", "x"}}),
         "bundle.json lists the asset 'x' twice"},
        {"settings not an object",
         RawZip({{"bundle.json", R"({"format": 1, "name": "a", "assets": [)"
                                 R"({"name": "x", "type": "TextAsset", "file": "x", "settings": 3}]})"},
                 {"x", "x"}}),
         "the settings of asset 'x' are not an object"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below are per case, so errors from the case before must go.
        log.Clear();
        // Moving empties the case's bytes, which is fine because each case is loaded once.
        EXPECT_EQ(AssetBundle::LoadFromMemory(std::move(c.bytes)), nullptr);
        // This count proves that one load failure was logged, and the next that it carries the
        // reason. The quote before and the full stop after pin the whole reason, not just a part
        // of it.
        EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle '"), 1);
        EXPECT_EQ(log.Count(LogType::Error, "': " + c.reason + "."), 1)
            << (log.Lines().empty() ? "" : log.Lines()[0].message);
    }
    // Checked once after the loop: a bundle left registered by any of the cases would still be
    // listed.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BadBundleTest, FileErrorsNameThePath) {
    std::string missing = temp / "missing.shell3d";
    EXPECT_EQ(AssetBundle::LoadFromFile(missing), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle '" + missing + "': no such file."), 1);

    // A folder exists but cannot be read as a bundle, so it needs a reason of its own.
    EXPECT_EQ(AssetBundle::LoadFromFile(temp.Path()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "': not a regular file."), 1);

    std::vector<uint8_t> real = RealBundle();
    std::string truncated = temp / "truncated.shell3d";
    // A ZIP ends with a directory record of at least 22 bytes; losing the last 10 makes it
    // unreadable although all the entry data is still there.
    ASSERT_TRUE(AtomicFile::Write(truncated, std::span(real).first(real.size() - 10)));
    EXPECT_EQ(AssetBundle::LoadFromFile(truncated), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle '" + truncated + "': not a ZIP archive"),
              1);
}

// Loads the bytes and, if a bundle comes out, every asset in it; then releases everything.
void LoadEverything(std::vector<uint8_t> bytes) {
    Handle<AssetBundle> bundle(AssetBundle::LoadFromMemory(std::move(bytes)));
    // A refused bundle is a normal outcome here, already logged by the loader.
    if (!bundle)
        return;
    // Assets are loaded in bulk and then by name, so both ways in meet the damaged data.
    bundle->LoadAllAssets();
    for (const std::string& name : bundle->GetAllAssetNames())
        bundle->LoadAsset(name);
    // Takes the bundle off the loaded list, which the sweeps check afterwards.
    bundle->Unload(true);
}

TEST_F(BadBundleTest, TruncationsAndByteFlipsNeverCrash) {
    const std::vector<uint8_t> real = RealBundle();
    // Steps of 7 keep the sweep short while still cutting at varied places; size 0 covers empty
    // input.
    for (size_t size = 0; size < real.size(); size += 7) {
        LoadEverything(std::vector<uint8_t>(real.begin(), real.begin() + size));
        // Cutting any part of the archive's directory off loses the bundle.
        ASSERT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << size;
    }
    // LoadEverything would also unload a bundle that opened, so the empty list alone does not
    // prove refusal; this count does. The sizes 0, 7, 14 and so on below n number n / 7 rounded
    // up: for n = 15 that is 0, 7 and 14, and (15 + 6) / 7 = 3.
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle '<memory>': "),
              static_cast<int>((real.size() + 6) / 7));

    // The fixed seed repeats the same damage on every run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<size_t> position(0, real.size() - 1);
    // Starts at 1 because XOR with 0 would leave the byte as it was.
    std::uniform_int_distribution<int> flip(1, 255);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> damaged = real;
        // Changes one to four bytes in turn: round 0 changes one, round 3 four, and round 4 one
        // again. Positions may repeat within a round.
        for (int i = 0, n = 1 + round % 4; i < n; ++i)
            damaged[position(random)] ^= static_cast<uint8_t>(flip(random));
        // No result is checked per round, since a flip in an unimportant byte can leave a bundle
        // that loads. Getting through the round is the test.
        LoadEverything(std::move(damaged));
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // The untouched bundle still loads: the sweep left nothing behind.
    EXPECT_NE(AssetBundle::LoadFromMemory(std::vector<uint8_t>(real)), nullptr);
}

// Offset of the data of a ZIP entry, found through its local header (signature, name at +30).
size_t EntryDataOffset(const std::vector<uint8_t>& zip, const std::string& name) {
    // The bound keeps the 30 fixed header bytes and a name of the wanted length inside the
    // archive.
    for (size_t at = 0; at + 30 + name.size() <= zip.size(); ++at) {
        // Bytes 3 and 4 mark a local header. The directory at the end repeats the names under
        // another signature and is skipped.
        if (zip[at] != 'P' || zip[at + 1] != 'K' || zip[at + 2] != 3 || zip[at + 3] != 4)
            continue;
        // Both lengths are 16-bit little-endian numbers. For "Note.txt" without extra data the
        // result is the header's offset + 30 + 8 + 0.
        size_t nameLength = zip[at + 26] | zip[at + 27] << 8, extraLength = zip[at + 28] | zip[at + 29] << 8;
        if (std::string(zip.begin() + at + 30, zip.begin() + at + 30 + nameLength) == name)
            return at + 30 + nameLength + extraLength;
    }
    // Zero can stand for "not found" because data never starts before byte 30.
    return 0;
}

TEST_F(BadBundleTest, DamagedAssetDataIsReportedOnLoad) {
    std::vector<uint8_t> real = RealBundle();
    // Damage the deflated script: the archive still opens; inflating or the CRC check fails.
    size_t data = EntryDataOffset(real, "Main.lua.bytes");
    // Without this check, a result of 0 would put the damage into the archive's first header and
    // test something else.
    ASSERT_GT(data, 0u);
    // Twenty bytes in lies within the compressed stream, past its start; the directory and the
    // index stay intact.
    real[data + 20] ^= 0x55;
    AssetBundle* bundle = AssetBundle::LoadFromMemory(std::move(real));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset("Main.lua.bytes"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error,
                        "Failed to load asset 'Main.lua.bytes' from asset bundle 'real.shell3d': "
                        "the entry 'Main.lua.bytes' is damaged"),
              1);
    // Damage to one entry must not spoil the others in the same bundle.
    EXPECT_NE(bundle->LoadAsset<TextAsset>("Small.txt"), nullptr);
}

TEST_F(BadBundleTest, DamagedStoredEntryOfTheSameLengthFailsItsCrc) {
    // Four bytes gain nothing from compression, so the entry is expected to be stored as is. No
    // decompressor can then notice the change, unlike in the test above.
    std::vector<uint8_t> zip =
        RawZip({{"bundle.json", IndexJson("stored.shell3d", "Note.txt", "Note.txt")}, {"Note.txt", "four"}});
    size_t data = EntryDataOffset(zip, "Note.txt");
    ASSERT_GT(data, 0u);
    // Steps back from the data over the name and the fixed header, which holds when the header
    // carries no extra field. The compression method is at +8, and 0 means stored.
    const size_t header = data - 30 - std::string("Note.txt").size();
    ASSERT_EQ(zip[header + 8] | zip[header + 9] << 8, 0) << "the entry is stored without compression";
    ASSERT_EQ(std::string(zip.begin() + data, zip.begin() + data + 4), "four");
    zip[data] = 'F'; // same length, other bytes: only the CRC can tell
    AssetBundle* bundle = AssetBundle::LoadFromMemory(std::move(zip));
    ASSERT_NE(bundle, nullptr);
    // Opening does not read this entry's content, so the mismatch appears only here.
    EXPECT_EQ(bundle->LoadAsset("Note.txt"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "the entry 'Note.txt' is damaged"), 1);
}

} // namespace
