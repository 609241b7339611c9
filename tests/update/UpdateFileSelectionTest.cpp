// Which files an update fetches and how: a file missing from the installed list is fetched even when
// the copy on disk already matches; exactly 30 changed files of a sub-app stay a file-by-file update;
// the jobs go to the queue in reverse list order; and a failed file stops the jobs still waiting.
#include "tests/update/UpdateFlowTest.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

using UpdateFileSelectionTest = UpdateFlowTest;

Files Numbered(const std::string& folder, int count, const std::string& tag) {
    Files files;
    for (int i = 0; i < count; ++i)
        files[folder + "/f" + std::to_string(100 + i) + ".bin"] = tag + std::to_string(i);
    return files;
}

TEST_F(UpdateFileSelectionTest, AFileMissingFromTheInstalledListIsFetchedThoughItMatches) {
    const Files v5 = {{"mainapp/a.bin", "a"}, {"mainapp/b.bin", "b"}};
    Install("mainapp", {{"mainapp/a.bin", "a"}});
    WriteFile(DataFolder() / "mainapp/b.bin", "b"); // on disk, but not in the installed list
    Publish("mainapp", 5, v5);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(RequestCount("android/test/5/mainapp/b.bin"), 1u);
    EXPECT_EQ(RequestCount("android/test/5/mainapp/a.bin"), 0u);
}

TEST_F(UpdateFileSelectionTest, ThirtyChangedFilesOfASubAppStayFileByFileInReverseOrder) {
    Install("game1", Numbered("game1", 30, "v1 "));
    const Files v2 = Numbered("game1", 30, "v2 ");
    Publish("game1", 2, v2);
    updater->UpdateGame("game1", 2);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_EQ(Requested("game1.zip").size(), 1u) << "only the probe: no installation";
    std::vector<std::string> started; // the queue starts one job a frame, in its order
    for (const auto& line : log.Lines())
        if (line.message.starts_with("DownloadSingleFiles>> start load:"))
            started.push_back(fs::path(line.message).filename().string());
    ASSERT_EQ(started.size(), 30u);
    EXPECT_EQ(started.front(), "f129.bin_") << "the last line of the list goes first";
    EXPECT_EQ(started.back(), "f100.bin_");
}

TEST_F(UpdateFileSelectionTest, AFailedFileStopsTheJobsStillWaiting) {
    Install("mainapp", Numbered("mainapp", 40, "v1 "));
    Publish("mainapp", 5, Numbered("mainapp", 40, "v2 "));
    shellcdn::Rule slow = RuleFor("android/test/5/mainapp/f*");
    slow.delayMs = 300;
    shellcdn::Rule missing = RuleFor("android/test/5/mainapp/f139.bin*"); // the first job
    missing.status = 404;
    cdn.AddRule(missing);
    cdn.AddRule(slow);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    RunFor(1.5);
    EXPECT_LE(Requested("/mainapp/f").size(), 12u) << "the waiting jobs were dropped";
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/f100.bin"), "v1 0");
}

} // namespace
} // namespace shelltest
