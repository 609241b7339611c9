// The script utility library's pure functions and file operations: conversions and rounding,
// random ranges, identifiers, time stamps, MD5 digests, files and folders, the folder prefixes and
// the scene-tree lookups.
#include "scripting/Util.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "tests/support/EngineTest.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <stdexcept>

namespace {

using shell::Util;
namespace fs = std::filesystem;

// Checks the utility library straight from C++, without a Lua state. The conversion, random,
// identifier and digest tests are plain functions of their input; the file and scene tests use the
// engine fixture, whose temporary folder, log and world they share with the code under test.
// ReadAll and WriteText go around the library, so a file is prepared or checked without relying on
// the functions being tested. Failures take two forms that the tests keep apart: some functions
// throw, others return false, an empty text or null, in several cases with a logged error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An output stream does not create missing folders, so they are made first. Binary mode keeps the
// bytes as given on every platform.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(UtilConvert, NumbersRoundToTheNearestTiesToEven) {
    EXPECT_EQ(Util::Int(2.5), 2);
    EXPECT_EQ(Util::Int(3.5), 4);
    EXPECT_EQ(Util::Int(-2.5), -2);
    EXPECT_EQ(Util::Int(2.6), 3);
    EXPECT_EQ(Util::Long(4.5), 4);
    // Negative ties follow the same rule: -7.5 lies between -8 and -7 and goes to the even -8.
    EXPECT_EQ(Util::Long(-7.5), -8);
    // The range is checked after rounding. This tie goes to the even -2147483648, which still
    // fits, while 2147483647.5 goes to 2147483648, one too many.
    EXPECT_EQ(Util::Int(-2147483648.5), INT32_MIN);
    EXPECT_THROW(Util::Int(2147483647.5), std::out_of_range);
    EXPECT_THROW(Util::Int(std::nan("")), std::out_of_range);
    // Larger than the greatest 64-bit integer, about 9.22e18.
    EXPECT_THROW(Util::Long(9.3e18), std::out_of_range);
}

TEST(UtilConvert, TextsParseAsWholeIntegers) {
    // Blanks around the number and one leading sign are accepted; a second sign, as in "+-1", is
    // not.
    EXPECT_EQ(Util::Int(" -42 "), -42);
    EXPECT_EQ(Util::Int("+7"), 7);
    // This is 2^53 + 1, which a double cannot hold, so a text must be parsed as an integer and not
    // by way of a double.
    EXPECT_EQ(Util::Long("9007199254740993"), 9007199254740993LL);
    EXPECT_THROW(Util::Int("2.5"), std::invalid_argument);
    EXPECT_THROW(Util::Int("12abc"), std::invalid_argument);
    EXPECT_THROW(Util::Int(""), std::invalid_argument);
    EXPECT_THROW(Util::Int("+-1"), std::invalid_argument);
    // Well formed but one above the largest int, hence the range error and not the one for a bad
    // format.
    EXPECT_THROW(Util::Int("2147483648"), std::out_of_range);
}

