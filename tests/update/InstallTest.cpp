// Sub-app installation, the installed test, deletion, cancellation, the background queue and the
// foreground attachment to it, against the dev resource server.
#include "engine/io/Folders.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"
#include "update/AppConst.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using shell::AppBackgroundDownload;

// The "lua/" entry belongs to the script package. A foreground installation leaves it out, and the
// background queue takes it when the mask has bit 1.
const Files kGame = {{"game1/scene.shell3d", std::string(30000, 's')},
                     {"game1/ui.shell3d", "ui"},
                     {"lua/game1.shell3d", "lua"}};
const Files kGameRaw = {{"game1raw/sound.ogg", "ogg"}};

// The shared helper runs one background installation with a given mask, so that the mask tests
// differ just in the mask and in what they expect of the progress and the folders.
class InstallTest : public UpdateFlowTest {
protected:
    // Installs game1 (version 1, with its raw package) in the background with the mask, into the
    // folders "ab" and "rawdir"; returns the progress reported.
    std::vector<float> InstallInTheBackground(int mask) {
        Publish("game1", 1, kGame, kGameRaw);
        AppBackgroundDownload* background = AppBackgroundDownload::Instance();
        std::vector<float> seen;
        bool done = false;
        background->OnBGDProgress = [&](float p) { seen.push_back(p); };
        background->OnBGDComplete = [&](const std::string&) { done = true; };
        background->BGDDownloadSonApp({{"game1", 1}}, mask, "ab", "rawdir");
        // EXPECT is used because ASSERT would need a function that returns void.
        EXPECT_TRUE(RunUntil([&] { return done; }));
        // The callbacks refer to this function's local variables, and the queue's instance lives
        // on after the return. Left in place, a later report would write to variables that are
        // gone.
        background->OnBGDProgress = nullptr;
        background->OnBGDComplete = nullptr;
        return seen;
    }
};

