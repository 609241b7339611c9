// The file-by-file update against the dev resource server: the version check across bases, the
// store prefix and slash rules, no change, changed files, side files of an interrupted run, the
// 31-file switch of sub-apps, failures of the list and of one file, and refused lists.
#include "tests/update/UpdateFlowTest.h"
#include "update/AppConst.h"
#include "update/StallGuard.h"

#include <algorithm>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Runs whole updates through the singleton and judges them by the recorded outcomes, the files and
// list in the data folder, and the server's request log. A typical test installs kV5, publishes a
// set that differs from it, calls UpdateGame and runs frames until an outcome is there. When no
// base answers, only "fail" is recorded; when the list or a file fails, "fail" is followed by
// "complete" for the same app, so those tests wait for two outcomes. The installed list is
// replaced only by an update that went through, which makes comparing it with ListOf the test of
// success.
const Files kV5 = {{"mainapp/ui.shell3d", "ui v5"},
                   {"mainapp/music.shell3d", "music v5"},
                   {"lua/mainapp.shell3d", "lua v5"}};

// Works on a copy, so kV5 stays as it is and calls can be nested to change several files. A path
// not yet in the map is added.
Files Changed(Files files, const std::string& path, const std::string& content) {
    files[path] = content;
    return files;
}

using UpdateGameTest = UpdateFlowTest;

TEST_F(UpdateGameTest, TheFirstBaseDownIsTriedThreeTimesThenTheSecondAnswers) {
    // Nothing is expected to listen on port 1 of the loopback address, so each try of the first
    // base fails without a server rule.
    shell::ServerLayout::SetBuiltInOverride({"http://127.0.0.1:1/", cdn.Url("")});
    Publish("mainapp", 5, kV5);
    // A fresh singleton takes the new built-in bases.
    engine::World::Current().DestroyImmediate(&updater->gameObject());
    // The new object has none of the fixture's callbacks, so those this test needs are set again.
    // OnNoUpdate stays unset: an answer of no update would record nothing and RunToOutcome would
    // time out.
    updater = shell::AppUpdateAndDownloader::Instance();
    updater->OnComplete = [this](const std::string& app) { outcomes.push_back("complete:" + app); };
    updater->OnFail = [this](const std::string& app) { outcomes.push_back("fail:" + app); };
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:http://127.0.0.1:1/android/test/5/mainapp.zip.txt"),
              3);
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:" + cdn.Url("android/test/5/mainapp.zip.txt")), 1);
    EXPECT_EQ(updater->CurrentBase().url, cdn.Url(""));
    EXPECT_TRUE(log.Contains("Download From:" + cdn.Url("")));
    // Nothing was installed before, so all of kV5 had to come from the second base.
    for (const auto& [path, content] : kV5)
        EXPECT_EQ(ReadFile(DataFolder() / path), content) << path;
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(kV5));
}

TEST_F(UpdateGameTest, NoBaseAnsweringFailsTheCheckOnce) {
    // Nothing is published, so the server runs but has no version to answer the probe with.
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    // The extra frames give a second "fail" time to appear, which the exact comparison below would
    // catch.
    RunFor(0.2);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail:mainapp"});
    EXPECT_EQ(log.Count(engine::LogType::Log, "CheckURL:"), 3);
    // The app's file list also ends in ".txt", so a total of three, one per try, shows that it was
    // never asked for.
    EXPECT_TRUE(Requested(".txt").size() == 3) << "only the probe was requested";
}

TEST_F(UpdateGameTest, RemoteSetsWithStorePrefixSlashAndSuffixAreUsed) {
    device->storeName = "amazon";
    // The raw string is split in two so that the server's URL can be put inside the JSON.
    device->remoteUrls =
        R"({"urls":[],"test_urls":[{"url":")" + cdn.Url("") + R"(","slash":"%2F","suffix":"k=v"}]})";
    Publish("mainapp", 5, kV5, {}, "amazon");
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    // The path android/test/amazon-5/mainapp.zip.txt with each slash written as %2F and the suffix
    // after "?". The store name turns the version folder "5" into "amazon-5".
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android%2Ftest%2Famazon-5%2Fmainapp.zip.txt?k=v")));
    int seen = 0;
    for (const auto& entry : cdn.Log()) {
        // The server logs the decoded path, so it is compared with plain slashes although the
        // request carried %2F.
        if (entry.path.ends_with("android/test/amazon-5/mainapp/ui.shell3d")) {
            ++seen;
            EXPECT_EQ(entry.query, "k=v&ran=" + Md5Hex("ui v5")) << "the suffix and the MD5 as cache tag";
        }
    }
    // Without this count the loop would also pass if no entry matched.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5");
}