TEST(UtilConvert, FloatRoundsTheExactValueToTwoDecimalsTiesToEven) {
    // 0.125 and 0.375 are exact in binary and so are true ties: the even last digit gives 0.12 and
    // 0.38.
    EXPECT_EQ(Util::Float(0.125), 0.12f);
    EXPECT_EQ(Util::Float(0.375), 0.38f);
    EXPECT_EQ(Util::Float(-0.125), -0.12f);
    // 0.165f is 0.16500000655..., above the tie.
    EXPECT_EQ(Util::Float(0.165f), 0.17f);
    // The float nearest to 1.005 lies slightly below it, so this is no tie and goes down to 1.00.
    EXPECT_EQ(Util::Float(1.005f), 1.0f);
    EXPECT_EQ(Util::Float(2.0), 2.0f);
    // A result beyond the range of float becomes infinity; unlike Int and Long, Float does not
    // throw for it.
    EXPECT_EQ(Util::Float(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Util::Float(" 0.125"), 0.12f);
    EXPECT_THROW(Util::Float("zero"), std::invalid_argument);
}

TEST(UtilRandom, RangesKeepTheirEnds) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // The first end is included and the second is not, whichever is larger: (3, 7) gives 3 to
        // 6, and (7, 3) gives 4 to 7.
        int v = Util::RandomInt(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        int reversed = Util::RandomInt(7, 3);
        ASSERT_GT(reversed, 3);
        ASSERT_LE(reversed, 7);
        // For floats both ends are allowed.
        float f = Util::Random(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // With four possible values, the chance that 400 draws miss one of them is negligible, so the
    // exact set can be expected.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    // An empty range gives its end back and does not raise.
    EXPECT_EQ(Util::RandomInt(5, 5), 5);
}

TEST(UtilIds, UidIsTheTextAfterTheLastUnderscore) {
    EXPECT_EQ(Util::Uid("item_3_bear"), "bear");
    EXPECT_EQ(Util::Uid("bear"), "bear");
    // A trailing underscore leaves an empty text, whereas a text with no underscore comes back
    // whole.
    EXPECT_EQ(Util::Uid("bear_"), "");
}

// xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx in lower-case hexadecimal digits, V one of 8, 9, a, b.
bool IsVersion4Guid(const std::string& guid) {
    // The length is tested first, so the reads at 14 and 19 stay inside the text.
    if (guid.size() != 36 || guid[14] != '4' || std::string("89ab").find(guid[19]) == std::string::npos)
        return false;
    for (size_t i = 0; i < guid.size(); ++i) {
        // The groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23; every other
        // place must hold a lower-case digit.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = (guid[i] >= '0' && guid[i] <= '9') || (guid[i] >= 'a' && guid[i] <= 'f');
        if (dash ? guid[i] != '-' : !hex)
            return false;
    }
    return true;
}

TEST(UtilIds, GuidIsARandomVersion4InLowerCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string guid = Util::GUID();
        ASSERT_TRUE(IsVersion4Guid(guid)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UtilIds, TimeStringIsMillisecondsSinceTheEpoch) {
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The stamp is taken between two readings of the clock, so the test needs no fixed time. The
    // extra millisecond above allows for a stamp that is rounded up where the reading here is cut
    // off.
    int64_t before = now();
    int64_t stamp = std::stoll(Util::GetTimeString());
    int64_t after = now();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after + 1);
}

TEST(UtilDigest, Md5OfKnownTexts) {
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Util::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Util::md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

class UtilFiles : public shelltest::EngineTest {};

TEST_F(UtilFiles, Md5FileHashesTheContent) {
    std::string path = temp / "big.bin";
    std::string content;
    // The cast keeps the low eight bits. As 7 is odd, i * 7 runs through all 256 byte values, zero
    // included, so a reader that stops at a zero byte or alters line ends would give another
    // digest.
    for (int i = 0; i < 200000; ++i)
        content += static_cast<char>(i * 7);
    WriteText(path, content);
    EXPECT_EQ(Util::md5file(path), Util::md5(content));
}

TEST_F(UtilFiles, Md5FileRaisesForAMissingFileAndLogsAReadError) {
    EXPECT_THROW(Util::md5file(temp / "missing.bin"), std::runtime_error);
    // A folder opens but cannot be read.
    EXPECT_EQ(Util::md5file(temp.Path().string()), "");
    // A read error is reported by an empty digest and one log line, where a file that cannot be
    // opened throws.
    EXPECT_EQ(log.Count(engine::LogType::Error, "md5file() fail, error:"), 1);
}

TEST_F(UtilFiles, WriteBytesCreatesTheFoldersAndReplacesTheFile) {
    std::string path = temp / "data/a/b/c/out.bin";
    const uint8_t first[] = {1, 2, 3, 4, 5, 0, 7};
    ASSERT_TRUE(Util::WriteBytes(path, first));
    // The length is given because the text has a zero byte in it; without it the string would end
    // after five bytes.
    EXPECT_EQ(ReadAll(path), std::string("\x01\x02\x03\x04\x05\x00\x07", 7));
    const uint8_t second[] = {9};
    ASSERT_TRUE(Util::WriteBytes(path, second));
    // The second content is shorter, so bytes left over from the first would show.
    EXPECT_EQ(ReadAll(path), "\x09");
}

TEST_F(UtilFiles, WriteBytesIntoAFileAsFolderFails) {
    // A plain file stands where the path needs a folder, so the folder cannot be made. The failure
    // comes back as false with a log line, not as an exception.
    WriteText(temp / "data/blocker", "x");
    const uint8_t bytes[] = {1};
    EXPECT_FALSE(Util::WriteBytes(temp / "data/blocker/out.bin", bytes));
    EXPECT_EQ(log.Count(engine::LogType::Error, "Util.WriteBytes"), 1);
}

TEST_F(UtilFiles, FoldersAndFiles) {
    WriteText(temp / "data/tree/sub/file.txt", "hello");
    EXPECT_TRUE(Util::HaveDirectory(temp / "data/tree/sub"));
    EXPECT_FALSE(Util::HaveDirectory(temp / "data/tree/sub/file.txt"));
    EXPECT_EQ(Util::GetFileText(temp / "data/tree/sub/file.txt"), "hello");
    // Reading a missing file and removing a missing or non-empty folder fail as the plain
    // file-system operations do: by throwing.
    EXPECT_THROW(Util::GetFileText(temp / "data/tree/none.txt"), std::runtime_error);
    EXPECT_THROW(Util::GetFileText(temp / "data/tree"), std::runtime_error);

    // Without the recursive flag a folder with content is refused, and the check that follows
    // shows that nothing in it was removed on the way.
    EXPECT_THROW(Util::DeleteDirectory(temp / "data/tree", false), std::runtime_error);
    EXPECT_TRUE(fs::exists(temp / "data/tree/sub/file.txt"));
    EXPECT_TRUE(Util::DeleteDirectory(temp / "data/tree", true));
    EXPECT_FALSE(fs::exists(temp / "data/tree"));
    EXPECT_THROW(Util::DeleteDirectory(temp / "data/tree", true), std::runtime_error);

    WriteText(temp / "data/single.txt", "x");
    EXPECT_TRUE(Util::DeleteFile(temp / "data/single.txt"));
    // A missing file gives false, whereas a missing folder throws in DeleteDirectory.
    EXPECT_FALSE(Util::DeleteFile(temp / "data/single.txt"));
    // Scripts delete and write only inside the data and cache folders.
    WriteText(temp / "outside.txt", "x");
    EXPECT_FALSE(Util::DeleteFile(temp / "outside.txt"));
    EXPECT_FALSE(Util::DeleteDirectory("../..", true));
    const uint8_t bytes[] = {1};
    EXPECT_FALSE(Util::WriteBytes("../outside.bin", bytes));
    EXPECT_TRUE(fs::exists(temp / "outside.txt"));
    EXPECT_FALSE(fs::exists(temp / "outside.bin"));
    // The three are the refused DeleteFile, DeleteDirectory and WriteBytes. The relative paths
    // start from the data folder, so "../outside.bin" would have landed beside it, where the check
    // above looks.
    EXPECT_EQ(log.Count(engine::LogType::Error, "leads outside the app's data and cache folders"), 3);
    EXPECT_TRUE(Util::WriteBytes("rel/inside.bin", bytes)); // relative: from the data folder
    EXPECT_TRUE(fs::exists(temp / "data/rel/inside.bin"));
}

TEST_F(UtilFiles, FolderPrefixesFollowThePlatform) {
    // Read before the platform changes, so that the prefixes below are compared with fixed folder
    // names.
    std::string data = engine::AppFolders::PersistentDataPath();
    std::string streaming = engine::AppFolders::StreamingAssetsPath();
    std::string package = engine::AppFolders::PackagePath();

    EXPECT_EQ(Util::DataPath(), streaming + "/");
    EXPECT_EQ(Util::GetRelativePath(), "file://" + streaming + "/");
    EXPECT_EQ(Util::AppContentPath(), package + "/");
    EXPECT_FALSE(Util::IsMobile());

    // On a device the base moves from the streaming assets to the persistent data folder, and the
    // file prefix has three slashes in place of two. Package content is addressed inside the
    // archive, after "!".
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Util::DataPath(), data + "/");
    EXPECT_EQ(Util::GetRelativePath(), "file:///" + data + "/");
    EXPECT_EQ(Util::AppContentPath(), "jar:file://" + package + "!/assets/");
    EXPECT_TRUE(Util::IsAndroid());
    EXPECT_TRUE(Util::IsMobile());

    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Util::AppContentPath(), package + "/Raw/");
    EXPECT_TRUE(Util::IsIOS());
    EXPECT_FALSE(Util::IsAndroid());
}

class UtilScene : public shelltest::EngineTest {
protected:
    // Without a parent the object stays at the root of the scene, which the Peer test relies on.
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent)
            go->transform().SetParent(&parent->transform());
        return go;
    }
};

