// The plugin manager's frame as the utility library uses it: the singleton on "[PluginManager]",
// façades created once with their name registrations, and the device test in front of every
// native call.
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/PluginManager.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"
#include "tests/scripting/RecordingBridge.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using shell::AndroidHelper;
using shell::PluginManager;

// Drives PluginManager and its façades against a bridge that records native calls instead of
// making them. A test picks the platform, asks the manager for façades, then compares the recorded
// calls with the ones it expects. Calls() flattens the records into short strings, which makes
// both the set of calls and their order comparable. The platform has to be chosen before the
// manager is first asked for, because creating the manager on a device already makes a native
// call.
class PluginManagerFrame : public shelltest::EngineTest {
protected:
    // (native class, method, first argument) of every recorded call.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& call : bridge->calls) {
            std::string text = call.target.IsActivity() ? "activity" : call.target.className;
            text += "." + call.method;
            if (!call.args.empty())
                if (const auto* s = std::get_if<std::string>(&call.args[0]))
                    text += "(" + *s + ")";
            out.push_back(text);
        }
        return out;
    }

    // As a fixture member it is in place before the test body starts, and its destructor restores
    // the previous bridge after each test, so recordings don't carry over.
    shelltest::ScopedRecordingBridge bridge;
};

TEST_F(PluginManagerFrame, InstanceCreatesOneSingletonAndASecondDestroysItself) {
    PluginManager* manager = PluginManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject().Name(), "[PluginManager]");
    EXPECT_EQ(PluginManager::Instance(), manager);

    // A handle rather than a raw pointer, because the object is gone by the time AddComponent
    // returns and the test still has to ask whether it is alive.
    engine::Handle<engine::GameObject> other = engine::GameObject::Create("scene copy");
    other->AddComponent<PluginManager>();
    EXPECT_FALSE(other.IsAlive());
    EXPECT_EQ(PluginManager::Instance(), manager);
}

TEST_F(PluginManagerFrame, OnADeviceTheFacadesRegisterTheManagersObject) {
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    PluginManager* manager = PluginManager::Instance();
    // The internal façade comes at once on a device.
    EXPECT_EQ(Calls(), std::vector<std::string>{std::string(AndroidHelper::_internalPkgName) +
                                                ".setGameObjectName([PluginManager])"});
    // Drops the registration made while the manager was created, so the list below holds only what
    // the getters cause.
    bridge->calls.clear();

    shell::AdsManagerScript* ads = manager->adsPlugin();
    // The second request returns the same façade and adds no second registration, which is why the
    // ads class appears once in the expected list.
    EXPECT_EQ(manager->adsPlugin(), ads);
    manager->analyticsPlugin();
    EXPECT_EQ(manager->sharePlugin()->GameObjectName(), "[PluginManager]");
    manager->moreGame();
    manager->newsBlast();
    manager->rateTool();
    EXPECT_EQ(manager->permissiom()->GameObjectName(), "[PluginManager]");
    EXPECT_EQ(manager->internalSDk()->GameObjectName(), "[PluginManager]");

    std::string internal = AndroidHelper::_internalPkgName;
    // Eight façades are requested but five calls are expected: analytics and moreGame register
    // nothing, and the internal façade registered when the manager was created. The comparison is
    // exact, so it also fixes the order of registration.
    EXPECT_EQ(
        Calls(),
        (std::vector<std::string>{
            std::string(AndroidHelper::_adsManagerPkgName) + ".setGameObjName([PluginManager])",
            internal + ".setGameObjectName([PluginManager])", // share
            internal + ".setGameObjectName([PluginManager])", // news
            internal + ".setGameObjectName([PluginManager])", // rate
            std::string(AndroidHelper::_permissionMangerPkgName) + ".setGameObjectName([PluginManager])",
        }));
}

TEST_F(PluginManagerFrame, OffADeviceNothingNativeIsCalledAndDefaultsAnswer) {
    PluginManager* manager = PluginManager::Instance();
    shell::AnalyticsSDKScript* analytics = manager->analyticsPlugin();
    analytics->SendEvent("action", "label");
    analytics->SendEvent("category", "action", "label", int64_t(5));
    analytics->SendEvent("map", shell::StringMap{{"k", "v"}});
    analytics->SendScreenEvent("screen");
    analytics->SetDebugMode(false);
    // Still true straight after SetDebugMode(false): off a device the setter reaches nothing and
    // the getter answers with its default.
    EXPECT_TRUE(analytics->GetDebugMode());
    EXPECT_EQ(manager->sharePlugin()->GameObjectName(), "[PluginManager]"); // stored even off a device
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(PluginManagerFrame, AnalyticsFormsReachTheirNativeMethods) {
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    // Built directly, without a manager, so no registration call is mixed in with the three calls
    // counted below.
    shell::AnalyticsSDKScript analytics;
    // 1 << 40 does not fit in 32 bits, so a façade that narrowed the value on its way to the
    // bridge would fail the comparison.
    analytics.SendEvent("category", "action", "label", int64_t(1) << 40);
    analytics.StartSession(int32_t(shell::AnalyticsType::AT_FLURRY) |
                           int32_t(shell::AnalyticsType::AT_GOOGLE));
    analytics.SetUserProperty("age", "5");
    ASSERT_EQ(bridge->calls.size(), 3u);
    EXPECT_EQ(bridge->calls[0].method, "sendEvent");
    EXPECT_EQ(bridge->calls[0].args,
              (std::vector<shell::NativeArg>{std::string("category"), std::string("action"),
                                             std::string("label"), int64_t(1) << 40}));
    EXPECT_EQ(bridge->calls[1].method, "startSession");
    // The two analytics flags are or-ed into a single int32_t, 5. The variant comparison checks
    // the held type as well as the number, so an int64_t 5 would not match.
    EXPECT_EQ(bridge->calls[1].args, std::vector<shell::NativeArg>{int32_t(5)});
    EXPECT_EQ(bridge->calls[2].method, "setUserProperties");
    for (const auto& call : bridge->calls)
        EXPECT_EQ(call.target.className, AndroidHelper::_analyticsManagerPkgName);
}

} // namespace