TEST_F(UpdateGameTest, ABrokenRemoteAnswerIsLoggedBetweenBannersAndIgnored) {
    device->remoteUrls = "{not json";
    Publish("mainapp", 5, kV5);
    Install("mainapp", kV5);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    // The built-in base still answers, so the check goes on and finds the installed kV5 current.
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
    // One banner before the raw answer and one after it, so a single report counts two.
    EXPECT_EQ(log.Count(engine::LogType::Log, "============RemoteConfig Error=============="), 2);
    EXPECT_TRUE(log.Contains("{not json"));
}

TEST_F(UpdateGameTest, AnUnchangedAppReportsNoUpdateAndKeepsItsList) {
    Publish("mainapp", 5, kV5);
    Install("mainapp", kV5);
    // The extra newline changes no entry, but a rewritten list would lose it, so the comparison
    // below shows whether the file was touched.
    WriteFile(DataFolder() / "mainapp.txt", ListOf(kV5) + "\n"); // a list that must stay as it is
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"});
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(kV5) + "\n");
    // With its slash the text matches files in the app's folder, but neither the probe
    // mainapp.zip.txt nor the list mainapp.txt.
    EXPECT_EQ(Requested("mainapp/").size(), 0u);
}

TEST_F(UpdateGameTest, ChangedAndNewFilesAreFetchedAndTheListWritten) {
    Install("mainapp", kV5);
    // "v6" names the content only; it is published as version 5, the folder the main app's update
    // asks for.
    Files v6 = Changed(kV5, "mainapp/ui.shell3d", "ui v6");
    v6["mainapp/new.shell3d"] = "new in v6";
    Publish("mainapp", 5, v6);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v6");
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/new.shell3d"), "new in v6");
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(v6));
    EXPECT_EQ(Requested("mainapp/music").size(), 0u) << "current files are not fetched";
    // Downloads are written beside the target under its name plus "_"; after a completed update
    // that side file has been moved in.
    EXPECT_FALSE(fs::exists(DataFolder() / "mainapp/ui.shell3d_"));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"update_start", "update_completed"}));
    EXPECT_EQ(device->events[0].data, (shell::StringMap{{"sub_app_id", "mainapp"}}));
}

TEST_F(UpdateGameTest, AFileThatBecameEmptyIsInstalledEmptyAndThenCurrent) {
    Install("mainapp", kV5);
    const Files v6 = Changed(kV5, "mainapp/ui.shell3d", "");
    Publish("mainapp", 5, v6);
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    // Checked before the content, so that an empty read cannot stand for a missing file.
    ASSERT_TRUE(fs::exists(DataFolder() / "mainapp/ui.shell3d"));
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "");
    outcomes.clear();
    // The second run compares the empty file with the list just written; treating empty as missing
    // would fetch it again.
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"noupdate"}) << "the empty file is current now";
}

// OnComplete runs inside the queue's last item; an update started there drops that queue and makes its own.
TEST_F(UpdateGameTest, AnUpdateStartedFromOnCompleteRunsWhole) {
    Install("mainapp", kV5);
    Publish("mainapp", 5, Changed(kV5, "mainapp/ui.shell3d", "ui v6"));
    const Files g = {{"game1/a.bin", "a1"}};
    Install("game1", g);
    Publish("game1", 2, {{"game1/a.bin", "a2"}});
    // Replaces the fixture's callback, so it has to record the outcome itself. The test on the
    // name keeps game1's own completion from starting game1 once more.
    updater->OnComplete = [this](const std::string& app) {
        outcomes.push_back("complete:" + app);
        if (app == "mainapp")
            updater->UpdateGame("game1", 2);
    };
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"complete:mainapp", "complete:game1"}));
    EXPECT_EQ(ReadFile(DataFolder() / "game1/a.bin"), "a2");
}

TEST_F(UpdateGameTest, ASideFileWithTheRightMd5IsMovedInWithoutFetching) {
    Install("mainapp", kV5);
    const Files v6 =
        Changed(Changed(kV5, "mainapp/ui.shell3d", "ui v6"), "mainapp/music.shell3d", "music v6");
    Publish("mainapp", 5, v6);
    WriteFile(DataFolder() / "mainapp/ui.shell3d_", "ui v6");           // left complete by a cancelled run
    WriteFile(DataFolder() / "mainapp/music.shell3d_", "music v6 bro"); // left half-written
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    // The MD5 in the new list decides: the side file holding "ui v6" matches and costs no request,
    // while "music v6 bro" does not match and is fetched once.
    EXPECT_EQ(Requested("mainapp/ui").size(), 0u);
    EXPECT_EQ(Requested("mainapp/music").size(), 1u);
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v6");
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/music.shell3d"), "music v6");
}