struct UtilTestMarker : engine::Behaviour {
    SHELL_OBJECT(UtilTestMarker, engine::Behaviour)
public:
    // Stays 0 in a newly added component, while the test marks the old ones with 1.
    int generation = 0;
};
SHELL_DEFINE_TYPE(UtilTestMarker) {}

TEST_F(UtilScene, ChildAndPeerFindByRelativePath) {
    engine::GameObject* root = Make("root");
    engine::GameObject* a = Make("a", root);
    engine::GameObject* b = Make("b", a);
    engine::GameObject* sibling = Make("sibling", root);
    b->AddComponent<UtilTestMarker>();

    EXPECT_EQ(Util::Child(root, "a/b"), b);
    EXPECT_EQ(Util::Child(&root->transform(), "a"), a);
    EXPECT_EQ(Util::Child(root, "a/missing"), nullptr);
    // Child takes a game object or a transform, so a bare nullptr would not say which overload is
    // meant; the cast chooses.
    EXPECT_EQ(Util::Child(static_cast<engine::GameObject*>(nullptr), "a"), nullptr);
    // Peer starts from the parent, so "sibling" is found next to a; the root has no parent and
    // gives null.
    EXPECT_EQ(Util::Peer(a, "sibling"), sibling);
    EXPECT_EQ(Util::Peer(root, "a"), nullptr); // no parent
    EXPECT_NE(Util::Get<UtilTestMarker>(root, "a/b"), nullptr);
    // The object is found but lacks the component, which gives null just as a missing object does.
    EXPECT_EQ(Util::Get<UtilTestMarker>(root, "a"), nullptr);
    EXPECT_EQ(Util::Get<UtilTestMarker>(static_cast<engine::GameObject*>(nullptr), "a/b"), nullptr);
}

