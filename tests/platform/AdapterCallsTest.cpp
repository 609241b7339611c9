// Every adapter operation against the device simulator in a real JVM: the native method name and
// the JNI descriptor it is looked up with (a table written from the native SDK's contract), and that
// the call reaches that Java method of the right class.
#include "engine/io/WallClock.h"
#include "platform/AndroidHelper.h"
#include "platform/OrbAdsShellAdapter.h"
#include "platform/OrbAnalyticsAdapter.h"
#include "platform/OrbInternalAdapter.h"
#include "platform/OrbMoreGamesAdapter.h"
#include "platform/OrbPermissionAdapter.h"
#include "tests/platform/SimulatedDevice.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

namespace {

using namespace shell;

// Runs adapter operations through the Java side of a simulated device and checks what arrives
// there. Table pairs an expected class, method and descriptor with a callable, and the first test
// starts the device once and walks those rows, comparing the spy's record and the device's log
// with the row. The other tests restart the device with a JSON configuration that sets its answers
// or failures, then check argument values, return values and files written. StartDevice has to
// succeed before an adapter is called, which is why the tests assert it first. FixedLocalTime pins
// the clock and time zone where a file name depends on them.
struct AdapterCall {
    const char* className;
    const char* method;
    const char* descriptor;
    std::function<void()> call;
};

// This accessor and the three below ask getInstance again at each use and keep no reference of
// their own, so a table row works with whatever instance exists when its callable runs, not when
// the table was built.
OrbInternalAdapter& In() {
    return *OrbInternalAdapter::getInstance();
}
OrbAdsShellAdapter& Ads() {
    return *OrbAdsShellAdapter::getInstance();
}
OrbAnalyticsAdapter& An() {
    return *OrbAnalyticsAdapter::getInstance();
}
OrbMoreGamesAdapter& Mg() {
    return *OrbMoreGamesAdapter::getInstance();
}

std::vector<AdapterCall> Table() {
    const char* in = AndroidHelper::_internalPkgName;
    const char* ads = AndroidHelper::_adsManagerPkgName;
    const char* an = AndroidHelper::_analyticsManagerPkgName;
    const char* mg = AndroidHelper::_moregameMangerPkgName;
    const char* pm = AndroidHelper::_permissionMangerPkgName;
    return {
        {in, "setGameObjectName", "(Ljava/lang/String;)V", [] { In().setGameObjName("[PluginManager]"); }},
        {in, "doNewsBlast", "()V", [] { In().doNewsBlast(); }},
        {in, "rateUs", "()V", [] { In().rateUs(); }},
        {in, "rateUsInApp", "()V", [] { In().rateUsInApp(); }},
        {in, "dissmissRateUs", "()V", [] { In().dissmissRateUs(); }},
        {in, "isRate", "()Z", [] { In().isRated(); }},
        {in, "openUrl", "(Ljava/lang/String;)V", [] { In().openUrl("https://example.org"); }},
        {in, "refreshDCIM", "(Ljava/lang/String;)V", [] { In().refreshDCIM("/sd/a.png"); }},
        {in, "getSdCardPath", "()Ljava/lang/String;", [] { In().getSdcardPath(); }},
        {in, "popAlertDialog", "(Ljava/lang/String;)V", [] { In().popAlertDialog("hello"); }},
        {in, "sendMailByIntent", "(Ljava/lang/String;Ljava/lang/String;)V", [] { In().sendEmail("s", "m"); }},
        {in, "sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [] { In().sendEmailAndFilePic("s", "m", "/p.png"); }},
        {in, "showMoreGame", "()V", [] { In().showMoreGames(); }},
        {in, "makeToast", "(Ljava/lang/String;)V", [] { In().makeToast("t"); }},
        {in, "checkNetworkAvailable", "()Z", [] { In().checkNetworkAvailable(); }},
        {in, "isTablet", "()Z", [] { In().isTablet(); }},
        {in, "densityScale", "()F", [] { In().densityScale(); }},
        {in, "listAssetFiles", "(Ljava/lang/String;)I", [] { In().listAssetFiles("lua"); }},
        {in, "endSession", "()V", [] { In().endSession(); }},
        {in, "showNetworkAlertDlg", "()V", [] { In().showNetworkAlert(); }},
        {in, "showLoadingView", "()V", [] { In().showLoadingView(); }},
        {in, "closeLoadingView", "()V", [] { In().removeLoadingView(); }},
        {in, "userDataSync", "()V", [] { In().dataSync(); }},
        {in, "dataManualRestore", "(Ljava/lang/String;)V", [] { In().dataSyncByUserid("u1"); }},
        {in, "isAccountLoggedin", "()Z", [] { In().isAccountAvailable(); }},
        {in, "getUserData", "()Ljava/lang/String;", [] { In().getUserData(); }},
        {in, "getUserId", "()Ljava/lang/String;", [] { In().getUserID(); }},
        {in, "updateUserData", "(Ljava/lang/String;)V", [] { In().updateUserData("{}"); }},
        {in, "goAddAccountSetting", "()V", [] { In().goAddAccount(); }},
        {in, "goNetworkSetting", "()V", [] { In().goNetworkSetting(); }},
        {in, "openUrlInAPP", "(Ljava/lang/String;)V", [] { In().openUrlInApp("https://example.org"); }},
        {in, "getFreeSpace", "()I", [] { In().getFreeSpace(); }},
        {in, "isDebug", "()Z", [] { In().isDebug(); }},
        {in, "enableNotification", "()V", [] { In().enableNotification(); }},
        {in, "disableNotificaton", "()V", [] { In().disableNotification(); }},
        {in, "getUserNotificationStatus", "()Z", [] { In().getUserNotificationStatus(); }},
        {in, "goNotificationSetting", "()V", [] { In().goNotificationSetting(); }},
        {in, "isSystemNotificationAvailable", "()Z", [] { In().isSysNotificationEnable(); }},
        {in, "checkAppVersion", "()V", [] { In().checkAppVersion(); }},
        {in, "go2MarketDetail", "()V", [] { In().goAppStore(); }},
        {in, "recordShellException", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [] { In().recordShellException("E", "m", "st"); }},
        {in, "selectImageFromAlbum", "()V", [] { In().pickImageFromAlbum(); }},
        {in, "getMainAppDynamicUrls", "()Ljava/lang/String;", [] { In().getMainAppUrls(); }},
        {in, "isCN", "()Z", [] { In().isCN(); }},
        {in, "inAppMsgTriggerEvent", "(Ljava/lang/String;)V", [] { In().messageTriggerEvent("e"); }},
        {in, "getCommonKeyValue", "()Ljava/lang/String;", [] { In().getCommonValue(); }},
        {in, "getCommonKeyValueByIndex", "(I)Ljava/lang/String;", [] { In().getCommonValueByIndex(1); }},
        {in, "getCountryCode", "()Ljava/lang/String;", [] { In().getCountryCode(); }},
        {in, "startToCheckMicrophone", "()V", [] { In().startToCheckMicrophone(); }},
        {in, "stopCheckingMicrophone", "()V", [] { In().stopCheckingMicrophone(); }},
        {in, "getAppIconPath", "()Ljava/lang/String;", [] { In().getAppIconPath(); }},
        {in, "getAppName", "()Ljava/lang/String;", [] { In().getAppName(); }},
        {in, "getAppStoreCode", "()I", [] { In().getAppStoreCode(); }},
        {in, "getAppStoreName", "()Ljava/lang/String;", [] { In().getAppStoreName(); }},
        {in, "getPrivacyUrl", "()Ljava/lang/String;", [] { In().getPrivacyUrl(); }},
        {in, "getTermOfUseUrl", "()Ljava/lang/String;", [] { In().getTermOfUseUrl(); }},
        {in, "getContactUsUrl", "()Ljava/lang/String;", [] { In().getContactUsUrl(); }},
        {ads, "showAd", "(I)Z", [] { Ads().showAd(2722); }},
        {ads, "showAdWithInfo", "(ILjava/util/HashMap;)Z",
         [] {
             // The map argument has to arrive as a java.util.HashMap, as the descriptor of this
             // row says; one entry is enough to make the adapter build it.
             Ads().showAdWithInfo(2724, {{"k", "v"}});
         }},
        {ads, "removeAd", "(I)V", [] { Ads().removeAd(2720); }},
        {ads, "setBannerPosition", "(II)V", [] { Ads().setPosition(2720, 167); }},
        {ads, "setGameObjName", "(Ljava/lang/String;)V", [] { Ads().setGameObjName("[PluginManager]"); }},
        {ads, "recoveryAds", "()V", [] { Ads().StartAdsRequests(); }},
        {ads, "interruptAds", "()V", [] { Ads().StopAdsRequests(); }},
        {ads, "notifyToPreloadAds", "()V", [] { Ads().NotifyToPreloadAds(); }},
        {ads, "isBannerShowing", "()Z", [] { Ads().IsBannerShowing(); }},
        {an, "startSession", "(I)V", [] { An().startSession(5); }},
        {an, "startAllSessions", "()V", [] { An().startAllSession(); }},
        {an, "endSession", "()V", [] { An().endSession(); }},
        {an, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;)V", [] { An().sendEvent("a", "l"); }},
        {an, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
         [] { An().sendEvent("c", "a", "l", int64_t(1) << 40); }},
        {an, "sendEventByMap", "(Ljava/lang/String;Ljava/util/HashMap;)V",
         [] { An().sendEventByMap("e", {}); }},
        {an, "sendScreenEvent", "(Ljava/lang/String;)V", [] { An().sendScreen("home"); }},
        {an, "setSubAppName", "(Ljava/lang/String;)V", [] { An().sendSubAppName("sub"); }},
        {an, "setDebugMode", "(Z)V", [] { An().setDebugMode(true); }},
        {an, "getDebugMode", "()Z", [] { An().getDebugMode(); }},
        {an, "setGameObjName", "(Ljava/lang/String;)V", [] { An().setGameObjName("x"); }},
        {an, "setUserProperties", "(Ljava/lang/String;Ljava/lang/String;)V",
         [] { An().setUserProperty("p", "n"); }},
        {mg, "setGameObjName", "(Ljava/lang/String;)V", [] { Mg().setGameObjectName("[MoreGameButton]"); }},
        {mg, "getIconsPathForShlel3D", "()Ljava/lang/String;", [] { Mg().getIconsPath(); }},
        {mg, "getButtonImagePath", "()Ljava/lang/String;", [] { Mg().getButtonImagePath(); }},
        {mg, "getDefaultAppIconPath", "()Ljava/lang/String;", [] { Mg().getDefaultAppIconPath(); }},
        {mg, "getFirstAppIconPath", "()Ljava/lang/String;", [] { Mg().getFirstAppIconPath(); }},
        {mg, "getSmallButtonImagePath", "()Ljava/lang/String;", [] { Mg().getSmallButtonImagePath(); }},
        {mg, "init", "()V", [] { Mg().refresh(); }},
        {mg, "show", "(I)V", [] { Mg().show(1); }},
        {mg, "clickedMoreGameButton", "(I)V", [] { Mg().clickedMoreGameButton(2); }},
        {mg, "moreGameIconChanged", "(I)V", [] { Mg().moreGameIconChanged(2); }},
        {pm, "setGameObjectName", "(Ljava/lang/String;)V",
         [] { OrbPermissionAdapter::getInstance()->setGameObjectName("[PluginManager]"); }},
        {pm, "requestRuntimePermissionsForShell3D", "(IJ)V",
         [] { OrbPermissionAdapter::getInstance()->requestRuntimePermissions(100, 8388608); }},
    };
}

class AdapterCalls : public shelltest::SimulatedDeviceTest {};

// A row passes when its callable makes exactly one Java call and both witnesses agree on it: the
// spy gives class, method and descriptor, the device log gives class and method. An adapter that
// made a second call, or a different overload, would fail its row.
TEST_F(AdapterCalls, EveryOperationCallsItsJavaMethodWithItsDescriptor) {
    ASSERT_TRUE(StartDevice({{"network", "wifi"}}));
    for (const AdapterCall& row : Table()) {
        // Names the row in failure messages, since the assertions below are shared by the whole
        // table.
        SCOPED_TRACE(std::string(row.className) + "." + row.method);
        // The device stays up for the whole table, so the spy's record is emptied here; otherwise
        // the count of one below would include the calls of earlier rows.
        spy->calls.clear();
        // The log keeps growing across rows, so its length before the call is the index of the
        // first line this call adds. With 12 lines before the call, the line to check is
        // lines[12].
        size_t logged = LogLines().size();
        ASSERT_NO_THROW(row.call());
        // Has to be an assertion that ends the test, because calls[0] is read next and would be
        // out of range if nothing had been called.
        ASSERT_EQ(spy->calls.size(), 1u);
        EXPECT_EQ(spy->calls[0].className, row.className);
        EXPECT_EQ(spy->calls[0].method, row.method);
        EXPECT_EQ(spy->calls[0].descriptor, row.descriptor);
        std::vector<nlohmann::json> lines = LogLines();
        // Guards the index below in the same way: without a new line, lines[logged] would lie past
        // the end.
        ASSERT_GT(lines.size(), logged);
        EXPECT_EQ(lines[logged]["class"], row.className);
        EXPECT_EQ(lines[logged]["method"], row.method);
    }
}

// Checks values, where the table test checks signatures. The shifted number is 2 to the power 40,
// or 1099511627776, which does not fit in 32 bits, so a narrowing anywhere on the way would change
// it. The non-ASCII label checks the string conversion, and the pairs of different numbers would
// expose swapped arguments.
TEST_F(AdapterCalls, ArgumentsArriveInOrderWithTheirValues) {
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    An().sendEvent("category", "action", "标签", int64_t(1) << 40);
    OrbPermissionAdapter::getInstance()->requestRuntimePermissions(100, 8388608);
    Ads().setPosition(2720, 167);
    std::vector<nlohmann::json> lines;
    // Log lines without a method key are not calls; leaving them out makes the indexes 0 to 2
    // match the three calls above in the order they were made.
    for (const nlohmann::json& line : LogLines())
        if (line.contains("method"))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["args"], nlohmann::json::parse(R"(["category","action","标签",1099511627776])"));
    EXPECT_EQ(lines[1]["args"], nlohmann::json::parse("[100, 8388608]"));
    EXPECT_EQ(lines[2]["args"], nlohmann::json::parse("[2720, 167]"));
}

TEST_F(AdapterCalls, BannerSizeIsTwoCallsAndUserDataUpdateReportsTrue) {
    // One configuration serves two checks: the banner block gives the size, and the throw block
    // makes the Java method updateUserData fail with the given text. The banner size is read first
    // because the exact call list below must not yet contain the update.
    ASSERT_TRUE(StartDevice({{"ads", {{"banner", {{"width", 1080}, {"height", 150}}}}},
                             {"throw", {{"updateUserData", "disk full"}}}}));
    // Hidden banner: the native side still answers its size.
    EXPECT_EQ(Ads().getBannerSize(2720), (std::pair<float, float>{1080.0f, 150.0f}));
    // Width is asked for before height, and nothing else is called for the size.
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"AdsManager.getAdBannerWidth", "AdsManager.getAdBannerHeight"}));
    // The native failure propagates; a quiet native side makes the adapter report true.
    EXPECT_THROW(In().updateUserData("{}"), NativeError);
    // Restarting with an empty configuration removes the failure. The Java method returns void, as
    // its descriptor in the table shows, so the true below is produced by the adapter when no
    // exception comes back.
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    EXPECT_TRUE(In().updateUserData("{}"));
}

