// ZIP extraction: a package with folders, "__MACOSX/" entries, passwords, the missing-folder failure,
// several archives extracted together as in turn, and hostile archives (climbing names, absolute names,
// links, entries that inflate past their size), which fail with the error line and write nothing outside the
// output folder.
#include "update/ZipUtility.h"

#include "tests/update/TestZip.h"
#include "tests/update/UpdateTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace shelltest {
namespace {

using shell::ZipUtility;
namespace fs = std::filesystem;

// Runs ZipUtility on archives built inside the test's temporary folder, then checks the returned
// result, the files left on disk and the number of logged error lines. Zip() builds the archive,
// Out() names the target and Read() looks at what arrived, while a Recorder can be passed to watch
// or veto entries. The target lies two levels below the temporary root, so a name that climbs one
// step out of it still lands where a test can look.
class ZipUtilityTest : public UpdateTest {
protected:
    std::string Zip(const std::vector<ZipEntrySpec>& entries, const std::string& password = {}) {
        const std::string path = temp / "package.zip";
        // This is an EXPECT because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(WriteZip(path, entries, password));
        return path;
    }
    std::string Out() const { return (temp.Path() / "out" / "data").string(); }
    // ReadFile returns an empty string for a missing file too, so the marker keeps "not there"
    // apart from "there but empty".
    static std::string Read(const fs::path& path) { return fs::exists(path) ? ReadFile(path) : "<missing>"; }
};

// Keeps what the extractor reports. The entry named in skip is refused before extraction, and
// finished stays empty until OnFinished runs, so comparing it with true or false also fails when
// the call never came.
struct Recorder : ZipUtility::Callback {
    std::vector<std::string> post;
    std::optional<bool> finished;
    std::string skip;
    bool OnPreUnzip(const ZipUtility::Entry& entry) override { return entry.name != skip; }
    void OnPostUnzip(const ZipUtility::Entry& entry) override { post.push_back(entry.name); }
    void OnFinished(bool result) override { finished = result; }
};

TEST_F(ZipUtilityTest, ExtractsFoldersAndFilesAndSkipsMacMetadata) {
    // WithFolders supplies the folder entries that nested files depend on; without an entry for
    // its folder a file fails, as AFileInAFolderWithNoEntryFailsThere checks.
    const std::string zip = Zip(WithFolders({
        {"lua/main.lua", "print(1)"},
        {"mainapp/ui/a.shell3d", std::string(100000, 'a')},
        {"__MACOSX/top.txt", "mac junk"},
        {"top.txt", "real"},
        {"skip.txt", "skipped by the callback"},
    }));
    Recorder recorder;
    recorder.skip = "skip.txt";
    EXPECT_TRUE(ZipUtility::UnzipFile(zip, Out(), "", &recorder));
    EXPECT_EQ(recorder.finished, true);
    EXPECT_EQ(Read(fs::path(Out()) / "lua/main.lua"), "print(1)");
    EXPECT_EQ(Read(fs::path(Out()) / "mainapp/ui/a.shell3d"), std::string(100000, 'a'));
    EXPECT_EQ(Read(fs::path(Out()) / "top.txt"), "real");
    EXPECT_FALSE(fs::exists(fs::path(Out()) / "__MACOSX"));
    EXPECT_FALSE(fs::exists(fs::path(Out()) / "skip.txt"));
    // Folder entries reach OnPostUnzip as well, under their name with the trailing slash, whereas
    // a vetoed entry does not.
    EXPECT_NE(std::find(recorder.post.begin(), recorder.post.end(), "lua/"), recorder.post.end());
    EXPECT_EQ(std::find(recorder.post.begin(), recorder.post.end(), "skip.txt"), recorder.post.end());
}

TEST_F(ZipUtilityTest, OverwritesExistingFilesAndReadsEncryptedArchives) {
    fs::create_directories(Out());
    // The old text is longer than the new one, so overwriting without truncating would show: "new"
    // over "old old old" would leave "new old old".
    std::ofstream(fs::path(Out()) / "a.txt") << "old old old";
    const std::string zip = Zip({{"a.txt", "new"}}, "secret");
    // The wrong password is tried first, so the next call also shows that a failed attempt does
    // not block a later one into the same folder.
    EXPECT_FALSE(ZipUtility::UnzipFile(zip, Out(), "wrong"));
    EXPECT_TRUE(ZipUtility::UnzipFile(zip, Out(), "secret"));
    EXPECT_EQ(Read(fs::path(Out()) / "a.txt"), "new");
}

TEST_F(ZipUtilityTest, AFileInAFolderWithNoEntryFailsThere) {
    // WithFolders is left out on purpose of the case: no entry creates "sub", so extraction stops
    // at the second file, with first.txt already written and third.txt not reached.
    const std::string zip = Zip({{"first.txt", "1"}, {"sub/second.txt", "2"}, {"third.txt", "3"}});
    Recorder recorder;
    EXPECT_FALSE(ZipUtility::UnzipFile(zip, Out(), "", &recorder));
    EXPECT_EQ(recorder.finished, false);
    EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 1);
    EXPECT_EQ(Read(fs::path(Out()) / "first.txt"), "1") << "files before the error stay";
    EXPECT_FALSE(fs::exists(fs::path(Out()) / "third.txt"));
}

