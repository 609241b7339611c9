// The background queue's own rules: one package step reports 0 to 1, "download_time" is whole seconds,
// a cancel during a package stops the nested steps too (nothing is extracted, no list is fetched,
// nothing is reported), a check that finds no base reports the failure, a foreground request
// attached to a download that fails installs the sub-app itself, and its own package operations use
// its own base.
#include "engine/routine/RoutineScheduler.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using shell::AppBackgroundDownload;

// The downloader's own package fetch (with the meta check), then the extraction.
engine::Routine FetchAndExtract(AppBackgroundDownload* background, std::string data, bool* done) {
    // The folder must end with a separator, because the file name is appended to it as plain text.
    engine::Routine fetch =
        background->_DownLoad("game1.zip", data + "game1.zip", nullptr, nullptr, nullptr, true, false);
    // Extraction waits for the fetch to end, as it reads the archive that the fetch writes to the
    // same path.
    co_await std::move(fetch);
    engine::Routine unzip = background->UnZip(data + "game1.zip", data);
    co_await std::move(unzip);
    *done = true;
}

// Listens to the shared downloader and records what it reports, with "game1" published behind a
// slowed package. The callbacks capture this fixture, so each test sets them anew on the one
// instance.
class BackgroundQueueTest : public UpdateFlowTest {
protected:
    BackgroundQueueTest() : background(AppBackgroundDownload::Instance()) {
        background->OnBGDComplete = [this](const std::string& app) { reports.push_back("complete:" + app); };
        background->OnBGDFail = [this](const std::string& app) { reports.push_back("fail:" + app); };
        background->OnBGDProgress = [this](float p) { seen.push_back(p); };
        Publish("game1", 1, {{"game1/big.bin", RandomBytes(300000, 4)}}); // does not compress
        shellcdn::Rule slow = RuleFor("android/test/1/game1.zip");
        // The slow transfer leaves time to see progress between 0 and 1, and to cancel in the
        // middle of the package.
        slow.bytesPerSecond = 200000; // about 1.5 s for the package
        cdn.AddRule(slow);
    }

    AppBackgroundDownload* background;
    // Outcomes in the order they arrive, as "complete:" or "fail:" and the app's name.
    std::vector<std::string> reports;
    // Progress values as reported, one entry per callback.
    std::vector<float> seen;
};

TEST_F(BackgroundQueueTest, OneStepReportsTheWholeRangeAndTheTimeInSeconds) {
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    ASSERT_TRUE(RunUntil([this] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{"complete:game1"});
    // Both bounds are open: a final 1 alone would not show that progress moved through the upper
    // half during the step.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.5f && p < 1.0f; }))
        << "the only step runs from 0 to 1";
    const auto done =
        std::find_if(device->events.begin(), device->events.end(),
                     [](const DeviceDouble::Event& e) { return e.name == "download_completed"; });
    ASSERT_NE(done, device->events.end());
    // 300000 bytes at 200000 bytes a second take about 1.5 s, so whole seconds give at least 1,
    // while milliseconds would give about 1500 and break the upper limit.
    const int seconds = std::stoi(done->data.at("download_time"));
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 60) << "whole seconds, not milliseconds";
}

TEST_F(BackgroundQueueTest, ACancelDuringAPackageStopsItsNestedSteps) {
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    // The name also matches the meta file "game1.zip.txt", so the second request is the package
    // itself.
    ASSERT_TRUE(RunUntil([this] { return Requested("game1.zip").size() >= 2; })) << "meta and package";
    // About 40000 of the 300000 bytes can arrive in this time, so the cancel falls inside the
    // transfer.
    RunFor(0.2);
    background->BGDCancelDownload();
    // Checked before another frame runs: the cancel itself clears the name.
    EXPECT_EQ(background->getNowDownloadingApp(), "");
    // Longer than the 1.3 s or so that the transfer still needed, so a step that survived the
    // cancel would have left its files or a report by now.
    RunFor(2.0);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fs::exists(DataFolder() / "game1/big.bin"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
    EXPECT_EQ(Requested("game1.txt").size(), 1u) << "only the check's probe";
}

TEST_F(BackgroundQueueTest, AnEmptyListLogsNothingToDownloadAndStaysIdle) {
    background->BGDDownloadSonApp({}, 2, "ab", "raw");
    // The message is expected straight from the call, before a frame has run.
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const auto& line) { return line.message == "nothing to download"; }));
    // -1 is the index of an idle queue.
    EXPECT_EQ(background->NowDownloadIndex(), -1);
    // Gives a routine started by mistake the time to send a request before the server's log is
    // found empty.
    RunFor(0.2);
    EXPECT_TRUE(cdn.Log().empty());
}