// The icon list crosses as one comma-separated string, so empty entries leave adjacent or trailing
// commas. Splitting a,,b, must give two paths, not four. With no icons configured the result is
// nullopt, which callers can tell apart from a list.
TEST_F(AdapterCalls, IconPathsDropEmptyPieces) {
    ASSERT_TRUE(StartDevice({{"more_games", {{"icons", {"a", "", "b", ""}}}}})); // "a,,b,"
    EXPECT_EQ(Mg().getIconsPath(), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    EXPECT_EQ(Mg().getIconsPath(), std::nullopt);
}

TEST_F(AdapterCalls, SaveImageToAlbumWritesUnderTheStoragePathAndRefreshesTheAlbum) {
    std::string sdcard = temp / "sdcard";
    ASSERT_TRUE(StartDevice({{"sdcard_path", sdcard}}));
    // The two images differ in length, 3 and 2 bytes, so the file size shows which of them a file
    // holds.
    std::vector<uint8_t> first{1, 2, 3}, second{9, 9};
    std::optional<std::string> a = In().saveImageToAlbum("Pictures/Shell", &first);
    // Both saves may fall in the same second and share a file name. The checks below look at the
    // second file, which holds 2 bytes in either case.
    std::optional<std::string> b = In().saveImageToAlbum("Pictures/Shell", &second);
    // Both results must hold a path before the second one is dereferenced.
    ASSERT_TRUE(a && b);
    std::filesystem::path path(*b);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(sdcard) / "Pictures/Shell");
    EXPECT_EQ(path.extension(), ".png");
    // Four digits for the year and two each for month, day, hour, minute and second make 14.
    EXPECT_EQ(path.stem().string().size(), 14u); // yyyyMMddHHmmss
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
    std::vector<nlohmann::json> lines = LogLines();
    // The refresh is the last line of the log and carries the very path that was returned, so the
    // album is told about the finished file.
    EXPECT_EQ(lines.back()["method"], "refreshDCIM");
    EXPECT_EQ(lines.back()["args"][0], *b);
    // Missing data or storage path: nothing written, nothing refreshed.
    EXPECT_EQ(In().saveImageToAlbum("Pictures", nullptr), std::nullopt);
    // This device has no sdcard_path. The save gets as far as asking for the path and stops; the
    // exact list below holds that one question and no refreshDCIM.
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    EXPECT_EQ(In().saveImageToAlbum("Pictures", &first), std::nullopt);
    EXPECT_EQ(CallNames(), std::vector<std::string>{"InternalInterfaceManager.getSdCardPath"});
}

