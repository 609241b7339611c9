// The update classes from Lua: a script installs a sub-app through its callbacks, reads the base that
// answered, queues a background download with a version given as a number, hears "no update", a single
// file and a background failure, reads the declared fields and constants, and clears its slots; a job
// keeps its own slots, so that it can be queued again after a stop or an end.
#include "update/bindings/UpdateBindings.h"

#include "tests/support/LuaTestState.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"
#include "update/AppConst.h"

namespace shelltest {
namespace {

using UpdateBindingsTest = UpdateFlowTest;

// The script and the test share one updater singleton: Lua fills its slots and starts the install,
// while the engine loop run from C++ drives it to the end. The results are then read back as Lua
// globals.
TEST_F(UpdateBindingsTest, ScriptsInstallAndReadTheAnsweringBase) {
    Publish("game1", 2, {{"game1/a.bin", "a"}});
    LuaTestState lua(&shell::OpenUpdateBindings);
    lua.Run(R"(
        events = {}
        local u = AppUpdateAndDownloader.Instance
        u.OnComplete = function(name) events[#events + 1] = "complete:" .. name end
        u.OnFail = function(name) events[#events + 1] = "fail:" .. name end
        u.OnProgress = function(p) last = p end
        u:DownloadSonApp("game1", 2)
    )");
    // Eval gives its result as text, so numbers and booleans are compared as strings throughout
    // these tests.
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("#events") == "1"; }));
    EXPECT_EQ(lua.Eval("events[1]"), "complete:game1");
    // The bar has to end at exactly 1, which Lua prints as "1".
    EXPECT_EQ(lua.Eval("last"), "1");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance.CurrentUrl"), cdn.Url(""));
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance:IsAppIsInstalled('game1')"), "true");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance:GetResRootPath(3)"), "android/test/3/");
    // Assigning nil must empty the C++ slot itself. A slot still holding a wrapped nil would test
    // as filled here and fail when called.
    lua.Run("AppUpdateAndDownloader.Instance.OnComplete = nil");
    EXPECT_FALSE(updater->OnComplete);
}

TEST_F(UpdateBindingsTest, BackgroundVersionsAreReadAsText) {
    Publish("game2", 7, {{"game2/a.bin", "a"}});
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The version is the Lua number 7, while the server path needs the text "7". The probe address
    // checked below shows that the conversion adds no decimal part.
    lua.Run(R"(
        done = nil
        AppBackgroundDownload.Instance.OnBGDComplete = function(name) done = name end
        AppUpdateAndDownloader.Instance:BGDDownloadSonApp({"game2"}, {7}, 2, "", "")
    )");
    // The app is already named before the engine has run a step, so queueing takes effect within
    // the call.
    EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getNowDownloadingApp()"), "game2");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("done") == "game2"; }));
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/7/game2.txt")));
    // "3x" starts with a number, so it shows that the whole text must be a version and not just
    // its beginning. Such a request is logged and nothing is queued.
    for (const char* version : {"x", "3x"}) {
        SCOPED_TRACE(version);
        log.Clear();
        // The quotes around the version make it a Lua string, unlike the number passed above.
        lua.Run(std::string(R"(AppUpdateAndDownloader.Instance:BGDDownloadSonApp({"game3"}, {")") + version +
                R"("}, 2, "", ""))");
        EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getNowDownloadingApp()"), "");
        EXPECT_TRUE(log.Contains("not a version"));
    }
}

TEST_F(UpdateBindingsTest, ScriptsBuildTheRecordsAndQueueWithThem) {
    Publish("game2", 7, {{"game2/a.bin", "a"}});
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The records are built in Lua and read back through the fields of another record, where the
    // entry must still compare equal to the one put in. A ConfigUrls made from an address alone
    // gets "/" as its slash.
    lua.Run("base = AppUpdateAndDownloader.ConfigUrls('" + cdn.Url("") + "', '/', 'k=1')\n" + R"(
        local sets = AppUpdateAndDownloader.RemoteConfig()
        sets.urls = {base}
        sets.test_urls = {base, AppUpdateAndDownloader.ConfigUrls('http://a.invalid/')}
        urlsOk = sets.urls[1] == base and #sets.test_urls == 2 and sets.test_urls[2].slash == "/"
        local request = AppUpdateAndDownloader.SubAppConfig("game2", 7)
        local b = AppBackgroundDownload.Instance
        b:SetConfigUrl(sets.urls)
        b.OnBGDComplete = function(name) done = name end
        b:BGDDownloadSonApp({request}, 2, "", "")
        queued = b:getDownloadSubappList()
    )");
    EXPECT_EQ(lua.Eval("urlsOk"), "true");
    // The list was taken right after queueing, and its entries stay readable through the script's
    // own variable.
    EXPECT_EQ(lua.Eval("queued[1]._ProjectName .. ':' .. queued[1]._Version"), "game2:7");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.IsInited() and AppBackgroundDownload.IsInited()"), "true");
    // Nothing in this script has asked for DownloadSingleFiles.Instance, so that singleton does
    // not exist yet.
    EXPECT_EQ(lua.Eval("DownloadSingleFiles.IsInited()"), "false");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("done") == "game2"; }));
    // The suffix k=1 comes from the record given to SetConfigUrl, so the background download used
    // the script's base.
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/7/game2.txt") + "?k=1"));
    // Once the queue has run empty the list reads as nil, not as an empty table, so scripts must
    // test for nil before they index it.
    EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getDownloadSubappList()"), "nil");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.SubAppConfig()._Version"), "0");
}

