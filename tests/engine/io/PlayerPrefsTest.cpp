// Player preferences: values and their types survive a restart (drop memory, read the file again),
// only saved changes do, and a damaged file is logged and read as empty, never a crash.
#include "engine/io/PlayerPrefs.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::AppFolders;
using engine::AtomicFile;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Checks the preferences store through its static calls, with its file in a temporary data folder.
// The store's values live in memory shared by the whole process; Save writes them out and Load
// replaces them with what the file holds, so calling Load stands for a restart. The fixture must
// set the data folder before it loads, because the file path follows from that folder. Its log
// capture lets tests count the errors and warnings that loading and saving produce.
class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() {
        // The data folder does not exist yet: the first save creates it.
        AppFolders::SetPersistentDataPath((temp.Path() / "data").string());
        // Drops values an earlier test left in memory; there is no file yet, so the store starts
        // empty.
        PlayerPrefs::Load();
    }
    // The body runs before the members are destroyed, so the folder setting is reset while the
    // temporary folder still exists.
    ~PlayerPrefsTest() override { AppFolders::Reset(); }

    fs::path File() const { return temp.Path() / "data" / "playerprefs.json"; }

    shelltest::TempDir temp;
    // Members are built before the constructor body, so messages from the fixture's own Load are
    // captured too.
    shelltest::LogCapture log;
};

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartWithTheirTypes) {
    PlayerPrefs::SetInt("MiniVersion", 7);
    PlayerPrefs::SetInt("negative", -2147483647 - 1);
    PlayerPrefs::SetFloat("volume", 0.1f);
    // A whole float must keep its type in the file: read back as an integer, it would make
    // GetFloat answer -1.0 below.
    PlayerPrefs::SetFloat("whole", 3.0f);
    PlayerPrefs::SetString("name", "小明 \"quoted\"\n");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::FilePath(), File().string());

    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetInt("MiniVersion"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole", -1.0f), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1); // a float stays a float
    EXPECT_EQ(PlayerPrefs::GetString("name"), "小明 \"quoted\"\n");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, GettersAnswerTheirDefaultForAbsentKeysAndOtherTypes) {
    EXPECT_FALSE(PlayerPrefs::HasKey("MiniVersion"));
    EXPECT_EQ(PlayerPrefs::GetInt("MiniVersion"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    // Getters do not convert: text under the key makes GetInt answer its default, and after SetInt
    // the other two getters do the same.
    PlayerPrefs::SetString("key", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("key", 5), 5);
    PlayerPrefs::SetInt("key", 3); // a setter replaces the type
    EXPECT_EQ(PlayerPrefs::GetInt("key"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("key", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("key", 1.5f), 1.5f);
}

TEST_F(PlayerPrefsTest, OnlySavedChangesSurviveAndSaveIfDirtyWritesOnlyAfterAChange) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // This 2 is never saved, so Load brings back 1 and also forgets that there was a change to
    // save.
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);

    // With the file gone, any write would recreate it. SaveIfDirty still answers true, since
    // having nothing to save counts as success.
    fs::remove(File());
    EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
    EXPECT_FALSE(fs::exists(File())); // nothing changed since the load
    PlayerPrefs::SetInt("a", 3);
    EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
}

TEST_F(PlayerPrefsTest, DeletionsSurviveARestart) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    // A deletion has to count as a change; otherwise SaveIfDirty would skip the write and the next
    // Load would bring the key back.
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::SaveIfDirty();
    PlayerPrefs::Load();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));

    // The same holds for clearing everything: the emptied store must be written over the file that
    // still has "b".
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SaveIfDirty();
    PlayerPrefs::Load();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsLoggedReadAsEmptyAndReplacedByTheNextSave) {
    // Covers a cut-off object, an empty file, an array and a string that are valid JSON but not
    // objects, and bytes that are not JSON.
    for (const char* damaged : {"{\"a\": 1,", "", "[1, 2]", "\"text\"", "\x89PNG\r\n"}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(AtomicFile::WriteText(File(), damaged));
        // Forgets the previous round's error, so the count of 1 below belongs to this Load alone.
        log.Clear();
        PlayerPrefs::Load();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(log.Count(engine::LogType::Error, File().string()), 1);

        PlayerPrefs::SetInt("a", 4);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Load();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
    }
}

TEST_F(PlayerPrefsTest, EntriesOfOtherKindsAreSkippedAndTheRestKept) {
    ASSERT_TRUE(AtomicFile::WriteText(
        File(),
        R"({"int": 1, "flag": true, "list": [1], "text": "x", "float": 2.5, "huge": 99999999999, "nil": null})"));
    // "huge" is a whole number too large for an int; it is skipped, not clamped or turned into a
    // float. With the boolean, the list and the null, that makes four warnings.
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetInt("int"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("text"), "x");
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 2.5f);
    for (const char* skipped : {"flag", "list", "huge", "nil"})
        EXPECT_FALSE(PlayerPrefs::HasKey(skipped)) << skipped;
    EXPECT_EQ(log.Count(engine::LogType::Warning, "PlayerPrefs"), 4);
}

TEST_F(PlayerPrefsTest, ASaveThatCannotWriteReportsFalseAndKeepsTheValues) {
    // A regular file takes the name of the data folder, so the folder cannot be created and the
    // save must fail.
    ASSERT_TRUE(AtomicFile::WriteText(temp.Path() / "data", "a file where the folder should be"));
    PlayerPrefs::Load();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(engine::LogType::Error, "PlayerPrefs"), 1);
    // The failed save leaves memory alone, so the value can still be used.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

} // namespace
