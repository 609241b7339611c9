// Crash safety of the file-by-file update: a separate process updating 300 files is killed with
// SIGKILL at 20 random moments and restarted each time; the update that finally completes leaves
// every file matching the MD5 of the server's list, with no side file left over.
#include "tests/update/UpdateTest.h"
#include "tools/shellpack/AppPacker.h"
#include "update/FileList.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Starts the child updater, its output going to the file; returns its pid.
pid_t StartChild(const std::string& data, const std::string& base, const std::string& output = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(SHELL_UPDATE_TOOL, SHELL_UPDATE_TOOL, "update", data.c_str(), base.c_str(), "game1", "3",
              "1000", nullptr);
        _exit(127);
    }
    return pid;
}

int WaitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class CrashTest : public UpdateTest {};

TEST_F(CrashTest, KilledUpdatesEndInAListWhoseFilesAllMatch) {
    const fs::path source = temp.Path() / "src";
    std::string oldList;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "game1/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bin";
        WriteFile(source / name, RandomBytes(16 * 1024, 1000 + i));
        const std::string old = "old " + std::to_string(i);
        WriteFile(DataFolder() / name, old);
        oldList += name + "|" + Md5Hex(old) + "\n";
    }
    WriteFile(DataFolder() / "game1.txt", oldList);
    shellpack::AppPackOptions pack{"game1", {}, source, {}, temp.Path() / "out"};
    std::string error;
    ASSERT_TRUE(shellpack::PackApp(
        pack, [](const std::string&) {}, error))
        << error;
    shellpack::CdnLayoutOptions layout{temp.Path() / "out", "game1", cdn.Root(), "ios", "test", "", 3};
    ASSERT_TRUE(shellpack::LayoutCdn(
        layout, [](const std::string&) {}, error))
        << error;
    shellcdn::Rule slow = RuleFor("ios/test/3/game1/*");
    slow.bytesPerSecond = 160 * 1024;
    cdn.AddRule(slow);

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> moment(50, 1500);
    int completedEarly = 0;
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = StartChild(DataFolder().string(), cdn.Url(""));
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        ::kill(child, SIGKILL);
        const int status = WaitChild(child);
        completedEarly += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    cdn.ClearRules();
    const std::string output = temp / "last-run.txt";
    const pid_t last = StartChild(DataFolder().string(), cdn.Url(""), output);
    const int status = WaitChild(last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the final update completes:\n"
                                                               << ReadFile(output);

    // Every installed file is the server's. A kill after the last file arrived and before the list was
    // written leaves nothing to fetch: the final run then answers "no update" and keeps the installed
    // list as it is (whose MD5s the update never trusts), so only its names are held to the server's.
    const std::string served = ReadFile(cdn.Root() / "ios/test/3/game1.txt");
    const std::string installed = ReadFile(DataFolder() / "game1.txt");
    const std::string finalRun = ReadFile(output);
    if (finalRun.find("outcome=noupdate") != std::string::npos) {
        std::vector<std::string> servedNames, installedNames;
        for (const auto& entry : shell::FileList::Entries(served))
            servedNames.push_back(entry.name);
        for (const auto& entry : shell::FileList::Entries(installed))
            installedNames.push_back(entry.name);
        std::sort(servedNames.begin(), servedNames.end());
        std::sort(installedNames.begin(), installedNames.end());
        EXPECT_EQ(installedNames, servedNames);
    } else {
        EXPECT_NE(finalRun.find("outcome=complete:game1"), std::string::npos) << finalRun;
        EXPECT_EQ(installed, served);
    }
    const auto entries = shell::FileList::Entries(served);
    ASSERT_EQ(entries.size(), 300u);
    for (const auto& entry : entries)
        EXPECT_EQ(Md5Hex(ReadFile(DataFolder() / entry.name)), entry.md5) << entry.name;
    for (const auto& entry : entries)
        EXPECT_FALSE(fs::exists(DataFolder() / (entry.name + "_")))
            << "a side file left behind: " << entry.name;
    RecordProperty("completed_before_kill", completedEarly);
}

} // namespace
} // namespace shelltest