TEST_F(InstallTest, InstallsBundleAndRawPackagesThenTheList) {
    Publish("game1", 4, kGame, kGameRaw);
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    EXPECT_EQ(ReadFile(DataFolder() / "game1/scene.shell3d"), std::string(30000, 's'));
    EXPECT_EQ(ReadFile(DataFolder() / "game1raw/sound.ogg"), "ogg");
    EXPECT_FALSE(fs::exists(DataFolder() / "lua/game1.shell3d")) << "the script package is not part of it";
    // The installed list is the server's complete one, so it names the script file too, although
    // that file was not installed. Lines are compared sorted because their order does not matter.
    Files all = kGame;
    all.insert(kGameRaw.begin(), kGameRaw.end());
    EXPECT_EQ(SortedLines(ReadFile(DataFolder() / "game1.txt")), SortedLines(ListOf(all)));
    for (const char* package : {"game1lua.zip", "game1.zip", "game1raw.zip"})
        EXPECT_FALSE(fs::exists(DataFolder() / package)) << package;
    ASSERT_FALSE(progress.empty());
    // A foreground installation starts its progress at 0.5, as the bundle package's step runs from
    // 0.5 to 0.9.
    EXPECT_GE(progress.front(), 0.5f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // The search compares floats exactly, so the step must report the very value 0.9f at its end
    // and not one close to it.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.9f), progress.end());
    ASSERT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_completed"}));
    // The whole map is compared, so an added or missing field fails too. "pre_cache" is "no" in
    // the foreground and "yes" for the background queue.
    EXPECT_EQ(
        device->events[0].data,
        (shell::StringMap{{"sub_app_id", "game1"}, {"download_from", cdn.Url("")}, {"pre_cache", "no"}}));
    EXPECT_EQ(device->events[1].data.count("download_time"), 1u);
}

TEST_F(InstallTest, APackageThatFailsItsMetaMd5IsDroppedAndTheInstallFails) {
    const fs::path folder = Publish("game1", 4, kGame);
    // A meta file is the MD5 in hex, a bar and the size. Thirty-two letters "e" have the right
    // form but do not match the package.
    WriteFile(folder / "game1.zip.txt", std::string(32, 'e') + "|1234");
    updater->DownloadSonApp("game1", 4);
    // Two reports are expected, so the test waits for the second instead of stopping at the first
    // outcome.
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:game1", "fail:game1"}))
        << "package step, then the install";
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.zip"));
    EXPECT_FALSE(updater->IsAppIsInstalled("game1"));
    // The device hears of the failure once, although the callback was called twice.
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_fail"}));
}

TEST_F(InstallTest, ACorruptPackageFailsTheInstall) {
    const fs::path folder = Publish("game1", 4, kGame, kGameRaw);
    // The text begins with the signature of a zip entry, so it looks like an archive at first
    // sight but cannot be read as one.
    const std::string corrupt = "PK\x03\x04 not an archive";
    WriteFile(folder / "game1.zip", corrupt);
    // The meta is made to fit the corrupt bytes. The MD5 check therefore passes and the failure
    // comes from the extraction, unlike in the test before.
    WriteFile(folder / "game1.zip.txt", Md5Hex(corrupt) + "|" + std::to_string(corrupt.size()));
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    // A little more time shows whether the failure is reported a second time.
    RunFor(0.2);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail:game1"});
    EXPECT_EQ(log.Count(engine::LogType::Error, "[ZipUtility.UnzipFile]: "), 1);
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.zip"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
    EXPECT_EQ(RequestCount("android/test/4/game1raw.zip"), 0u) << "the raw package is not fetched after it";
}

// The raw package downloads while the bundle package is extracted, yet its progress shows only after
// that extraction succeeded: the reports run 0.5 to 0.9 twice, then 1, as when one step follows the
// other. A failed extraction drops the raw package in flight without a report or a file left.
TEST_F(InstallTest, TheRawPackageReportsOnlyAfterTheBundleExtraction) {
    Publish("game1", 4, kGame, kGameRaw);
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    // The reports are split at the first 0.9. A run such as 0.5, 0.7, 0.9, 0.9, 0.5, 0.8, 0.9, 1
    // rises to the first 0.9, the loop skips the repeated 0.9, and the raw package's own rise from
    // 0.5 remains.
    auto raw = std::find(progress.begin(), progress.end(), 0.9f); // the bundle package's end
    ASSERT_NE(raw, progress.end());
    EXPECT_TRUE(std::is_sorted(progress.begin(), raw));
    while (raw != progress.end() && *raw == 0.9f)
        ++raw;
    ASSERT_NE(raw, progress.end());
    EXPECT_TRUE(std::is_sorted(raw, progress.end()));
    // The last report is left out of the range because it is the closing 1, above the step's limit
    // of 0.9.
    EXPECT_TRUE(std::all_of(raw, progress.end() - 1, [](float p) { return p >= 0.5f && p <= 0.9f; }));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    const fs::path folder = Publish("game1", 5, kGame, kGameRaw);
    const std::string corrupt = "PK\x03\x04 not an archive";
    WriteFile(folder / "game1.zip", corrupt);
    WriteFile(folder / "game1.zip.txt", Md5Hex(corrupt) + "|" + std::to_string(corrupt.size()));
    shellcdn::Rule slow = RuleFor("android/test/5/game1raw.zip");
    // The raw package's answer is held back by 500 ms, so the extraction of the small corrupt
    // package fails long before it could arrive.
    slow.delayMs = 500;
    cdn.AddRule(slow);
    // The version installed above has to go first, or its "game1raw" folder would still be there
    // and the check for leftovers would fail.
    updater->DeleteApp("game1");
    outcomes.clear();
    progress.clear();
    device->events.clear();
    updater->DownloadSonApp("game1", 5);
    ASSERT_TRUE(RunToOutcome());
    // The wait of 0.8 s is longer than the delay of 0.5 s, so a raw package that was not dropped
    // would have arrived and left its file.
    RunFor(0.8);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail:game1"});
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(
        std::all_of(progress.begin(), progress.end(), [](float p) { return p >= 0.5f && p <= 0.9f; }));
    // Had the raw package reported, its values would have started again at 0.5 after the bundle's
    // 0.9 and broken the rising order.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "no raw package progress";
    EXPECT_FALSE(fs::exists(DataFolder() / "game1raw.zip"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1raw"));
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_fail"}));
}

TEST_F(InstallTest, ALocalPackageWithTheMetaMd5IsNotFetchedAgain) {
    const fs::path folder = Publish("game1", 4, kGame);
    // The published package is put where the download would have stored it, so its MD5 equals the
    // one in the meta file.
    fs::copy_file(folder / "game1.zip", DataFolder() / "game1.zip");
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    // RequestCount takes the exact path, so a request for "game1.zip.txt" does not count here.
    EXPECT_EQ(RequestCount("android/test/4/game1.zip"), 0u);
    EXPECT_TRUE(log.Contains("Download...和本地相同:"));
}

TEST_F(InstallTest, DeleteLowerCasesTheNameAndInstalledNeedsBoth) {
    Install("game1", {{"game1/a.bin", "a"}, {"game1raw/b.bin", "b"}});
    WriteFile(DataFolder() / "game1.zip", "z");
    // "Game1" and "game1" must be two folders for this, so the test depends on a case-sensitive
    // file system.
    WriteFile(DataFolder() / "Game1/keep.bin", "mixed case stays");
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    // The installed test takes the name as it is, while DeleteApp below lower-cases it: "GaMe1"
    // removes "game1".
    EXPECT_FALSE(updater->IsAppIsInstalled("GAME1"));
    updater->DeleteApp("GaMe1");
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1raw"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.zip"));
    EXPECT_EQ(ReadFile(DataFolder() / "Game1/keep.bin"), "mixed case stays");
    WriteFile(DataFolder() / "game2.txt", "x");
    EXPECT_FALSE(updater->IsAppIsInstalled("game2")) << "a list without its folder";
    updater->DeleteApp("../data");
    EXPECT_TRUE(fs::exists(DataFolder())) << "a name that leaves the data folder deletes nothing";
}

TEST_F(InstallTest, InstalledNeedsTheFolderAndANameThatIsNoPlainFolderDeletesNothing) {
    Install("game1", {{"game1/a.bin", "a"}});
    // This is the other half of the rule: the test before has a list without a folder, this one a
    // folder without a list.
    fs::create_directories(DataFolder() / "game2");
    EXPECT_FALSE(updater->IsAppIsInstalled("game2")) << "a folder without its list";
    // Joined to the data folder, the empty name, "." and "./" mean the folder itself, and
    // "game1/.." leads back to it. "game1/a.bin" is a file inside an app, and "/" replaces the
    // whole path by the root. A recursive delete of most of these would take far more than one
    // app.
    for (const char* name : {"", ".", "./", "game1/..", "game1/a.bin", "/"}) {
        SCOPED_TRACE(std::string("DeleteApp('") + name + "')");
        updater->DeleteApp(name);
        EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
        EXPECT_EQ(ReadFile(DataFolder() / "game1/a.bin"), "a");
    }
}

TEST_F(InstallTest, DownloadTimeCountsTheSecondsOfASlowInstall) {
    // Random bytes hardly compress, so the package stays near 300000 bytes and the limited rate
    // gives a predictable time.
    Publish("game1", 4, {{"game1/big.bin", RandomBytes(300000, 6)}});
    shellcdn::Rule slow = RuleFor("android/test/4/game1.zip");
    slow.bytesPerSecond = 200000; // about 1.5 s
    cdn.AddRule(slow);
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    ASSERT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_completed"}));
    const int seconds = std::stoi(device->events[1].data.at("download_time"));
    // Two clock readings 1.5 s apart differ by at least one whole second, hence the lower bound.
    // The upper bound is wide to allow for a slow machine.
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 60);
}

