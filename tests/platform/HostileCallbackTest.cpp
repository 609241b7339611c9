// Callback messages as a careless or hostile native side might send them: payloads that are not JSON,
// JSON of the wrong shape, messages the manager does not know. Each gives a clear log line (or no
// effect) and leaves the manager working for the next, well-formed message; device profiles that
// cannot serve are refused with a clear error.
#include "engine/core/GameObject.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "platform/jni/AndroidSim.h"
#include "tests/platform/FakeSdk.h"
#include "tests/platform/SimulatedDevice.h"
#include "tests/support/EngineTest.h"

#include <fstream>

namespace {

using shell::PluginManager;

class HostileCallbackTest : public shelltest::EngineTest {
protected:
    HostileCallbackTest() { manager = PluginManager::Instance(); }
    void Send(const std::string& message, const std::string& payload) {
        world->PostMessage("[PluginManager]", message, payload);
        Frame();
    }

    shelltest::ScopedFakeSdk sdk;
    PluginManager* manager;
};

TEST_F(HostileCallbackTest, MalformedJsonPayloadsAreLoggedAndStopOnlyThatCallback) {
    int shown = 0, rewarded = 0, blown = 0;
    std::string picked = "untouched";
    manager->OnAdsShowHandler.Add([&](int32_t) { ++shown; });
    manager->OnAdsRewardAction = [&](const std::string&, int32_t, bool) { ++rewarded; };
    manager->OnBlowing = [&](int32_t) { ++blown; };
    manager->OnPickImageFromAlbum = [&](const std::string& path) { picked = path; };

    struct Row {
        const char* message;
        const char* payload;
    };
    const Row rows[] = {
        {"OnAdsExpanded", "not json"},
        {"OnAdsExpanded", "{\"ad_type\":"},
        {"OnAdsExpanded", "[2722]"},
        {"OnAdsExpanded", "{\"ad_type\":\"2722\"}"},
        {"OnAdsCollapsed", "{"},
        {"OnAdsFailed", "\xff\xfe"},
        {"OnRewarded", "{\"amount\":\"lots\"}"},
        {"MicrophoneStatusInfo", "{\"state\":"},
        {"OnPickImageFinished", "{\"path\":7"},
        {"OnAdsWillCollapse", "null"},
    };
    for (const Row& row : rows) {
        log.Clear();
        Send(row.message, row.payload);
        EXPECT_EQ(log.Count(engine::LogType::Error, std::string("PluginManager>>") + row.message), 1)
            << row.message << " " << row.payload;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(blown, 0);
    EXPECT_EQ(picked, "untouched");
    EXPECT_FALSE(manager->CheckScreenAdIsShowed());

    // The manager still answers the next well-formed message; keys the record lacks are ignored.
    Send("OnAdsExpanded", R"({"ad_type":2722,"extra":{"nested":[1,{"a":null}]},"ad_id":"x"})");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(manager->CheckAdIsShowed(2722));
}

TEST_F(HostileCallbackTest, LoadedAndClickedAdsDoNotReadTheirPayload) {
    Send("OnAdsLoaded", "banner ready");
    Send("OnAdsClicked", "not json either");
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsLoaded: banner ready"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(HostileCallbackTest, UnknownMessagesHaveNoEffect) {
    bool network = false;
    manager->AddNetworkCheckCallBack([&](const std::string&) { network = true; });
    for (const char* name : {"OnWillOpenWebview", "OnWillCloseWebview", "NotifyShellIsReady",
                             "GetLocalization", "RequestRewardBlock", "Destroy", "onnetworkisready", ""})
        Send(name, "x");
    EXPECT_FALSE(network);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
    Send("OnNetworkIsReady", "wifi");
    EXPECT_TRUE(network);
}

} // namespace

namespace {

using BadProfileTest = shelltest::SimulatedDeviceTest;

// A device profile that cannot serve is refused with a message naming the problem; nothing is
// installed, so the façades keep their off-device answers, and a good profile still starts afterwards.
TEST_F(BadProfileTest, ProfilesThatCannotServeAreClearErrors) {
    struct Row {
        const char* text; // nullptr: no file at all
        const char* error;
    };
    const Row rows[] = {
        {nullptr, "cannot be read"},
        {"{\"store_name\": \"Sim\"", "is not valid"},
        {"", "is not valid"},
        {"[1, 2]", "is not valid"},
        {"{\"network\": \"5g\"}", "unknown network '5g'"},
        {"{\"network\": 3}", "is not valid"},
    };
    for (const Row& row : rows) {
        std::string path = temp / "bad-profile.json";
        std::filesystem::remove(path);
        if (row.text)
            std::ofstream(path, std::ios::binary) << row.text;
        std::string error = shell::jni::StartAndroidSim({path, logPath, {}});
        EXPECT_NE(error.find(row.error), std::string::npos)
            << (row.text ? row.text : "(missing)") << ": " << error;
        EXPECT_FALSE(shell::NativeBridge::IsInstalled());
    }
    EXPECT_EQ(shell::jni::StartAndroidSim({"", logPath, {}}),
              "the android-sim device needs a device profile (--profile FILE)");
    ASSERT_TRUE(StartDevice({{"store_name", "SimStore"}}));
    EXPECT_EQ(shell::PluginManager::Instance()->internalSDk()->getAppStoreName(), "SimStore");
}

} // namespace

namespace {

using WithoutNativeSdkTest = shelltest::EngineTest;

// Off a device there is no native SDK to tell: that is the failure the notify logs.
TEST_F(WithoutNativeSdkTest, NotifyShellIsReadyLogsTheFailure) {
    bool network = false;
    shell::PluginManager::Instance()->AddNetworkCheckCallBack([&](const std::string&) { network = true; });
    EXPECT_TRUE(log.Contains("Something is wrong while atempt to notify shell is ready "));
    EXPECT_FALSE(network);
}

} // namespace