// Local time fixed at 2026-03-04 17:06:07 in UTC for one test.
class FixedLocalTime {
public:
    // Takes over two pieces of process-wide state, the TZ variable and the engine's wall clock,
    // and the destructor gives both back.
    FixedLocalTime() {
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may no longer be valid once the variable is changed. A null pointer leaves m_tz empty.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz;
        setenv("TZ", "UTC0", 1);
        // The C library keeps its own copy of the zone; tzset makes it read the new TZ value.
        tzset();
        // The clock takes milliseconds since the epoch: 1772643967 seconds is 17:06:07 on 4 March
        // 2026 in UTC.
        engine::WallClock::Set(1772643967000);
    }
    // Runs also when an assertion leaves the test early, so later tests get the real clock and
    // zone back. The final tzset is needed for the restored variable to take effect.
    ~FixedLocalTime() {
        engine::WallClock::UseSystemClock();
        // A TZ that was set to an empty string is still a value and is set again; one that was
        // absent is removed. The two mean different things to the C library.
        if (m_tz)
            setenv("TZ", m_tz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Holds the earlier TZ value, or nothing if the variable was not set.
    std::optional<std::string> m_tz;
};

TEST_F(AdapterCalls, AlbumFilesAreNamedByTheLocalSecondAndTheSameSecondReplaces) {
    // Has to be created before the saves, since the file name is made from the time at which they
    // run.
    FixedLocalTime time;
    std::string sdcard = temp / "sdcard";
    ASSERT_TRUE(StartDevice({{"sdcard_path", sdcard}}));
    std::vector<uint8_t> first{1, 2, 3}, second{9, 9};
    std::optional<std::string> a = In().saveImageToAlbum("DCIM", &first);
    std::optional<std::string> b = In().saveImageToAlbum("DCIM", &second);
    // The fixed time 2026-03-04 17:06:07 becomes 20260304170607. Comparing the optional itself
    // also fails if nothing was saved.
    EXPECT_EQ(a, sdcard + "/DCIM/20260304170607.png");
    // The clock does not move between the saves, so both get the same name and no counter or
    // suffix is added to keep them apart.
    EXPECT_EQ(b, a);
    EXPECT_EQ(std::filesystem::file_size(*b), 2u); // the second replaced the first
}

} // namespace