TEST_F(ZipUtilityTest, BadArgumentsAndBrokenArchivesFail) {
    EXPECT_FALSE(ZipUtility::UnzipFile("", Out()));
    EXPECT_FALSE(ZipUtility::UnzipFile(temp / "x.zip", ""));
    EXPECT_FALSE(ZipUtility::UnzipFile(temp / "missing.zip", Out()));
    // The text begins with the local header signature but has no central directory behind it.
    std::ofstream(temp / "corrupt.zip") << "PK\x03\x04 this is not really an archive";
    EXPECT_FALSE(ZipUtility::UnzipFile(temp / "corrupt.zip", Out()));
    // Four calls fail but two error lines are expected, so a false result does not always come
    // with a log line.
    EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 2);
}

TEST_F(ZipUtilityTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
    // In the symlink case the entry's data is the link target and the flag marks it as a link.
    const struct {
        const char* what;
        ZipEntrySpec entry;
    } cases[] = {
        {"parent step", {"../escaped.txt", "x"}}, {"inner parent step", {"lua/../../escaped.txt", "x"}},
        {"absolute", {"/tmp/escaped.txt", "x"}},  {"backslash", {"..\\escaped.txt", "x"}},
        {"drive", {"C:/escaped.txt", "x"}},       {"symlink", {"link", "/etc/passwd", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the output folder are emptied for each case, so the single error line and
        // the files found belong to this archive alone.
        log.Clear();
        fs::remove_all(temp.Path() / "out");
        // The valid ok.txt comes first, so the archive has something to extract before the entry
        // that must make it fail.
        const std::string zip = Zip({{"ok.txt", "fine"}, c.entry});
        EXPECT_FALSE(ZipUtility::UnzipFile(zip, Out()));
        EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 1);
        EXPECT_FALSE(fs::exists(temp.Path() / "out" / "escaped.txt"));
        // symlink_status looks at the link itself; a plain exists() would follow it and answer for
        // the target instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(Out()) / "link")));
        // Both climbing names would resolve from out/data to out/escaped.txt. Walking the whole
        // temporary root also finds the file at another depth, for example in a folder named after
        // the drive.
        for (const auto& item : fs::recursive_directory_iterator(temp.Path()))
            EXPECT_FALSE(item.path().filename() == "escaped.txt") << item.path();
    }
}

// Several archives at once, their files written in parallel, end as extracting them one after the
// other would: a later entry of the same path wins, and an archive that fails keeps the files before
// its failing entry, writes none after it, and does not stop the next archive.
TEST_F(ZipUtilityTest, ArchivesExtractedTogetherEndAsInTurn) {
    std::vector<ZipEntrySpec> first = WithFolders({{"a/shared.txt", "first"}, {"a/one.txt", "1"}});
    // Each size differs by one byte, 20000 to 20039, so reading 20039 bytes from a/many39.bin
    // shows that it holds its own data, complete, and not that of a neighbour.
    for (int i = 0; i < 40; ++i)
        first.push_back({"a/many" + std::to_string(i) + ".bin", std::string(20000 + i, 'm')});
    const std::string one = temp / "one.zip", two = temp / "two.zip", broken = temp / "broken.zip";
    ASSERT_TRUE(WriteZip(one, first));
    ASSERT_TRUE(WriteZip(two, WithFolders({{"a/shared.txt", "second"}, {"b/two.txt", "2"}})));
    ASSERT_TRUE(
        WriteZip(broken, {{"before.txt", "kept"}, {"../escaped.txt", "x"}, {"after.txt", "not written"}}));
    // The broken archive stands in the middle: one failure makes the whole call return false, yet
    // the files of the archive after it must still arrive.
    EXPECT_FALSE(ZipUtility::UnzipFiles({one, broken, two}, Out()));
    EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 1);
    EXPECT_EQ(Read(fs::path(Out()) / "a/shared.txt"), "second");
    EXPECT_EQ(Read(fs::path(Out()) / "a/one.txt"), "1");
    EXPECT_EQ(Read(fs::path(Out()) / "a/many39.bin"), std::string(20039, 'm'));
    EXPECT_EQ(Read(fs::path(Out()) / "b/two.txt"), "2");
    EXPECT_EQ(Read(fs::path(Out()) / "before.txt"), "kept");
    EXPECT_FALSE(fs::exists(fs::path(Out()) / "after.txt"));
    EXPECT_FALSE(fs::exists(temp.Path() / "out" / "escaped.txt"));
    // This runs into the same folder with the order reversed, so a/shared.txt has to change back
    // from "second" to "first".
    EXPECT_TRUE(ZipUtility::UnzipFiles({two, one}, Out()));
    EXPECT_EQ(Read(fs::path(Out()) / "a/shared.txt"), "first") << "the order decides, not the timing";
}