// Side files completed by an interrupted run and nothing else to fetch: the update still moves them
// in and writes the list (an answer of no update would leave the installed files old for good).
TEST_F(UpdateGameTest, SideFilesThatAreTheWholeUpdateAreMovedIn) {
    Install("mainapp", kV5);
    const Files v6 = Changed(kV5, "mainapp/ui.shell3d", "ui v6");
    Publish("mainapp", 5, v6);
    WriteFile(DataFolder() / "mainapp/ui.shell3d_", "ui v6");
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(Requested("mainapp/ui").size(), 0u);
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v6");
    EXPECT_FALSE(fs::exists(DataFolder() / "mainapp/ui.shell3d_"));
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(v6));
    // The events are those of an ordinary update, although no file was downloaded.
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"update_start", "update_completed"}));
}

// A side file left beside a file that is fetched anyway (missing locally, or not in the old list) is
// replaced by the fetched file, not kept by the queue's existing-file rule and then refused.
TEST_F(UpdateGameTest, AStaleSideFileOfAFetchedFileIsReplaced) {
    Install("mainapp", kV5);
    Files v6 = Changed(kV5, "mainapp/ui.shell3d", "ui v6");
    // This file is neither on disk nor in the installed list, so it is fetched whatever its side
    // file holds.
    v6["mainapp/new.shell3d"] = "new in v6";
    Publish("mainapp", 5, v6);
    WriteFile(DataFolder() / "mainapp/new.shell3d_", "half of an old run");
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/new.shell3d"), "new in v6");
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(v6));
}

TEST_F(UpdateGameTest, ASubAppWith31ChangesIsReinstalledTheMainAppIsNot) {
    Files many;
    // Indices 0 to 30 make 31 files, one more than the 30 changes that a sub-app still updates
    // file by file.
    for (int i = 0; i < 31; ++i)
        many["game1/f" + std::to_string(i) + ".bin"] = "v2 " + std::to_string(i);
    Files mainMany;
    for (int i = 0; i < 31; ++i)
        mainMany["mainapp/f" + std::to_string(i) + ".bin"] = "v2 " + std::to_string(i);
    Publish("game1", 2, many);
    Publish("mainapp", 5, mainMany);
    // Only the folder exists, with no files and no installed list, so all 31 files count as
    // changes.
    fs::create_directories(DataFolder() / "game1");
    updater->UpdateGame("game1", 2);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    // RequestCount compares the whole path, so the probe game1.zip.txt is not counted here.
    EXPECT_EQ(RequestCount("android/test/2/game1.zip"), 1u) << "installed from the package";
    EXPECT_EQ(Requested("game1/f").size(), 0u);
    EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    EXPECT_EQ(ReadFile(DataFolder() / "game1/f30.bin"), "v2 30");

    outcomes.clear();
    // The same number of changes, 31, now for the main app, so only the kind of app differs
    // between the two halves.
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(Requested("mainapp/f").size(), 31u) << "the main app goes file by file";
    EXPECT_EQ(RequestCount("android/test/5/mainapp.zip"), 0u) << "no package";
}

TEST_F(UpdateGameTest, AListThatCannotBeFetchedFailsThenCompletes) {
    Publish("mainapp", 5, kV5);
    // The rule is built by a lambda called on the spot. It names the list and not the probe
    // mainapp.zip.txt, so the version check succeeds and the failure comes one step later.
    cdn.AddRule([] {
        shellcdn::Rule rule = RuleFor("android/test/5/mainapp.txt");
        rule.status = 500;
        return rule;
    }());
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    // The expected text stops at "ran=", leaving the value of the cache tag out of the comparison.
    EXPECT_TRUE(
        log.Contains("AppUpdateAndDownload>> 更新失败:" + cdn.Url("android/test/5/mainapp.txt?ran=")));
}

TEST_F(UpdateGameTest, AListThatIsNoListChangesNothing) {
    // Each entry breaks the list format in one way: no path and MD5 at all, hex digits in upper
    // case, or a path that would leave the data folder. A single such line is enough to refuse the
    // list.
    const struct {
        const char* what;
        std::string list;
    } cases[] = {
        {"captive portal page", "<html><body>Please log in to the network</body></html>\n"},
        {"upper-case md5", "mainapp/ui.shell3d|0123456789ABCDEF0123456789ABCDEF\n"},
        {"climbing path", "../../escaped.bin|0123456789abcdef0123456789abcdef\n"},
        {"absolute path", "/tmp/escaped.bin|0123456789abcdef0123456789abcdef\n"},
    };
    Install("mainapp", kV5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Publish("mainapp", 5, kV5);
        // Overwrites the list after Publish has laid out a good version, so the probe still
        // succeeds and only the list is bad.
        cdn.WriteFile("android/test/5/mainapp.txt", c.list);
        outcomes.clear();
        // The log is emptied each round, because the count of two below is meant for one case
        // alone.
        cdn.ClearLog();
        updater->UpdateGame("mainapp");
        ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
        EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
        EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(kV5));
        EXPECT_EQ(cdn.Log().size(), 2u) << "the probe and the list, no file";
    }
}