TEST_F(BackgroundQueueTest, ACheckThatFindsNoBaseReportsTheFailure) {
    // Points the downloader away from the test server, so the check gets no answer from its only
    // base.
    background->SetConfigUrl({shell::ConfigUrls{"http://127.0.0.1:1/", "/", ""}});
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    ASSERT_TRUE(RunUntil([this] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{"fail:game1"});
    EXPECT_EQ(background->getNowDownloadingApp(), "");
}

TEST_F(BackgroundQueueTest, AnAttachedRequestInstallsItselfWhenTheBackgroundFails) {
    // The fixture's slow rule covers the same package and has to go, leaving the cut as the only
    // rule.
    cdn.ClearRules();
    shellcdn::Rule cut = RuleFor("android/test/1/game1.zip");
    cut.bytesPerSecond = 200000;
    // The break comes after 100000 bytes, about 0.5 s at this speed, which leaves time for the
    // foreground request to attach first.
    cut.truncateAfterBytes = 100000;
    cut.times = 1; // the background's fetch breaks off; the next one is whole
    cdn.AddRule(cut);
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    ASSERT_TRUE(RunUntil([this] { return Requested("game1.zip").size() >= 2; })) << "meta and package";
    updater->DownloadSonApp("game1", 1);
    ASSERT_TRUE(RunToOutcome());
    // The two sides report apart: the background tells of its one failure, and the foreground of
    // the install it then made itself.
    EXPECT_EQ(reports, std::vector<std::string>{"fail:game1"});
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
}

TEST_F(BackgroundQueueTest, AQueueStartedByTheCompletionCallbackRunsWhole) {
    Publish("game2", 1, {{"game2/a.bin", "a"}});
    Publish("game3", 1, {{"game3/a.bin", "a"}});
    // Replaces the fixture's callback. Only "game1" starts a new queue; without that test, each
    // later completion would queue both apps again.
    background->OnBGDComplete = [this](const std::string& app) {
        reports.push_back("complete:" + app);
        if (app == "game1") // chains the next downloads from the callback
            background->BGDDownloadSonApp({{"game2", 1}, {"game3", 1}}, 2, "", "");
    };
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    ASSERT_TRUE(RunUntil([this] { return reports.size() >= 3; }));
    // Time for a surplus report to show up before the exact list is compared.
    RunFor(0.2);
    EXPECT_EQ(reports, (std::vector<std::string>{"complete:game1", "complete:game2", "complete:game3"}));
    // The index returns to idle only after the second queue. The end of the first must not wipe
    // the queue that its own callback started.
    EXPECT_EQ(background->NowDownloadIndex(), -1);
}

TEST_F(BackgroundQueueTest, ItsQueueStepsCalledWithoutAQueueDoNothing) {
    // Both steps are called directly, as they would be if a queue had ended just before them.
    engine::StartRoutine(*background, background->BGDDownloadNextAppZip());
    background->CheckStartNewDownload();
    RunFor(0.2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(background->NowDownloadIndex(), -1);
    EXPECT_TRUE(cdn.Log().empty());
}

TEST_F(BackgroundQueueTest, ItsPackageOperationsUseItsOwnBase) {
    // The suffix "bg=1" marks requests made from this base, which makes them recognisable in the
    // server's log.
    background->SetConfigUrl({shell::ConfigUrls{cdn.Url(""), "/", "bg=1"}});
    bool done = false;
    // Joining an empty path adds the trailing separator that the routine relies on: "data" becomes
    // "data/".
    const std::string data = (DataFolder() / "").string();
    engine::StartRoutine(*background, FetchAndExtract(background, data, &done));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(fs::exists(DataFolder() / "game1/big.bin"));
    std::vector<std::string> queries;
    for (const auto& entry : cdn.Log())
        queries.push_back(entry.path + "?" + entry.query);
    // Compared as an exact list, so a request without the suffix, an additional one or a changed
    // order fails.
    EXPECT_EQ(queries, (std::vector<std::string>{"/android/test/1/game1.zip.txt?bg=1",
                                                 "/android/test/1/game1.zip?bg=1"}))
        << "the meta file, then the package, from the downloader's base with its suffix";
}

} // namespace
} // namespace shelltest