TEST_F(InstallTest, DownloadTimeIsSecondsWithinOneHour) {
    // The pairs are minute and second without the hour, so whole hours are lost and 65 minutes
    // count as 5, which is 300 s.
    EXPECT_EQ(shell::AppUpdateAndDownloader::DownloadTime({10, 0}, {15, 0}), 300) << "65 minutes";
    // The minutes wrap here: (0 - 59) * 60 + (10 - 30) = -3560, and adding one hour of 3600 gives
    // 40.
    EXPECT_EQ(shell::AppUpdateAndDownloader::DownloadTime({59, 30}, {0, 10}), 40);
    // Equal readings give 0 and not a full hour.
    EXPECT_EQ(shell::AppUpdateAndDownloader::DownloadTime({5, 5}, {5, 5}), 0);
}

TEST_F(InstallTest, CancelAtEachStageStopsEverythingAndCountsNothing) {
    Publish("game1", 4, kGame, kGameRaw);
    const char* stages[] = {"android/test/4/game1.zip.txt", "android/test/4/game1.zip",
                            "android/test/4/game1raw.zip", "android/test/4/game1.txt"};
    for (const char* stage : stages) {
        SCOPED_TRACE(stage);
        // The rules and the log are cleared in each round. An old rule would slow a second stage,
        // and an old request would end the wait below too early.
        cdn.ClearRules();
        shellcdn::Rule slow = RuleFor(stage);
        slow.delayMs = 500;
        cdn.AddRule(slow);
        cdn.ClearLog();
        outcomes.clear();
        // Deleting first makes each round start without the app, so the checks at the end speak of
        // this round alone.
        updater->DeleteApp("game1");
        updater->DownloadSonApp("game1", 4);
        ASSERT_TRUE(RunUntil([&] { return !Requested(stage).empty(); }));
        updater->CancelDownload();
        // The delayed answer comes after 500 ms and the wait lasts 800, so an installation that
        // survived the cancel would have had time to go on.
        RunFor(0.8);
        EXPECT_TRUE(outcomes.empty());
        EXPECT_FALSE(updater->IsAppIsInstalled("game1"));
        EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
    }
}

