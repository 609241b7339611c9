// The service façades: the fixed answers off a device (and on a device without its native SDK),
// and on the simulated device the same calls reaching the Java side with the profile's answers.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"
#include "tests/platform/SimulatedDevice.h"

namespace {

using namespace shell;

// Puts one list of queries to the façades twice without a native SDK and compares each result with
// a single table, then starts the simulated device and checks individual calls against its profile
// and its call log. Facades bundles the objects, Answers turns their replies into text and
// kOffDevice holds the text expected, so those two must list the same keys in the same order. The
// device tests read CallNames and LogLines by position, so a façade that makes an extra native
// call, or makes its calls in another order, shifts the entries they look at.
struct Facades {
    InternalSDKManagerScript internal;
    AdsManagerScript ads;
    AnalyticsSDKScript analytics;
    MoreGameManagerScript more;
    RateToolScript rate;
    ShareControllerScript share;
};

// Every query's off-device answer, as text.
std::vector<std::pair<std::string, std::string>> Answers(Facades& f) {
    // Booleans become words because std::to_string would print them as 0 and 1, which could not be
    // told from the integer answers in the table.
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto size = f.ads.GetBannerSize();
    // SaveImage gets a real buffer whose size matches the length passed with it, so its "nothing"
    // does not come from a null or empty image.
    std::vector<uint8_t> png{1};
    // A braced list is evaluated from left to right, so the queries run in the order written.
    // getIconsPath is reduced to whether it returned anything, and an empty optional from
    // SaveImage becomes "nothing".
    return {
        {"isTestMode", b(f.internal.isTestMode())},
        {"GetDebugMode", b(f.analytics.GetDebugMode())},
        {"getAppStoreName", f.internal.getAppStoreName()},
        {"GetBannerSize", std::to_string(size.first) + "," + std::to_string(size.second)},
        {"ShowAd", b(f.ads.ShowAd(2722))},
        {"ShowAdWithInfo", b(f.ads.ShowAdWithInfo(2724, {}))},
        {"IsBannerShowing", b(f.ads.IsBannerShowing())},
        {"CanShowAdOnResume", b(f.ads.CanShowAdOnResume())},
        {"checkNetworkAvailable", b(f.internal.checkNetworkAvailable())},
        {"isTablet", b(f.internal.isTablet())},
        {"getSDCardPath", f.internal.getSDCardPath()},
        {"getUserData", f.internal.getUserData()},
        {"setUserData", b(f.internal.setUserData("{}"))},
        {"isAccountAvailable", b(f.internal.isAccountAvailable())},
        {"getFreeSpaceSize", std::to_string(f.internal.getFreeSpaceSize())},
        {"densityScale", std::to_string(f.internal.densityScale())},
        {"listAssetFiles", std::to_string(f.internal.listAssetFiles("x"))},
        {"isInCN", b(f.internal.isInCN())},
        {"getAppStoreCode", std::to_string(f.internal.getAppStoreCode())},
        {"getMainAppUrls", f.internal.getMainAppUrls()},
        {"goToAppStore", b(f.internal.goToAppStore())},
        {"isSysNotificationEnabled", b(f.internal.isSysNotificationEnabled())},
        {"IsSignedIn", std::to_string(f.internal.IsSignedIn())},
        {"HasInstalledApp", b(f.internal.HasInstalledApp("x"))},
        {"HasRated", b(f.rate.HasRated())},
        {"getIconsPath", f.more.getIconsPath() ? "list" : "nothing"},
        {"getButtonImagePath", f.more.getButtonImagePath()},
        {"SaveImage", f.share.SaveImage("Pictures", &png, 1).value_or("nothing")},
    };
}

// The vectors are compared pair by pair, so a query added to Answers needs its row at the same
// place here. Floating-point answers carry the six decimals of std::to_string, so a zero scale is
// "0.000000" while an integer zero is "0". Not every default is zero or false: IsSignedIn answers
// -1, and CanShowAdOnResume answers true.
const std::vector<std::pair<std::string, std::string>> kOffDevice = {
    {"isTestMode", "true"},
    {"GetDebugMode", "true"},
    {"getAppStoreName", "AppStore"},
    {"GetBannerSize", "0.000000,0.000000"},
    {"ShowAd", "false"},
    {"ShowAdWithInfo", "false"},
    {"IsBannerShowing", "false"},
    {"CanShowAdOnResume", "true"},
    {"checkNetworkAvailable", "false"},
    {"isTablet", "false"},
    {"getSDCardPath", ""},
    {"getUserData", ""},
    {"setUserData", "false"},
    {"isAccountAvailable", "false"},
    {"getFreeSpaceSize", "0"},
    {"densityScale", "0.000000"},
    {"listAssetFiles", "0"},
    {"isInCN", "false"},
    {"getAppStoreCode", "0"},
    {"getMainAppUrls", ""},
    {"goToAppStore", "false"},
    {"isSysNotificationEnabled", "false"},
    {"IsSignedIn", "-1"},
    {"HasInstalledApp", "false"},
    {"HasRated", "false"},
    {"getIconsPath", "nothing"},
    {"getButtonImagePath", ""},
    {"SaveImage", "nothing"},
};

class FacadeTest : public shelltest::SimulatedDeviceTest {};

TEST_F(FacadeTest, OffADeviceEveryQueryAnswersItsDefault) {
    Facades f;
    EXPECT_EQ(Answers(f), kOffDevice);
}

TEST_F(FacadeTest, AnAndroidWithoutItsNativeSdkAnswersTheDefaultsToo) {
    // Only the platform changes; StartDevice is not called. The same table must still hold, so a
    // façade may not rely on the platform alone to decide that the Java side can be reached.
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    Facades f;
    EXPECT_EQ(Answers(f), kOffDevice);
}

TEST_F(FacadeTest, OnTheSimulatedDeviceTheAnswersComeFromTheProfile) {
    ASSERT_TRUE(
        StartDevice({{"test_mode", false},
                     {"store_name", "gp"},
                     {"mainland_china", true},
                     {"store_code", 7},
                     {"remote_urls", {{"urls", nlohmann::json::array()}}},
                     {"ads", {{"interstitial", {{"available", true}}}, {"banner", {{"height", 150}}}}}}));
    Facades f;
    EXPECT_FALSE(f.internal.isTestMode());
    EXPECT_EQ(f.internal.getAppStoreName(), "gp");
    EXPECT_TRUE(f.internal.isInCN());
    EXPECT_EQ(f.internal.getAppStoreCode(), 7);
    // Comparing parsed JSON keeps the spacing of the returned text out of the test. The expected
    // value is an object, not an array, because nlohmann::json reads a list of pairs that begin
    // with a string as keys and values.
    EXPECT_EQ(nlohmann::json::parse(f.internal.getMainAppUrls()),
              nlohmann::json({{"urls", nlohmann::json::array()}}));
    // The profile marks only the interstitial as available, so 2722 is shown and 2724 is refused.
    EXPECT_TRUE(f.ads.ShowAd(2722));
    EXPECT_FALSE(f.ads.ShowAd(2724));
    EXPECT_EQ(f.ads.GetBannerSize().second, 150.0f);
    EXPECT_TRUE(f.internal.setUserData("{}"));
    EXPECT_FALSE(f.internal.goToAppStore()); // even on a device
    EXPECT_FALSE(f.internal.hasNotch());     // always false on a device
    // goToAppStore answered false and still reached the Java side. Its call is also still the last
    // one logged although hasNotch ran after it, so hasNotch makes no logged call.
    EXPECT_EQ(CallNames().back(), "InternalInterfaceManager.go2MarketDetail");
}

TEST_F(FacadeTest, OperationsWithRulesOfTheirOwn) {
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    Facades f;
    // An empty event must not reach the Java side: the expected list below begins with the call
    // that follows this one.
    f.internal.messageTriggerEvent("");
    f.internal.switchNotificationStatus(false);
    f.internal.switchNotificationStatus(true);
    // All three shares end in the same native method and differ in its first argument, the
    // subject, which is empty for the first two.
    f.share.ShareToFacebook("look", "/p.png");
    f.share.ShareToTwitter("look", "/p.png");
    f.share.ShareToEmail("subject", "look", "/p.png");
    NewsBlastScript().StartNews(true);
    RateToolScript().RateForID("id", "message");
    // The complete list is compared, so an unexpected call fails the test as well as a lost one.
    // The names must match the log letter for letter, disableNotificaton included.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{
                               "InternalInterfaceManager.disableNotificaton",
                               "InternalInterfaceManager.enableNotification",
                               "InternalInterfaceManager.sendEmailAndFilePic",
                               "InternalInterfaceManager.sendEmailAndFilePic",
                               "InternalInterfaceManager.sendEmailAndFilePic",
                               "InternalInterfaceManager.doNewsBlast",
                               "InternalInterfaceManager.rateUs",
                           }));
    // The two notification calls take entries 0 and 1, so the three shares are entries 2, 3 and 4.
    std::vector<nlohmann::json> lines = LogLines();
    EXPECT_EQ(lines[2]["args"], nlohmann::json::parse(R"(["", "look", "/p.png"])"));
    EXPECT_EQ(lines[3]["args"][0], "");
    EXPECT_EQ(lines[4]["args"][0], "subject");
}