TEST_F(UpdateBindingsTest, ScriptsQueueSingleFilesAndGetTheirJobsBack) {
    cdn.WriteFile("a.txt", "first");
    cdn.WriteFile("b.txt", "second");
    const std::string a = (DataFolder() / "dl/a.txt").string(), b = (DataFolder() / "dl/b.txt").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The group callback must receive the very jobs the script made, in the order they were
    // queued. The nil in third place leaves that callback out, and the progress function follows
    // it.
    lua.Run("a = DownloadSingleFiles.Asset('" + cdn.Url("a.txt") + "', '" + a + "')\n" +
            "b = DownloadSingleFiles.Asset('" + cdn.Url("b.txt") + "', '" + b + "')\n" + R"(
        fractions = {}
        local q = DownloadSingleFiles.Instance
        q:LoadGroup({a, b}, function(group) same = group[1] == a and group[2] == b end, nil,
                    function(group, f) fractions[#fractions + 1] = f end)
    )");
    EXPECT_EQ(lua.Eval("DownloadSingleFiles.Instance.maxLoadingCount"), "10");
    EXPECT_EQ(lua.Eval("b.LocalFile"), b);
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("same") == "true"; }));
    // Two files give two progress reports, and the second one carries the fraction 1.
    EXPECT_EQ(lua.Eval("#fractions .. ':' .. fractions[2]"), "2:1");
    EXPECT_EQ(ReadFile(a), "first");
    EXPECT_EQ(ReadFile(b), "second");
}

TEST_F(UpdateBindingsTest, AJobQueuedAloneReportsThroughItsOwnSlots) {
    cdn.WriteFile("a.txt", "first");
    const std::string a = (DataFolder() / "dl/a.txt").string(), b = (DataFolder() / "dl/b.txt").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
    // One address exists and the other does not, so both slots are exercised. Each job is queued
    // by itself and must report through the functions set on it beforehand, without a group
    // callback.
    lua.Run("a = DownloadSingleFiles.Asset('" + cdn.Url("a.txt") + "', '" + a + "')\n" +
            "b = DownloadSingleFiles.Asset('" + cdn.Url("missing.txt") + "', '" + b + "')\n" + R"(
        a.onComplete = function(job) got = job == a end
        b.onError = function() failed = true end
        DownloadSingleFiles.Instance:LoadAsset(a)
        DownloadSingleFiles.Instance:LoadAsset(b)
    )");
    // The two jobs may end in either order, so the wait is for both flags.
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("got") == "true" && lua.Eval("failed") == "true"; }));
    EXPECT_EQ(ReadFile(a), "first");
    EXPECT_FALSE(std::filesystem::exists(b));
}