TEST_F(InstallTest, ACancelFromAProgressCallbackStopsWhatIsInFlight) {
    Publish("game1", 4, {{"game1/big.bin", RandomBytes(400000, 5)}});
    shellcdn::Rule slow = RuleFor("android/test/4/game1.zip");
    // At this rate 400000 bytes take about a second, which gives the callback reports from the
    // middle of the transfer.
    slow.bytesPerSecond = 400000;
    cdn.AddRule(slow);
    // A script may cancel from its progress slot: the foreground and the background package midway,
    // then an update at its first report. Nothing ends, nothing is installed, the host goes on.
    updater->OnProgress = [this](float p) {
        if (p > 0.6f && p < 0.9f)
            updater->CancelDownload();
    };
    updater->DownloadSonApp("game1", 4);
    // The wait is about twice the length of the transfer, so a download that went on would have
    // ended and been reported.
    RunFor(2.0);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(updater->IsAppIsInstalled("game1"));

    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    bool ended = false;
    background->OnBGDProgress = [background](float p) {
        if (p > 0.2f && p < 0.9f)
            background->BGDCancelDownload();
    };
    // Both endings set the same flag, because a cancelled queue must report neither success nor
    // failure.
    background->OnBGDComplete = [&](const std::string&) { ended = true; };
    background->OnBGDFail = [&](const std::string&) { ended = true; };
    background->BGDDownloadSonApp({{"game1", 4}}, 2, "", "");
    RunFor(2.0);
    EXPECT_FALSE(ended);
    EXPECT_EQ(background->getNowDownloadingApp(), "");
    EXPECT_FALSE(updater->IsAppIsInstalled("game1"));

    // A file-by-file update cancelled from its first progress report (inside the queue's item).
    const Files old = {{"game1/a.bin", "a1"}, {"game1/b.bin", "b1"}, {"game1/c.bin", "c1"}};
    Install("game1", old);
    // All three files change, so files are still outstanding when the first report cancels the
    // update.
    Publish("game1", 4, {{"game1/a.bin", "a2"}, {"game1/b.bin", "b2"}, {"game1/c.bin", "c2"}});
    updater->OnProgress = [this](float) { updater->CancelDownload(); };
    updater->UpdateGame("game1", 4);
    RunFor(1.0);
    EXPECT_TRUE(outcomes.empty());
    // The old list must stay whole. The new one would claim files that were never fetched, and a
    // later check would then take them as up to date.
    EXPECT_EQ(ReadFile(DataFolder() / "game1.txt"), ListOf(old));
}

