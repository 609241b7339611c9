// Files that a kill or a hostile environment could leave wrong: temporary files of writes killed
// mid-way are removed at the next open, a write that cannot finish keeps the old file and says why,
// and a missing home never puts the app's folders at the file-system root.
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using HostileFilesTest = shelltest::EngineTest;

int DeadPid() {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void Touch(const fs::path& path) {
    std::ofstream(path) << "torn";
}

TEST_F(HostileFilesTest, TemporariesOfKilledWritesGoAtTheNextOpen) {
    fs::path target = temp.Path() / "state.json";
    fs::path dead = temp.Path() / (".state.json.tmp-" + std::to_string(DeadPid()) + "-3");
    fs::path live = temp.Path() / (".state.json.tmp-" + std::to_string(::getpid()) + "-99");
    fs::path foreign = temp.Path() / ".state.json.tmp-notapid";
    fs::path other = temp.Path() / (".other.json.tmp-" + std::to_string(DeadPid()) + "-0");
    for (const fs::path& file : {dead, live, foreign, other})
        Touch(file);
    ASSERT_TRUE(AtomicFile::WriteText(target, "{}"));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live)); // a write of this process may still be running
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(other)); // another file's, left to its own next open
    AtomicFile::RemoveStaleTemporaries(temp.Path() / "other.json");
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(HostileFilesTest, AWriteThatCannotFinishKeepsTheOldFileAndSaysWhy) {
    fs::path target = temp.Path() / "big.bin";
    ASSERT_TRUE(AtomicFile::WriteText(target, "old"));
    // The file-size limit stands in for a full disk: the write stops part-way with an errno.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool written = AtomicFile::Write(target, std::vector<uint8_t>(327680, 7), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::ReadText(target), "old");
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".big.bin.tmp-"), std::string::npos);
}

TEST_F(HostileFilesTest, AMissingHomeNeverPutsTheFoldersAtTheRoot) {
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"})
        ::unsetenv(variable);
    for (const char* value : {"", "relative/home"}) {
        ::setenv("HOME", value, 1);
        std::string data = AppFolders::DefaultPersistentDataPath("shell");
        std::string cache = AppFolders::DefaultTemporaryCachePath("shell");
        EXPECT_FALSE(data.starts_with("/.local")) << data;
        EXPECT_FALSE(cache.starts_with("/.cache")) << cache;
        EXPECT_TRUE(data.starts_with("/") && data.ends_with("/.local/share/shell")) << data;
    }
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(AppFolders::DefaultPersistentDataPath("shell"), home + "/.local/share/shell");
}

TEST_F(HostileFilesTest, OutputPathsStayInsideTheDataAndCacheFolders) {
    std::string data = AppFolders::PersistentDataPath(), cache = AppFolders::TemporaryCachePath();
    struct Case {
        std::string path, resolved;
    } cases[] = {
        {"shot.png", data + "/shot.png"},
        {"a/./b/../c.png", data + "/a/c.png"},
        {data + "/x.bin", data + "/x.bin"},
        {cache + "/y.bin", cache + "/y.bin"},
        {"../../x", ""},
        {"/etc/passwd", ""},
        {data + "/../x", ""},
        {data + "x/evil", ""}, // a sibling whose name starts like the folder
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<std::string> resolved = AppFolders::ResolveOutputPath(c.path, error);
        EXPECT_EQ(resolved.value_or(""), c.resolved) << c.path << ": " << error;
        EXPECT_EQ(error.empty(), resolved.has_value()) << c.path;
    }
}

} // namespace