TEST_F(UtilScene, AddReplacesEveryComponentOfTheType) {
    engine::GameObject* go = Make("go");
    go->AddComponent<UtilTestMarker>()->generation = 1;
    go->AddComponent<UtilTestMarker>()->generation = 1;
    UtilTestMarker* fresh = Util::Add<UtilTestMarker>(go);
    ASSERT_NE(fresh, nullptr);
    // The count is taken after a frame has passed, when the two old markers are gone and only the
    // fresh one is left.
    Frame();
    auto markers = go->GetComponents<UtilTestMarker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0], fresh);
    EXPECT_EQ(Util::Add<UtilTestMarker>(static_cast<engine::GameObject*>(nullptr)), nullptr);
}

TEST_F(UtilScene, ClearChildDestroysEveryChildAtTheEndOfTheFrame) {
    engine::GameObject* root = Make("root");
    // Handles, unlike raw pointers, can still be asked whether the object is alive after it has
    // been destroyed.
    engine::Handle<engine::GameObject> children[] = {Make("a", root), Make("b", root), Make("c", root)};
    Util::ClearChild(&root->transform());
    Frame();
    for (auto& child : children)
        EXPECT_FALSE(child.IsAlive());
    EXPECT_EQ(root->transform().ChildCount(), 0);
    // A null transform is accepted and does nothing.
    Util::ClearChild(nullptr);
}

} // namespace