TEST_F(InstallTest, BackgroundQueueStopsAtTheFailingSubApp) {
    Publish("game1", 1, kGame);
    Publish("game2", 1, {{"game2/a.bin", "a"}});
    Publish("game3", 1, {{"game3/a.bin", "a"}});
    // The lambda is called on the spot to build a rule that differs in its status alone. Only the
    // package of "game2" answers 500; its meta file is served as usual.
    cdn.AddRule([] {
        shellcdn::Rule rule = RuleFor("android/test/1/game2.zip");
        rule.status = 500;
        return rule;
    }());
    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    std::vector<std::string> reports;
    std::vector<float> bgProgress;
    background->OnBGDComplete = [&](const std::string& app) { reports.push_back("complete:" + app); };
    background->OnBGDFail = [&](const std::string& app) { reports.push_back("fail:" + app); };
    background->OnBGDProgress = [&](float p) { bgProgress.push_back(p); };
    // Names and versions are passed as two lists matched by position, with the versions as
    // strings.
    updater->BGDDownloadSonApp({"game1", "game2", "game3"}, {"1", "1", "1"}, 2, "", "");
    // The first sub-app is in hand as soon as the call returns, before any frame has run.
    EXPECT_EQ(background->getNowDownloadingApp(), "game1");
    ASSERT_TRUE(RunUntil([&] { return reports.size() >= 2; }));
    // The extra time would let a queue that wrongly went on send its request for "game3".
    RunFor(0.3);
    EXPECT_EQ(reports, (std::vector<std::string>{"complete:game1", "fail:game2"}));
    EXPECT_EQ(background->getNowDownloadingApp(), "");
    EXPECT_EQ(Requested("game3").size(), 0u);
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.zip"));
    EXPECT_NE(std::find(bgProgress.begin(), bgProgress.end(), 1.0f), bgProgress.end());
    // A start and an end are sent for each sub-app that was begun. "game3" was never begun, so it
    // adds no event.
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_completed",
                                                              "download_start", "download_fail"}));
    EXPECT_EQ(device->events[0].data.at("pre_cache"), "yes");
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/1/game1.txt")));
}

TEST_F(InstallTest, BackgroundProgressFollowsTheMask) {
    // Mask 6 is 2 + 4, the bundle and the raw package without the scripts.
    const std::vector<float> seen = InstallInTheBackground(6);
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.4f), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.9f), seen.end());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    // The first step ends at 0.4 and the second starts at 0.5, so no report may fall between them.
    for (float p : seen)
        EXPECT_TRUE(p <= 0.4f || p >= 0.5f) << p;
    EXPECT_EQ(ReadFile(DataFolder() / "ab/game1/ui.shell3d"), "ui");
    EXPECT_EQ(ReadFile(DataFolder() / "rawdir/game1raw/sound.ogg"), "ogg");

    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    // An empty queue is turned down inside the call, so the log line and the index can be checked
    // without running a frame.
    background->BGDDownloadSonApp({}, 6, "", "");
    EXPECT_TRUE(log.Contains("nothing to download"));
    EXPECT_EQ(background->NowDownloadIndex(), -1);
}

TEST_F(InstallTest, BackgroundMaskOfAllThreeTakesThreeStepsEachExtractedWhereItsBitSays) {
    // Mask 7 is 1 + 2 + 4. The steps now end at 0.1, 0.5 and 0.9, where mask 6 had 0.4 and 0.9:
    // the ranges depend on how the mask is made up.
    const std::vector<float> seen = InstallInTheBackground(7);
    ASSERT_FALSE(seen.empty());
    for (float top : {0.1f, 0.5f, 0.9f})
        EXPECT_NE(std::find(seen.begin(), seen.end(), top), seen.end()) << "a step ends at " << top;
    // The background progress rises over the whole installation, while the foreground starts its
    // raw package again at 0.5.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(ReadFile(DataFolder() / "lua/game1.shell3d"), "lua") << "scripts go to the data folder";
    EXPECT_EQ(ReadFile(DataFolder() / "ab/game1/ui.shell3d"), "ui");
    EXPECT_EQ(ReadFile(DataFolder() / "rawdir/game1raw/sound.ogg"), "ogg");
    for (const char* package : {"game1lua.zip", "game1.zip", "game1raw.zip"})
        EXPECT_FALSE(fs::exists(DataFolder() / package)) << package;
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"download_start", "download_completed"}));
}

