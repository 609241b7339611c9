// The single-file queue against the dev resource server: the limit and one start per frame, group
// progress, at most one failure per group, the existing-file rule, stopping one job and dropping all.
#include "update/DownloadSingleFiles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/update/UpdateTest.h"

#include <algorithm>
#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using shell::DownloadSingleFiles;

// Group publishes small files on the dev server and pairs each URL with a local path; a test hands
// the result to LoadGroup with handlers for the group's end, its failure and its progress. Server
// rules go in before LoadGroup. The tests then run frames until a handler has counted or the
// expected log lines have appeared, and compare the counts, the files on disk and the queue's own
// running and waiting numbers.
class DownloadSingleFilesTest : public UpdateTest {
protected:
    DownloadSingleFiles::AssetGroup Group(int count, const std::string& prefix = "f") {
        DownloadSingleFiles::AssetGroup group;
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i) + ".bin";
            // The content carries the file's name, so a body saved under another job's path shows
            // up.
            cdn.WriteFile(name, "content of " + name);
            group.push_back(std::make_shared<DownloadSingleFiles::Asset>(
                cdn.Url(name), (DataFolder() / "dl" / name).string()));
        }
        return group;
    }
    // Holds back the answer, which keeps jobs running while a test looks at the queue.
    shellcdn::Rule Slow(const std::string& pattern, int delayMs) {
        shellcdn::Rule rule = RuleFor(pattern);
        rule.delayMs = delayMs;
        return rule;
    }
};

TEST_F(DownloadSingleFilesTest, TheQueueIsClampedAndNamed) {
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    EXPECT_EQ(queue->gameObject().Name(), "[DownloadManager]");
    EXPECT_EQ(queue->maxLoadingCount, 10);
    EXPECT_TRUE(DownloadSingleFiles::IsInited());
}

TEST_F(DownloadSingleFilesTest, ALimitSetBeforeItsFirstActivationIsClampedToOneToTen) {
    const std::pair<int, int> cases[] = {{25, 10}, {0, 1}, {-3, 1}, {4, 4}};
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        engine::GameObject* go = engine::GameObject::Create("queue");
        // Has to come before AddComponent: on an active object the component would be activated
        // before the limit is set, and the clamp would not see the given value.
        go->SetActive(false);
        auto* queue = go->AddComponent<DownloadSingleFiles>();
        queue->maxLoadingCount = given;
        go->SetActive(true);
        EXPECT_EQ(queue->maxLoadingCount, kept);
        engine::World::Current().DestroyImmediate(go);
    }
}

TEST_F(DownloadSingleFilesTest, AtMostTenRunAndOneStartsPerFrame) {
    // Starting ten jobs takes ten frames; the delay keeps the first ones running until the tenth
    // has started.
    cdn.AddRule(Slow("*", 150));
    auto group = Group(25);
    int loaded = 0;
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    queue->LoadGroup(group, [&](const auto&) { ++loaded; });
    size_t most = 0;
    int lastStarts = 0;
    ASSERT_TRUE(RunUntil([&] {
        most = std::max(most, queue->RunningCount());
        // The log holds every start so far, so the difference from the previous check is the
        // number of starts in between.
        const int starts = log.Count(engine::LogType::Log, "DownloadSingleFiles>> start load:");
        EXPECT_LE(starts - lastStarts, 1) << "one start per frame";
        lastStarts = starts;
        return loaded == 1;
    }));
    // Exactly ten, not just at most: 25 jobs are enough to fill the limit, so a queue that ran
    // fewer would fail too.
    EXPECT_EQ(most, 10u);
    for (const auto& asset : group)
        EXPECT_EQ(ReadFile(asset->localFile), "content of " + fs::path(asset->localFile).filename().string());
}