TEST_F(UpdateGameTest, OneFailingFileFailsTheUpdateOnceAndKeepsTheOthersForNextTime) {
    Install("mainapp", kV5);
    Files v6;
    // None of the six paths is in kV5, so all of them have to be fetched and f3 is the only one
    // refused.
    for (int i = 0; i < 6; ++i)
        v6["mainapp/f" + std::to_string(i) + ".bin"] = "v6 " + std::to_string(i);
    Publish("mainapp", 5, v6);
    cdn.AddRule([] {
        shellcdn::Rule rule = RuleFor("android/test/5/mainapp/f3.bin");
        rule.status = 404;
        return rule;
    }());
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    // Further frames would let a second "fail" or "complete" show up in the exact comparison
    // below.
    RunFor(0.3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_EQ(device->EventNames(), (std::vector<std::string>{"update_start", "update_fail"}));
    // Keeping the old list is what makes the next run find the v6 files again; a new list here
    // would present f3.bin as installed.
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(kV5)) << "the installed list stays";
    EXPECT_FALSE(fs::exists(DataFolder() / "mainapp/f3.bin"));
    EXPECT_FALSE(fs::exists(DataFolder() / "mainapp/f3.bin_"));

    // The next run completes the update with what arrived and what is still missing.
    cdn.ClearRules();
    // Old outcomes would end RunToOutcome at once, before the second run has done anything.
    outcomes.clear();
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(v6));
    for (const auto& [path, content] : v6)
        EXPECT_EQ(ReadFile(DataFolder() / path), content);
}

TEST_F(UpdateGameTest, AFileThatDoesNotMatchItsListIsDroppedAndTheUpdateFails) {
    // Another body, or an empty one (as an error page answering 200 with nothing might send).
    for (const char* served : {"tampered", ""}) {
        SCOPED_TRACE(std::string("served '") + served + "'");
        // Puts content and list back to kV5 for each round, so the second body is tested from the
        // same start as the first.
        Install("mainapp", kV5);
        const Files v6 = Changed(kV5, "mainapp/ui.shell3d", "ui v6");
        Publish("mainapp", 5, v6);
        // Replaced after packing, so the published list still holds the MD5 of "ui v6" and neither
        // body can match it.
        cdn.WriteFile("android/test/5/mainapp/ui.shell3d", served);
        outcomes.clear();
        updater->UpdateGame("mainapp");
        ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
        EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
        // The download is checked as a side file before it replaces anything, so a refused body
        // leaves the installed file alone.
        EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5");
        EXPECT_FALSE(fs::exists(DataFolder() / "mainapp/ui.shell3d_"));
        EXPECT_EQ(ReadFile(DataFolder() / "mainapp.txt"), ListOf(kV5));
    }
}

TEST_F(UpdateGameTest, AStalledFileFailsTheUpdate) {
    // One second lets the stall be noticed well within the ten seconds allowed below.
    shell::StallGuard::SetStallSeconds(1.0);
    Install("mainapp", kV5);
    // Far more than the 100 bytes after which the rule stops sending, so the transfer starts but
    // cannot finish.
    Publish("mainapp", 5, Changed(kV5, "mainapp/ui.shell3d", std::string(50000, 'x')));
    cdn.AddRule([] {
        shellcdn::Rule rule = RuleFor("android/test/5/mainapp/ui.shell3d");
        rule.stallAfterBytes = 100;
        return rule;
    }());
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }, 10));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_EQ(ReadFile(DataFolder() / "mainapp/ui.shell3d"), "ui v5");
}

TEST_F(UpdateGameTest, UpdateModeOffCompletesWithoutTheServer) {
    // Overrides what the constructor set. Nothing is published either, so the completion cannot
    // come from a server answer, and the empty log shows that not even the probe was sent.
    shell::AppConst::UpdateMode = false;
    updater->UpdateGame("mainapp");
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:mainapp"});
    EXPECT_TRUE(cdn.Log().empty());
}

} // namespace
} // namespace shelltest