TEST_F(ZipUtilityTest, AnEntryThatInflatesPastItsDeclaredSizeFails) {
    // A stored size of 10 in both headers for 100000 bytes of data, as a forged archive would have.
    const std::string zip = Zip({{"bomb.txt", std::string(100000, 'A')}});
    std::string bytes = ReadFile(zip);
    // Overwrites the four-byte size field at sizeOffset from the first match of the signature. The
    // replacement has the same length, so no later offset in the archive moves, and the bytes are
    // little-endian as ZIP stores its integers. A failed ASSERT_NE leaves the lambda only, which
    // keeps replace() from running on npos.
    auto declare = [&bytes](const std::string& signature, size_t sizeOffset) {
        const size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        const char ten[4] = {10, 0, 0, 0};
        bytes.replace(at + sizeOffset, 4, ten, 4);
    };
    declare(std::string("PK\x03\x04", 4), 22); // local header: uncompressed size
    // The central record has a two-byte "version made by" field that the local header lacks, hence
    // 24 here against 22 above.
    declare(std::string("PK\x01\x02", 4), 24); // central directory: uncompressed size
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ZipUtility::UnzipFile(zip, Out()));
    EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 1);
    const fs::path written = fs::path(Out()) / "bomb.txt";
    // Either outcome is accepted, no file at all or a partial one, as long as it holds at most the
    // 10 declared bytes.
    EXPECT_LE(fs::exists(written) ? fs::file_size(written) : 0u, 10u) << "no more than it declared";
}

// Empty and "." components are dropped, so "./a//b.txt" becomes "a/b.txt". A ".." component is
// refused even where it would stay inside, as in "a/../b", but dots within a name such as "a..b"
// are fine. A name with nothing left, like "./", is refused as well.
TEST(ZipSafeRelativePath, NormalisesNamesOrRefusesThem) {
    const struct {
        const char* name;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"./a//b.txt", "a/b.txt"},
        {"a/", "a"},
        {"a/./b/", "a/b"},
        {"..", nullptr},
        {"a/../b", nullptr},
        {"/a", nullptr},
        {"a\\b", nullptr},
        {"c:/x", nullptr},
        {"./", nullptr},
        {"", nullptr},
        {"a..b/c", "a..b/c"},
        {"中文/资源.txt", "中文/资源.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ZipUtility::SafeRelativePath(c.name);
        // value_or turns an unexpected refusal into a readable mismatch instead of reading an
        // empty optional.
        if (c.expected)
            EXPECT_EQ(result.value_or("<refused>"), c.expected);
        else
            EXPECT_FALSE(result.has_value()) << *result;
    }
}

} // namespace
} // namespace shelltest
