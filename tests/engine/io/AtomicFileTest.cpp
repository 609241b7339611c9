// Atomic file writes and whole-file reads: replacement, failures that leave the old file and no
// temporary behind, and readers that never see part of a file while it is rewritten.
#include "engine/io/AtomicFile.h"

#include "tests/support/EngineTest.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using engine::AtomicFile;
namespace fs = std::filesystem;

namespace {

// Runs whole-file writes and reads against real folders in a temporary directory, including a race
// between a writing and a reading thread. Entries lists the names in a folder and sorts them,
// because directory iteration has no fixed order. Comparing that list with the one expected name
// reveals a leftover temporary file whatever it is called. Every test has its own TempDir, so no
// files pass from one to the next.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, WritesBytesIntoNewFoldersAndReplacesLongerContentWhole) {
    shelltest::TempDir temp;
    fs::path file = temp.Path() / "a" / "b" / "state.bin";
    // Zero, 10 (line feed), 13 (carriage return) and 255 would expose code that stops at a
    // terminator or translates line ends.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0, 255, 10, 13};
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, bytes, &error)) << error;
    EXPECT_EQ(AtomicFile::ReadBytes(file), bytes);

    // Five bytes replace seven: writing over the old content in place would leave its last two
    // bytes behind.
    ASSERT_TRUE(AtomicFile::WriteText(file, "short"));
    EXPECT_EQ(AtomicFile::ReadText(file), "short");
    EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{"state.bin"});

    // Empty content is a valid file. A failed read has no value and would not equal the empty
    // string.
    ASSERT_TRUE(AtomicFile::WriteText(file, ""));
    EXPECT_EQ(AtomicFile::ReadText(file), "");
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    shelltest::TempDir temp;
    // The target is a folder with content: the rename cannot replace it.
    fs::create_directories(temp.Path() / "taken" / "inside");
    std::string error;
    EXPECT_FALSE(AtomicFile::WriteText(temp.Path() / "taken", "new", &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(temp.Path() / "taken" / "inside"));
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"taken"});

    // A file stands where a parent folder would be.
    ASSERT_TRUE(AtomicFile::WriteText(temp.Path() / "plain", "old"));
    // The parent of "child" is a regular file, so the folder can be neither used nor created, and
    // that file must keep its content.
    EXPECT_FALSE(AtomicFile::WriteText(temp.Path() / "plain" / "child", "new", &error));
    EXPECT_EQ(AtomicFile::ReadText(temp.Path() / "plain"), "old");

    // Appending an empty path leaves a trailing separator and no file name, so there is nothing to
    // write to.
    EXPECT_FALSE(AtomicFile::WriteText(temp.Path() / "", "x", &error));
}

TEST(AtomicFile, ReadsReportMissingFilesAndFolders) {
    shelltest::TempDir temp;
    std::string error;
    EXPECT_FALSE(AtomicFile::ReadText(temp.Path() / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(AtomicFile::ReadBytes(temp.Path(), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(AtomicFile, AReaderSeesTheOldFileOrTheNewOneNeverAPart) {
    shelltest::TempDir temp;
    fs::path file = temp.Path() / "list.txt";
    // The two contents differ in both letter and length, so a prefix of either, or 'b's followed
    // by a tail of 'a's, matches neither.
    const std::string first(256 * 1024, 'a');
    const std::string second(128 * 1024, 'b');
    ASSERT_TRUE(AtomicFile::WriteText(file, first));

    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        // The second condition guarantees at least one read even if the writer finishes before
        // this thread gets going.
        while (!done || reads == 0) {
            auto text = AtomicFile::ReadText(file);
            if (!text || (*text != first && *text != second))
                ++torn;
            ++reads;
        }
    });
    // Even rounds write the 'b' text and odd rounds the 'a' text, so each write changes the
    // content the reader may be looking at.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(AtomicFile::WriteText(file, i % 2 ? first : second));
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"list.txt"});
}

} // namespace
