// DownloadAFile: a path of two or more segments under the app's resource root is fetched through a
// side file that then replaces the target (a ZIP stays under the side name); one segment does nothing;
// a failed fetch reports through its own callback and leaves no file.
#include "tests/update/UpdateFlowTest.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

class SingleFileFetchTest : public UpdateFlowTest {
protected:
    // Fetches the path for "game1" into the local file; the outcome is "complete", "fail" or empty.
    std::string Fetch(const std::string& path, const fs::path& local, bool isZip, double seconds = 5) {
        std::string outcome;
        updater->DownloadAFile(
            "game1", path, local.string(), nullptr, [&] { outcome = "complete"; }, [&] { outcome = "fail"; },
            isZip);
        RunUntil([&] { return !outcome.empty(); }, seconds);
        return outcome;
    }
};

TEST_F(SingleFileFetchTest, APathUnderTheRootReplacesTheTargetThroughASideFile) {
    // A fresh updater's version is 1; a sub-app's root has no store prefix.
    cdn.WriteFile("android/test/1/extra/cover.png", "new cover");
    const fs::path local = DataFolder() / "game1/cover.png";
    WriteFile(local, "old cover");
    EXPECT_EQ(Fetch("extra/cover.png", local, false), "complete");
    EXPECT_EQ(ReadFile(local), "new cover");
    EXPECT_FALSE(fs::exists(local.string() + "_"));
    EXPECT_EQ(RequestCount("android/test/1/extra/cover.png"), 1u);
}

TEST_F(SingleFileFetchTest, ARelativeTargetLiesInTheDataFolder) {
    cdn.WriteFile("android/test/1/extra/cover.png", "cover");
    EXPECT_EQ(Fetch("extra/cover.png", "game1/cover.png", false), "complete");
    EXPECT_EQ(ReadFile(DataFolder() / "game1/cover.png"), "cover");
}

TEST_F(SingleFileFetchTest, AZipStaysUnderItsSideName) {
    cdn.WriteFile("android/test/1/extra/pack.zip", "zip bytes");
    const fs::path local = DataFolder() / "pack.zip";
    EXPECT_EQ(Fetch("extra/pack.zip", local, true), "complete");
    EXPECT_EQ(ReadFile(local.string() + "_"), "zip bytes");
    EXPECT_FALSE(fs::exists(local));
}

TEST_F(SingleFileFetchTest, OneSegmentDoesNothingAndAFailureLeavesNoFile) {
    cdn.WriteFile("cover.png", "at the top");
    const fs::path local = DataFolder() / "cover.png";
    EXPECT_EQ(Fetch("cover.png", local, false, 0.3), "");
    EXPECT_TRUE(cdn.Log().empty());
    EXPECT_FALSE(fs::exists(local));

    EXPECT_EQ(Fetch("extra/missing.png", local, false), "fail");
    EXPECT_FALSE(fs::exists(local));
    EXPECT_FALSE(fs::exists(local.string() + "_"));
}

} // namespace
} // namespace shelltest
