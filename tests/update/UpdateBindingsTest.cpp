// The update classes from Lua: a script installs a sub-app through its callbacks, reads the base that
// answered, queues a background download with a version given as a number, and clears its slots.
#include "update/bindings/UpdateBindings.h"

#include "tests/support/LuaTestState.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/AppBackgroundDownload.h"

namespace shelltest {
namespace {

using UpdateBindingsTest = UpdateFlowTest;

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
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("#events") == "1"; }));
    EXPECT_EQ(lua.Eval("events[1]"), "complete:game1");
    EXPECT_EQ(lua.Eval("last"), "1");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance.CurrentUrl"), cdn.Url(""));
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance:IsAppIsInstalled('game1')"), "true");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.Instance:GetResRootPath(3)"), "android/test/3/");
    lua.Run("AppUpdateAndDownloader.Instance.OnComplete = nil");
    EXPECT_FALSE(updater->OnComplete);
}

TEST_F(UpdateBindingsTest, BackgroundVersionsAreReadAsText) {
    Publish("game2", 7, {{"game2/a.bin", "a"}});
    LuaTestState lua(&shell::OpenUpdateBindings);
    lua.Run(R"(
        done = nil
        AppBackgroundDownload.Instance.OnBGDComplete = function(name) done = name end
        AppUpdateAndDownloader.Instance:BGDDownloadSonApp({"game2"}, {7}, 2, "", "")
    )");
    EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getNowDownloadingApp()"), "game2");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("done") == "game2"; }));
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/7/game2.txt")));
    for (const char* version : {"x", "3x"}) {
        SCOPED_TRACE(version);
        log.Clear();
        lua.Run(std::string(R"(AppUpdateAndDownloader.Instance:BGDDownloadSonApp({"game3"}, {")") + version +
                R"("}, 2, "", ""))");
        EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getNowDownloadingApp()"), "");
        EXPECT_TRUE(log.Contains("not a version"));
    }
}

TEST_F(UpdateBindingsTest, ScriptsBuildTheRecordsAndQueueWithThem) {
    Publish("game2", 7, {{"game2/a.bin", "a"}});
    LuaTestState lua(&shell::OpenUpdateBindings);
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
    EXPECT_EQ(lua.Eval("queued[1]._ProjectName .. ':' .. queued[1]._Version"), "game2:7");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.IsInited() and AppBackgroundDownload.IsInited()"), "true");
    EXPECT_EQ(lua.Eval("DownloadSingleFiles.IsInited()"), "false");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("done") == "game2"; }));
    EXPECT_TRUE(log.Contains("CheckURL:" + cdn.Url("android/test/7/game2.txt") + "?k=1"));
    EXPECT_EQ(lua.Eval("AppBackgroundDownload.Instance:getDownloadSubappList()"), "nil");
    EXPECT_EQ(lua.Eval("AppUpdateAndDownloader.SubAppConfig()._Version"), "0");
}

TEST_F(UpdateBindingsTest, ScriptsQueueSingleFilesAndGetTheirJobsBack) {
    cdn.WriteFile("a.txt", "first");
    cdn.WriteFile("b.txt", "second");
    const std::string a = (DataFolder() / "dl/a.txt").string(), b = (DataFolder() / "dl/b.txt").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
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
    EXPECT_EQ(lua.Eval("#fractions .. ':' .. fractions[2]"), "2:1");
    EXPECT_EQ(ReadFile(a), "first");
    EXPECT_EQ(ReadFile(b), "second");
}

TEST_F(UpdateBindingsTest, AJobQueuedAloneReportsThroughItsOwnSlots) {
    cdn.WriteFile("a.txt", "first");
    const std::string a = (DataFolder() / "dl/a.txt").string(), b = (DataFolder() / "dl/b.txt").string();
    LuaTestState lua(&shell::OpenUpdateBindings);
    lua.Run("a = DownloadSingleFiles.Asset('" + cdn.Url("a.txt") + "', '" + a + "')\n" +
            "b = DownloadSingleFiles.Asset('" + cdn.Url("missing.txt") + "', '" + b + "')\n" + R"(
        a.onComplete = function(job) got = job == a end
        b.onError = function() failed = true end
        DownloadSingleFiles.Instance:LoadAsset(a)
        DownloadSingleFiles.Instance:LoadAsset(b)
    )");
    ASSERT_TRUE(RunUntil([&] { return lua.Eval("got") == "true" && lua.Eval("failed") == "true"; }));
    EXPECT_EQ(ReadFile(a), "first");
    EXPECT_FALSE(std::filesystem::exists(b));
}

} // namespace
} // namespace shelltest