TEST_F(FacadeTest, OnADeviceTheArgumentsReachTheirOwnNativeCalls) {
    ASSERT_TRUE(StartDevice(nlohmann::json::object()));
    engine::Device::SetScreenSize(2400, 1080);
    Facades f;
    EXPECT_FALSE(f.internal.hasNotch()); // a device answers false whatever its screen
    // GetBannerSize makes two native calls, each with 2720, and so fills entries 0 and 1. That
    // puts dataSyncByUserid at entry 2 and SendEvent at entry 3; the hasNotch call before them
    // leaves no entry.
    f.ads.GetBannerSize();
    f.internal.dataSyncByUserid("u7");
    f.analytics.SendEvent("cat", "act", "lab", 3);
    std::vector<nlohmann::json> lines = LogLines();
    ASSERT_GE(lines.size(), 4u); // the calls, then the event the analytics call logged
    EXPECT_EQ(lines[0]["args"], nlohmann::json::array({2720})); // the banner's size
    EXPECT_EQ(lines[1]["args"], nlohmann::json::array({2720}));
    EXPECT_EQ(lines[2]["args"], nlohmann::json::array({"u7"}));
    EXPECT_EQ(CallNames()[2], "InternalInterfaceManager.dataManualRestore");
    EXPECT_EQ(lines[3]["args"], nlohmann::json::parse(R"(["cat", "act", "lab", 3])"));
}