TEST_F(UpdateBindingsTest, ScriptsHearNoUpdateSingleFilesAndBackgroundFailuresThroughTheirSlots) {
    // Server and local copy hold the same version 5, which leads the check to OnNoUpdate.
    const Files v5 = {{"mainapp/ui.shell3d", "ui v5"}};
    Publish("mainapp", 5, v5);
    Install("mainapp", v5);
    cdn.WriteFile("android/test/5/extra/cover.png", "cover");
    const std::string cover = (DataFolder() / "cover.png").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The slots write into one shared list, so its length and order show that each step was heard
    // once and that no completion slipped in between.
    lua.Run("cover = '" + cover + "'\n" + R"(
        heard = {}
        local u = AppUpdateAndDownloader.Instance
        u.OnNoUpdate = function() heard[#heard + 1] = "noupdate" end
        u.OnComplete = function(name) heard[#heard + 1] = "complete:" .. name end
        u:UpdateGame("mainapp")
    )");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("#heard") == "1"; }));
    EXPECT_EQ(lua.Eval("heard[1]"), "noupdate");
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/5/mainapp.zip.txt")))
        << "a version left out is the wrapped version";

    // Globals such as cover and heard last from one Run to the next, but the local u does not, so
    // the instance is fetched again. The file is found under version 5 only because the check
    // above moved the updater there; a fresh one stands at version 1.
    lua.Run(R"(
        AppUpdateAndDownloader.Instance:DownloadAFile("mainapp", "extra/cover.png", cover, nil,
            function() heard[#heard + 1] = "file" end, function() heard[#heard + 1] = "file failed" end)
    )");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("#heard") == "2"; }));
    EXPECT_EQ(lua.Eval("heard[2]"), "file");
    EXPECT_EQ(ReadFile(cover), "cover");

    // Nothing is published for game7, and updates are switched off as well. The point is that the
    // failure reaches the script's slot with the app's name.
    shell::AppConst::UpdateMode = false;
    lua.Run(R"(
        local b = AppBackgroundDownload.Instance
        b.OnBGDFail = function(name) heard[#heard + 1] = "bgd fail:" .. name end
        b:BGDDownloadSonApp({AppUpdateAndDownloader.SubAppConfig("game7", 2)}, 2, "", "")
    )");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("#heard") == "3"; }));
    EXPECT_EQ(lua.Eval("heard[3]"), "bgd fail:game7");
}

TEST_F(UpdateBindingsTest, ScriptsSeeTheDeclaredFieldsAndConstants) {
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The fields are written in one spelling and read in the other: webUrl as WebUrl, and
    // LocalFile as localFile. Both spellings must reach the same value. For
    // allowMultiThreadDownload it is enough that the script may assign it.
    lua.Run(R"(
        job = DownloadSingleFiles.Asset('http://a.invalid/x', 'x.bin')
        job.webUrl = 'http://b.invalid/y'
        job.LocalFile = 'y.bin'
        AppUpdateAndDownloader.Instance.allowMultiThreadDownload = true
    )");
    const std::pair<const char*, const char*> cases[] = {
        {"job.WebUrl", "http://b.invalid/y"},
        {"job.localFile", "y.bin"},
        {"AppUpdateAndDownloader.MAINAPP", "mainapp"},
        {"AppBackgroundDownload.MAINAPP", "mainapp"},
        {"AppUpdateAndDownloader.Instance.CurrentVersion", "1"},
        {"DownloadSingleFiles.Instance.debug", "true"},
    };
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(lua.Eval(expression), value) << expression;
}

TEST_F(UpdateBindingsTest, AJobKeepsItsOwnSlotsWhenStoppedOrEndedAndReportsWhenQueuedAgain) {
    cdn.WriteFile("a.txt", "first");
    const std::string a = (DataFolder() / "dl/a.txt").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
    // The job starts with an address that does not exist, and its own error handler gives it a
    // good one and queues it again from inside the callback. The completion slot is set just once,
    // before the first attempt, so hearing it later proves that StopLoadAsset left the slots
    // alone.
    lua.Run("good = '" + cdn.Url("a.txt") + "'\n" + "a = DownloadSingleFiles.Asset('" +
            cdn.Url("missing.txt") + "', '" + a + "')\n" + R"(
        errors, completions = 0, 0
        a.onComplete = function(job) completions = completions + 1 end
        a.onError = function()
            -- a failed job holds its slot until stopped: stop it and try another address
            errors = errors + 1
            DownloadSingleFiles.Instance:StopLoadAsset(a)
            a.WebUrl = good
            DownloadSingleFiles.Instance:LoadAsset(a)
        end
        DownloadSingleFiles.Instance:LoadAsset(a)
    )");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("completions") == "1"; }));
    // One failure must be reported once; a second report would stop and queue the job again.
    EXPECT_EQ(lua.Eval("errors"), "1");
    EXPECT_EQ(ReadFile(a), "first");
    // The finished job goes back in with no slot set anew and no stop before it: unlike a failed
    // job, an ended one can be queued directly.
    lua.Run("DownloadSingleFiles.Instance:LoadAsset(a)");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("completions") == "2"; })) << "an ended job reports again";
    EXPECT_EQ(lua.Eval("errors"), "1");
}

} // namespace
} // namespace shelltest
