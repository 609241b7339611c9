// The plugin manager against the simulator: the network check answered after "shellIsReady", the
// calls without an adapter (ZetSDK and the current activity), and a permission request answered
// through the bridge's native method.
#include "platform/AndroidHelper.h"
#include "platform/PluginManager.h"
#include "tests/platform/SimulatedDevice.h"

namespace {

using shell::PluginManager;

// Adds nothing to the base fixture. Each test starts the simulator with its own settings, and does
// so before it first asks for the manager, whose creation already calls into Java.
class PluginManagerOnDeviceTest : public shelltest::SimulatedDeviceTest {};

TEST_F(PluginManagerOnDeviceTest, TheNetworkCheckIsAnsweredAfterShellIsReady) {
    ASSERT_TRUE(
        StartDevice({{"network", "carrier"}, {"network_payload", "ok"}, {"user_data", "{\"level\":3}"}}));
    PluginManager* manager = PluginManager::Instance();
    std::vector<std::string> network, user;
    // Stored before the network callback, because adding that one sends "shellIsReady" and the
    // simulator then answers with user data as well.
    manager->AddUserDataCallBack([&](const std::string& p) { user.push_back(p); });
    manager->AddNetworkCheckCallBack([&](const std::string& p) { network.push_back(p); });
    // Both object names are registered before "shellIsReady", so Java knows where to send its
    // answers by the time it is asked.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"InternalInterfaceManager.setGameObjectName",
                                                     "AdsManager.setGameObjName", "ZetSDK.shellIsReady"}));
    EXPECT_TRUE(network.empty()); // delivered on the main loop
    Frame();
    EXPECT_EQ(network, std::vector<std::string>{"ok"});
    EXPECT_EQ(user, std::vector<std::string>{"{\"level\":3}"});
    // The carrier setting counts as available but not as wifi.
    EXPECT_TRUE(PluginManager::netAvailable());
    EXPECT_FALSE(PluginManager::isWifi());
}

TEST_F(PluginManagerOnDeviceTest, CallsOnTheActivityAndPermissionAnswersReachJavaAndBack) {
    ASSERT_TRUE(StartDevice({{"permissions", "denied"}}));
    PluginManager* manager = PluginManager::Instance();
    std::vector<std::string> answers;
    manager->OnPermissionAction = [&](bool granted, const std::string& code) {
        answers.push_back((granted ? "granted " : "denied ") + code);
    };
    manager->RequestPermission();
    manager->QuitGame();
    // Goes to the activity directly, without the manager, to check that a call with an argument
    // and no result gets through.
    shell::AndroidHelper::CallActivity("setCanShowAd", shell::NativeType::Void, {false});
    Frame();
    // The 100 is the request code passed along with the permission request, returned with the
    // answer.
    EXPECT_EQ(answers, std::vector<std::string>{"denied 100"});
    std::vector<std::string> calls = CallNames();
    // Guards the iterator arithmetic below, which would leave the vector if fewer than three calls
    // were logged. Only the tail is compared, since registrations come earlier.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"PermissionHelper.requestRuntimePermissionsForShell3D",
                                        "SimActivity.quitGame", "SimActivity.setCanShowAd"}));
    // The argument must arrive as a JSON boolean, not as 0 or a string.
    EXPECT_EQ(LogLines().back()["args"], nlohmann::json::parse("[false]"));
}

TEST_F(PluginManagerOnDeviceTest, AFailingShellIsReadyIsLoggedAndNoAnswerComes) {
    // The simulated method throws with this text, so the Java exception has to be caught on the
    // C++ side.
    ASSERT_TRUE(StartDevice({{"throw", {{"shellIsReady", "SDK not initialised"}}}}));
    bool answered = false;
    PluginManager::Instance()->AddNetworkCheckCallBack([&](const std::string&) { answered = true; });
    // Several frames, so an answer that merely came late would still be noticed.
    Frames(3);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains("Something is wrong while atempt to notify shell is ready "));
}

TEST_F(PluginManagerOnDeviceTest, ARewardedVideoWithInfoReachesJavaAndItsRewardComesBack) {
    ASSERT_TRUE(StartDevice(
        {{"network", "wifi"},
         {"ads",
          {{"rewarded", {{"available", true}, {"reward", {{"item_name", "coin"}, {"amount", 5}}}}}}}}));
    PluginManager* manager = PluginManager::Instance();
    std::vector<std::string> rewards;
    // True here means the request was taken up, which depends on the rewarded ad being marked
    // available in the settings.
    ASSERT_TRUE(manager->ShowRewardAd(
        {{"placement", "shop"}}, [&](const std::string& item, int32_t amount, bool skipped) {
            rewards.push_back(item + " " + std::to_string(amount) + (skipped ? " skipped" : ""));
        }));
    // Stays null if no such call was logged, in which case the comparison below fails instead of
    // reading an unset value.
    nlohmann::json call;
    for (const nlohmann::json& line : LogLines())
        if (line.value("method", "") == "showAdWithInfo")
            call = line;
    // The map travels as a JSON object next to the ad type 2724, not as flattened text.
    EXPECT_EQ(call["args"], nlohmann::json::parse(R"([2724, {"placement": "shop"}])"));
    Frames(3);
    EXPECT_EQ(rewards, std::vector<std::string>{"coin 5"});
    // The finished reward must clear both the pending request and the record of an ad on screen.
    EXPECT_EQ(manager->RequestingRewardAdStatus(),
              PluginManager::RequestRewardAdStatus::RequestRewardAdStatusNone);
    EXPECT_FALSE(manager->CheckScreenAdIsShowed());
}

} // namespace
