// DownloadZip's share of the overall progress: the base and weight of each step of 3 or of another
// total, nothing for a step outside 1 to 3, and the step's end reported exactly, also after a failed
// download (which reports OnFail only for a mandatory package).
#include "engine/routine/RoutineScheduler.h"
#include "tests/update/UpdateFlowTest.h"

#include <algorithm>

namespace shelltest {
namespace {

engine::Routine ZipThenMark(shell::AppUpdateAndDownloader* updater, std::string path, std::string local,
                            int step, int total, bool must, bool* done) {
    engine::Routine zip = updater->DownloadZip(path, local, step, total, must);
    co_await std::move(zip);
    *done = true;
}

class PackageProgressTest : public UpdateFlowTest {
protected:
    // Runs DownloadZip of the path (under a fresh updater's root, android/test/1/) to its end.
    void RunZip(const std::string& path, int step, int total, bool must) {
        bool done = false;
        engine::StartRoutine(*updater, ZipThenMark(updater, path, (DataFolder() / "p.zip").string(), step,
                                                   total, must, &done));
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
};

TEST_F(PackageProgressTest, EachStepReportsWithinItsShareAndEndsAtItsTop) {
    cdn.WriteFile("android/test/1/p.zip", RandomBytes(200000, 9));
    const struct {
        int step, total;
        float base, weight;
    } cases[] = {{1, 3, 0.0f, 0.1f}, {2, 3, 0.1f, 0.4f}, {3, 3, 0.5f, 0.4f}, {1, 2, 0.0f, 0.4f},
                 {2, 2, 0.5f, 0.4f}, {3, 1, 0.5f, 0.4f}, {4, 3, 0.0f, 0.0f}, {0, 2, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " of " + std::to_string(c.total));
        progress.clear();
        RunZip("p.zip", c.step, c.total, true);
        ASSERT_FALSE(progress.empty());
        for (float p : progress) {
            EXPECT_GE(p, c.base - 1e-6f);
            EXPECT_LE(p, c.base + c.weight + 1e-6f);
        }
        EXPECT_FLOAT_EQ(progress.back(), c.base + c.weight);
        EXPECT_TRUE(outcomes.empty());
    }
}

TEST_F(PackageProgressTest, WithoutALengthTheMetaFilesSizeDrivesTheProgress) {
    const std::string body = RandomBytes(400000, 11);
    cdn.WriteFile("android/test/1/p.zip", body);
    cdn.WriteFile("android/test/1/p.zip.txt", Md5Hex(body) + "|" + std::to_string(body.size()));
    shellcdn::Rule unknown = RuleFor("android/test/1/p.zip");
    unknown.noLength = true;
    unknown.bytesPerSecond = 800000;
    cdn.AddRule(unknown);
    RunZip("p.zip", 2, 2, true);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.55f && p < 0.85f; }))
        << "the transfer moved the bar before its end";
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
}

TEST_F(PackageProgressTest, AFailedStepStillEndsAtItsTopAndOnlyAMandatoryOneFails) {
    for (const bool must : {true, false}) {
        SCOPED_TRACE(must ? "mandatory" : "optional");
        progress.clear();
        outcomes.clear();
        RunZip("missing.zip", 3, 3, must);
        ASSERT_FALSE(progress.empty());
        EXPECT_FLOAT_EQ(progress.back(), 0.9f);
        EXPECT_EQ(outcomes, must ? std::vector<std::string>{"fail:"} : std::vector<std::string>{});
    }
}

} // namespace
} // namespace shelltest