TEST_F(FacadeTest, SavingAnImageAnswersTheRegisteredObject) {
    engine::GameObject* receiver = engine::GameObject::Create("[Saver]");
    auto* component = receiver->AddComponent<engine::Behaviour>();
    std::vector<std::string> heard;
    // Each handler copies name, because it runs long after the loop has moved on, and refers to
    // heard, which collects both outcomes in order of arrival. The any_cast throws if the payload
    // is not a std::string.
    for (const char* name : {"OnSaveImageSuccessed", "OnSaveImageFailed"})
        component->RegisterMessageHandler(name, [&heard, name](const std::any& p) {
            heard.push_back(std::string(name) + " " + std::any_cast<std::string>(p));
        });
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};

    ASSERT_TRUE(StartDevice(nlohmann::json::object())); // no storage path
    ShareControllerScript share;
    share.SetGameObjectNameForShare("[Saver]");
    EXPECT_EQ(share.SaveImage("Pictures", &png, 4), std::nullopt);
    // Starting the device again replaces the profile, now with a storage path, so the same
    // receiver sees first a failure and then a success.
    ASSERT_TRUE(StartDevice({{"sdcard_path", temp / "sd"}}));
    InternalSDKManagerScript internal;
    internal.setGameObjectNameForInternal("[Saver]");
    internal.saveToAlbum(&png, 4, "Pictures");
    // No Frame() runs between saveToAlbum and this check, so its answer must have been delivered
    // by the time the call returns.
    EXPECT_EQ(heard, (std::vector<std::string>{"OnSaveImageFailed saved failed",
                                               "OnSaveImageSuccessed saved successfully"}));
    // Exactly one file may exist: the failed save left nothing here and the successful one wrote a
    // single image. The file's name is not checked.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path() / "sd/Pictures"), {}), 1);
}

TEST_F(FacadeTest, NotchFollowsTheScreenRatioOffADevice) {
    InternalSDKManagerScript internal;
    // The longer side must be more than twice the shorter: 2400/1080 is about 2.22 and counts,
    // 2160/1080 is exactly 2 and does not, 1920/1080 is about 1.78. The portrait rows show that
    // orientation does not matter. Only the first row names std::tuple; the others take their type
    // from it.
    for (auto [w, h, notch] :
         {std::tuple{2400, 1080, true}, {2160, 1080, false}, {1080, 2400, true}, {1080, 1920, false}}) {
        engine::Device::SetScreenSize(w, h);
        EXPECT_EQ(internal.hasNotch(), notch) << w << "x" << h;
    }
}

TEST_F(FacadeTest, ThePermissionSingletonIsCreatedOnce) {
    EXPECT_EQ(RuntimePermissionScript::getInstance(), RuntimePermissionScript::getInstance());
}

} // namespace