TEST_F(DownloadSingleFilesTest, ProgressCountsFinishedJobsOfTheGroup) {
    auto group = Group(4);
    std::vector<float> fractions;
    int loaded = 0;
    // The end handler adds 1 only if it is given all four assets. Each finished job moves the
    // fraction by 1/4, and these steps are exact in a float, so the list can be compared directly.
    DownloadSingleFiles::Instance()->LoadGroup(
        group, [&](const auto& g) { loaded += g.size() == 4; }, nullptr,
        [&](const auto&, float fraction) { fractions.push_back(fraction); });
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    EXPECT_EQ(fractions, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(DownloadSingleFilesTest, AFailedJobReportsOnceAndTheGroupStillEnds) {
    auto group = Group(3);
    shellcdn::Rule missing = RuleFor("f1.bin");
    missing.status = 404;
    cdn.AddRule(missing);
    // Keeps f2 unfinished when f1 fails, so the group's end has to come after the failure was
    // reported.
    cdn.AddRule(Slow("f2.bin", 300));
    int failed = 0, loaded = 0;
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    queue->LoadGroup(
        group, [&](const auto&) { ++loaded; }, [&](const auto&) { ++failed; });
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    // Gives a second report time to arrive before the counts are checked.
    RunFor(0.1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(log.Contains("DownloadSingleFiles>> error:" + group[1]->localFile));
    EXPECT_FALSE(fs::exists(group[1]->localFile));
    EXPECT_EQ(queue->RunningCount(), 1u) << "the failed item keeps its slot";
}

TEST_F(DownloadSingleFilesTest, AGroupQueuedAgainFromItsFailureHandlerReportsAgain) {
    auto group = Group(2);
    shellcdn::Rule once = RuleFor("f1.bin");
    once.status = 404;
    // Only the first request gets the 404; the retry is served the file.
    once.times = 1;
    cdn.AddRule(once);
    int failed = 0, loaded = 0;
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    queue->LoadGroup(
        group, [&](const auto&) { ++loaded; },
        [&](const DownloadSingleFiles::AssetGroup& failedGroup) {
            ++failed; // drop everything and try the whole group again
            // The handler changes the queue while the queue is reporting to it, and still reads
            // failedGroup afterwards. DisposeAll must therefore leave the group passed to the
            // handler intact.
            queue->DisposeAll();
            queue->LoadGroup(failedGroup, [&](const auto&) { ++loaded; });
        });
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ReadFile(group[1]->localFile), "content of f1.bin");
}

TEST_F(DownloadSingleFilesTest, TwoFailuresInAGroupReportOnce) {
    auto group = Group(3);
    for (const char* name : {"f0.bin", "f2.bin"}) {
        shellcdn::Rule missing = RuleFor(name);
        missing.status = 404;
        cdn.AddRule(missing);
    }
    int failed = 0;
    DownloadSingleFiles::Instance()->LoadGroup(group, nullptr, [&](const auto&) { ++failed; });
    // There is no end handler here, so the log tells when all three jobs are over: two errors and
    // one success. Counting earlier could miss a second report.
    ASSERT_TRUE(RunUntil([&] {
        return log.Count(engine::LogType::Log, "DownloadSingleFiles>> error:") == 2 &&
               log.Contains("DownloadSingleFiles>> success:" + group[1]->localFile);
    }));
    EXPECT_EQ(failed, 1);
}

TEST_F(DownloadSingleFilesTest, JobsStartInTheOrderTheyWereQueued) {
    auto group = Group(4);
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    queue->maxLoadingCount = 1;
    int loaded = 0;
    queue->LoadGroup(group, [&](const auto&) { ++loaded; });
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    std::vector<std::string> started;
    // The prefix has a single colon, at its end, so everything after the first colon is the local
    // path.
    for (const auto& line : log.Lines())
        if (line.message.starts_with("DownloadSingleFiles>> start load:"))
            started.push_back(line.message.substr(line.message.find(':') + 1));
    std::vector<std::string> queued;
    for (const auto& asset : group)
        queued.push_back(asset->localFile);
    EXPECT_EQ(started, queued);
}

TEST_F(DownloadSingleFilesTest, AnExistingFileIsLeftAsItIs) {
    auto group = Group(1);
    // Differs from what the server holds, so a download over it would be seen. The job still
    // counts as finished and the group ends.
    WriteFile(group[0]->localFile, "already here");
    int loaded = 0;
    DownloadSingleFiles::Instance()->LoadGroup(group, [&](const auto&) { ++loaded; });
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    EXPECT_EQ(ReadFile(group[0]->localFile), "already here");
}

TEST_F(DownloadSingleFilesTest, StoppingAJobAndDroppingAllEndReportsAtOnce) {
    cdn.AddRule(Slow("*", 400));
    auto group = Group(5);
    int reports = 0;
    DownloadSingleFiles* queue = DownloadSingleFiles::Instance();
    queue->LoadGroup(
        group, [&](const auto&) { ++reports; }, [&](const auto&) { ++reports; },
        [&](const auto&, float) { ++reports; });
    // Three frames start f0, f1 and f2 at one per frame, and the 400 ms delay keeps them
    // unanswered; f3 and f4 still wait.
    Frames(3);
    queue->StopLoadAsset(group[0]); // running
    queue->StopLoadAsset(group[4]); // waiting
    // Stopping f4 leaves only f3 waiting. Stopping f0 frees a slot, but no frame has run since to
    // fill it.
    EXPECT_EQ(queue->WaitingCount(), 1u);
    queue->DisposeAll();
    EXPECT_EQ(queue->WaitingCount(), 0u);
    // Twice the server's delay, so a request that survived would have answered and reported by
    // now.
    RunFor(0.8);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(queue->RunningCount(), 0u);
    // Dropped jobs must not leave child objects under the queue either.
    EXPECT_EQ(queue->transform().ChildCount(), 0);
    for (const auto& asset : group)
        EXPECT_FALSE(fs::exists(asset->localFile));
}

} // namespace
} // namespace shelltest
