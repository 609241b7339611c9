// What ends an installation without installing: a file list that is no list is refused in the
// foreground and in the background; a foreground installation of another sub-app stops the background
// queue first; and with update mode off an installation fails without a request, and the background
// queue stops at once naming the sub-app in hand.
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"
#include "update/AppConst.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using shell::AppBackgroundDownload;

const Files kGame = {{"game1/scene.shell3d", std::string(20000, 's')}, {"game1/ui.shell3d", "ui"}};

using InstallRefusalTest = UpdateFlowTest;

TEST_F(InstallRefusalTest, AListThatIsNoListInstallsNothingInTheForegroundOrTheBackground) {
    // Only the list is overwritten after publishing. The package and its meta still match, so the
    // list alone can end the installation.
    const fs::path folder = Publish("game1", 4, kGame);
    WriteFile(folder / "game1.txt", "<html>a captive portal</html>\n");
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail:game1"});
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
    EXPECT_TRUE(log.Contains("not a file list"));

    // The background queue reports through its own callbacks, so it needs a separate record from
    // the foreground's outcomes.
    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    std::vector<std::string> reports;
    background->OnBGDComplete = [&](const std::string& app) { reports.push_back("complete:" + app); };
    background->OnBGDFail = [&](const std::string& app) { reports.push_back("fail:" + app); };
    // Mask 2 asks for the bundle package alone; the empty strings name no extraction folders.
    background->BGDDownloadSonApp({{"game1", 4}}, 2, "", "");
    ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, std::vector<std::string>{"fail:game1"});
    EXPECT_FALSE(fs::exists(DataFolder() / "game1.txt"));
}

TEST_F(InstallRefusalTest, AForegroundInstallOfAnotherSubAppStopsTheBackgroundQueue) {
    Publish("game1", 1, {{"game1/big.bin", RandomBytes(400000, 3)}});
    Publish("game2", 1, {{"game2/ui.shell3d", "ui2"}});
    shellcdn::Rule slow = RuleFor("android/test/1/game1.zip");
    // 400000 random bytes at 200000 a second take about 2 s, so the background download is still
    // running when the foreground one starts.
    slow.bytesPerSecond = 200000;
    cdn.AddRule(slow);
    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    bool backgroundEnded = false;
    background->OnBGDComplete = [&](const std::string&) { backgroundEnded = true; };
    background->BGDDownloadSonApp({{"game1", 1}}, 2, "", "");
    // The name also matches "game1.zip.txt", so two hits mean that the meta was answered and the
    // package itself is now being fetched.
    ASSERT_TRUE(RunUntil([&] { return Requested("game1.zip").size() >= 2; })) << "meta and package requested";
    updater->DownloadSonApp("game2", 1);
    // This is checked before another frame runs: the queue has to be stopped inside
    // DownloadSonApp, not some time later.
    EXPECT_EQ(background->getNowDownloadingApp(), "");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game2"});
    // Waiting 2.5 s outlasts the 2 s transfer, so a background download that had gone on would
    // have reported by now.
    RunFor(2.5);
    EXPECT_FALSE(backgroundEnded);
    EXPECT_FALSE(updater->IsAppIsInstalled("game1"));
}

TEST_F(InstallRefusalTest, WithUpdateModeOffAnInstallationFailsWithoutARequest) {
    Publish("game1", 4, kGame);
    shell::AppConst::UpdateMode = false;
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    // The extra time lets a second report arrive, which the exact comparison below would then
    // catch.
    RunFor(0.1);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail:game1"});
    EXPECT_TRUE(cdn.Log().empty());
}

TEST_F(InstallRefusalTest, WithUpdateModeOffTheBackgroundQueueStopsAtOnceNamingItsSubApp) {
    Publish("game1", 4, kGame);
    shell::AppConst::UpdateMode = false;
    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    std::vector<std::string> reports;
    background->OnBGDComplete = [&](const std::string& app) { reports.push_back("complete:" + app); };
    background->OnBGDFail = [&](const std::string& app) { reports.push_back("fail:" + app); };
    // A second sub-app is queued to show that the queue ends with the first: one report names
    // "game1" and none follows for "game2".
    background->BGDDownloadSonApp({{"game1", 4}, {"game2", 1}}, 2, "", "");
    ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }));
    RunFor(0.1);
    EXPECT_EQ(reports, std::vector<std::string>{"fail:game1"});
    // Index -1 and a null list are the idle state, the same that an empty request leaves in the
    // index.
    EXPECT_EQ(background->NowDownloadIndex(), -1);
    EXPECT_EQ(background->getDownloadSubappList(), nullptr);
    EXPECT_TRUE(cdn.Log().empty());
    // The refusal comes before "download_start", so the device is told of no download at all.
    EXPECT_TRUE(device->events.empty());
}

} // namespace
} // namespace shelltest