TEST_F(InstallTest, BackgroundBundleOrRawPackageWaitsAFrameAfterTheStart) {
    // Only the scripts' package follows "download_start" in the same frame; each other package is
    // fetched after a frame's wait, also when it is the first one of the mask.
    for (const int mask : {1, 2, 4}) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        Publish("game1", 1, kGame, kGameRaw);
        // Both records are emptied in each round, since an event or a "Download..." line from the
        // previous mask would decide the result before anything happened.
        device->events.clear();
        log.Clear();
        AppBackgroundDownload::Instance()->BGDDownloadSonApp({{"game1", 1}}, mask, "", "");
        bool sameFrame = false;
        ASSERT_TRUE(RunUntil([&] {
            if (device->events.empty())
                return false;
            // The log is read at the moment the first event is seen. For mask 1 the download line
            // is already there; for 2 and 4 it must still be missing.
            sameFrame = log.Contains("Download...game1");
            return true;
        }));
        EXPECT_EQ(sameFrame, mask == 1);
        // The queue is one shared instance, so it has to be idle before the next round publishes
        // and starts again.
        ASSERT_TRUE(
            RunUntil([&] { return AppBackgroundDownload::Instance()->getNowDownloadingApp().empty(); }));
    }
}

TEST_F(InstallTest, AForegroundRequestAttachesToTheRunningBackgroundDownload) {
    Publish("game1", 1, {{"game1/big.bin", RandomBytes(400000, 9)}});
    shellcdn::Rule slow = RuleFor("android/test/1/game1.zip");
    // 400000 bytes at 800000 a second take about half a second, which is enough for the foreground
    // request to find the download running.
    slow.bytesPerSecond = 800000;
    cdn.AddRule(slow);
    updater->BGDDownloadSonApp({"game1"}, {"1"}, 2, "", "");
    ASSERT_TRUE(RunUntil([&] { return Requested("game1.zip").size() >= 2; })) << "meta and package requested";
    // The same sub-app and version are asked for, so the queue goes on and the foreground follows
    // it. Another sub-app would stop the queue instead.
    updater->DownloadSonApp("game1", 1);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_EQ(RequestCount("android/test/1/game1.zip"), 1u) << "fetched once, in the background";
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
}

} // namespace
} // namespace shelltest

namespace shelltest {
namespace {

// A data folder on a small tmpfs (needs root to mount; skipped otherwise): the package does not fit.
TEST_F(InstallTest, AFullDiskFailsTheInstallCleanly) {
    const fs::path small = temp.Path() / "small";
    fs::create_directories(small);
    // The mount is tried only as root, because the right side of the condition runs only when the
    // left one is false.
    if (::geteuid() != 0 || std::system(("mount -t tmpfs -o size=64k tmpfs " + small.string()).c_str()) != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    engine::AppFolders::SetPersistentDataPath(small.string());
    // The random bytes stay near 200000 when packed, about three times the 65536 bytes that the
    // small file system holds.
    Publish("game1", 4, {{"game1/big.bin", RandomBytes(200000, 5)}});
    updater->DownloadSonApp("game1", 4);
    // The results are kept in variables and checked after the unmount. An ASSERT that failed here
    // would return at once and leave the file system mounted.
    const bool ended = RunToOutcome();
    RunFor(0.2);
    const bool installed = updater->IsAppIsInstalled("game1");
    const bool leftPackage = fs::exists(small / "game1.zip");
    // Lazily: the store may still hold a file open there; the mount goes once nothing uses it.
    std::system(("umount -l " + small.string()).c_str());
    ASSERT_TRUE(ended);
    // Only the last report is compared, since the package step may report a failure of its own
    // before the installation does.
    EXPECT_EQ(outcomes.back(), "fail:game1");
    EXPECT_FALSE(installed);
    EXPECT_FALSE(leftPackage);
    EXPECT_TRUE(log.Contains("disk full"));
}

} // namespace
} // namespace shelltest
