// The update flows against nginx on a loopback port, serving the tree shellpack lays out: the version
// check with the first base down, the store prefix with "%2F" slashes and a suffix, an update with
// changed files and one with no change, an installation, and a background queue of three whose second
// sub-app fails. Skipped where nginx is not installed.
#include "tests/support/Nginx.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"

#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// The music file is large and the same in both versions, which leaves the small one to be changed.
const Files kV1 = {{"mainapp/ui.shell3d", "ui 1"}, {"mainapp/music.shell3d", std::string(100000, 'm')}};

class NginxIntegrationTest : public UpdateFlowTest {
protected:
    // The server can take its root from the inherited resource server because base classes are
    // built before members. On the way out the order is reversed, so nginx stops before that
    // folder's owner goes.
    NginxIntegrationTest() : nginx(cdn.Root()) {}
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!nginx.Running())
            GTEST_SKIP() << "nginx is not installed or did not start";
        // Nothing is expected to listen on port 1, so the first base refuses the connection and
        // the second has to take over.
        UseBases({"http://127.0.0.1:1/", nginx.Url("")});
    }
    // A fresh update singleton with these built-in bases.
    void UseBases(std::vector<std::string> bases) {
        // The order matters: the bases are set before the new instance is made, and the old one is
        // destroyed at once so that Instance() cannot hand it back.
        shell::ServerLayout::SetBuiltInOverride(std::move(bases));
        engine::World::Current().DestroyImmediate(&updater->gameObject());
        updater = shell::AppUpdateAndDownloader::Instance();
        // The callbacks belonged to the destroyed instance, so they are attached again; without
        // them no outcome would be recorded.
        updater->OnComplete = [this](const std::string& app) { outcomes.push_back("complete:" + app); };
        updater->OnFail = [this](const std::string& app) { outcomes.push_back("fail:" + app); };
        updater->OnNoUpdate = [this] { outcomes.push_back("noupdate"); };
    }

    Nginx nginx;
};

TEST_F(NginxIntegrationTest, UpdatesFromTheSecondBaseThenFindsNothingNew) {
    Install("mainapp", kV1);
    // The second version covers three cases: one file changed, one added in a folder that does not
    // exist yet, and one left as it was.
    Files v2 = kV1;
    v2["mainapp/ui.shell3d"] = "ui 2";
    v2["mainapp/new/deep.bin"] = "new";
    Publish("mainapp", 5, v2);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(updater->CurrentBase().url, nginx.Url(""));
    // The dead base is asked three times before the next one is used.
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:http://127.0.0.1:1/"), 3);
    for (const auto& [path, content] : v2)
        EXPECT_EQ(ReadFile(DataFolder() / path), content);
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(v2));

    // The first update replaced the local list, so the same version now shows no difference and
    // ends as "noupdate".
    outcomes.clear();
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
}

TEST_F(NginxIntegrationTest, StorePrefixEncodedSlashesAndSuffix) {
    device->storeName = "huawei";
    // The JSON is put together around the server's address, which is known only at run time. Its
    // one entry under "test_urls" sets its own slash and suffix.
    device->remoteUrls =
        R"({"urls":[],"test_urls":[{"url":")" + nginx.Url("") + R"(","slash":"%2F","suffix":"from=test"}]})";
    Publish("mainapp", 5, kV1, {}, "huawei");
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    // The slashes after the base are encoded while those of the base stay plain, and the suffix
    // follows a "?". The store's name stands before the version, as in the folder published above.
    // nginx decodes the path again, so the ordinary folder tree serves it.
    EXPECT_TRUE(
        log.Contains("CheckURL:" + nginx.Url("android%2Ftest%2Fhuawei-5%2Fmainapp.zip.txt?from=test")));
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/music.shell3d"), kV1.at("mainapp/music.shell3d"));
}

TEST_F(NginxIntegrationTest, InstallsAndQueuesInTheBackground) {
    Publish("game1", 2, {{"game1/a.bin", RandomBytes(300000, 3)}}, {{"game1raw/r.bin", "raw"}});
    updater->DownloadSonApp("game1", 2);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    EXPECT_EQ(ReadFile(DataFolder() / "game1raw/r.bin"), "raw");

    Publish("game2", 1, {{"game2/a.bin", "2"}});
    Publish("game3", 1, {{"game3/a.bin", "3"}});
    Publish("game4", 1, {{"game4/a.bin", "4"}});
    // The package is removed after publishing and its meta stays, so the failure comes as a
    // missing file from a real server and not from a rule.
    fs::remove(cdn.Root() / "android/test/1/game3.zip");
    shell::AppBackgroundDownload* background = shell::AppBackgroundDownload::Instance();
    std::vector<std::string> reports;
    background->OnBGDComplete = [&](const std::string& app) { reports.push_back("complete:" + app); };
    background->OnBGDFail = [&](const std::string& app) { reports.push_back("fail:" + app); };
    updater->BGDDownloadSonApp({"game2", "game3", "game4"}, {"1", "1", "1"}, 2, "", "");
    ASSERT_TRUE(RunUntil([&] { return reports.size() >= 2; }));
    // The time after the second report shows that the queue does not go on to "game4".
    RunFor(0.3);
    EXPECT_EQ(reports, (std::vector<std::string>{"complete:game2", "fail:game3"}));
    EXPECT_TRUE(updater->IsAppIsInstalled("game2"));
    EXPECT_FALSE(updater->IsAppIsInstalled("game4"));
    EXPECT_EQ(background->getNowDownloadingApp(), "");
}

} // namespace
} // namespace shelltest
