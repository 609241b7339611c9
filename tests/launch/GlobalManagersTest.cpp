// The app-wide managers: creation once (a second instance removes its own object, settings applied
// once), the return to the foreground with its event and interstitial guards, module changes reported
// once each with the interstitial gated by the scene's build index, and the message receiver.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "launch/GlobalManager.h"
#include "launch/GlobalMessageManager.h"
#include "launch/LaunchTypes.h"
#include "launch/ModuleManager.h"
#include "platform/PlatformTypes.h"
#include "platform/PluginManager.h"
#include "tests/platform/FakeSdk.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace shell;

namespace {

// The fixture registers the platform and launch types before a test adds a manager component or
// asks for an instance. Tests then drive the managers directly or by messages posted to their
// object names, and read the outcome from the world, the input settings, the log and the fake
// SDK's call counts.
class GlobalManagersTest : public shelltest::EngineTest {
protected:
    GlobalManagersTest() {
        RegisterPlatformTypes();
        RegisterLaunchTypes();
    }
    // A manager whose settings are set before its Awake (an inactive object wakes on activation);
    // null when it was a second instance and removed itself.
    GlobalManager* MakeGlobalManager(int rate, bool multiTouch, bool resumeShowAd = true) {
        GameObject* go = GameObject::Create("manager");
        // Deactivating comes before AddComponent. On an active object Awake would run at once and
        // apply the default settings instead of the three assigned below.
        go->SetActive(false);
        auto* manager = go->AddComponent<GlobalManager>();
        manager->frameRate = rate;
        manager->multiTouchEnabled = multiTouch;
        manager->resumeShowAd = resumeShowAd;
        // Activation runs Awake, which may destroy this object. The handle then yields null, where
        // the raw pointer would dangle.
        Handle<GlobalManager> handle(manager);
        go->SetActive(true);
        return handle.Get();
    }
};

TEST_F(GlobalManagersTest, ASecondGlobalManagerRemovesItsObjectAndSettingsApplyOnce) {
    Input::SetMultiTouchEnabled(true); // the manager's setting replaces it
    GlobalManager* first = MakeGlobalManager(30, false);
    // Counted after the first manager exists, so an object left over from the second one would
    // raise the number.
    const int roots = World::Current().Scenes().GetActiveScene()->RootCount();
    // 45 and true differ from the first manager's 30 and false, so a second application of
    // settings would show in the checks below.
    EXPECT_EQ(MakeGlobalManager(45, true), nullptr) << "the second instance destroys its own object";
    EXPECT_EQ(World::Current().Scenes().GetActiveScene()->RootCount(), roots) << "and its object is gone";
    EXPECT_EQ(GlobalManager::Instance(), first);
    // The object was created as "manager". The name it has now is the one that posted messages are
    // addressed to.
    EXPECT_EQ(first->gameObject().Name(), "[GlobalManager]");
    EXPECT_EQ(World::Current().TargetFrameRate(), 30);
    EXPECT_FALSE(Input::MultiTouchEnabled()) << "the first manager's setting, not the second's";
    Input::SetMultiTouchEnabled(false);
}

TEST_F(GlobalManagersTest, InstanceMakesAPersistentManagerWithTheDefaultSettingsApplied) {
    // Both values are the opposite of what is expected below, so the test passes only if creating
    // the manager applies its defaults.
    World::Current().SetTargetFrameRate(30);
    Input::SetMultiTouchEnabled(true);
    GlobalManager* manager = GlobalManager::Instance();
    EXPECT_EQ(manager->gameObject().Name(), "[GlobalManager]");
    EXPECT_EQ(manager->gameObject().GetScene(), World::Current().Scenes().PersistentScene());
    EXPECT_EQ(manager->frameRate, 60);
    EXPECT_FALSE(manager->multiTouchEnabled);
    EXPECT_TRUE(manager->resumeShowAd);
    EXPECT_EQ(World::Current().TargetFrameRate(), 60);
    EXPECT_FALSE(Input::MultiTouchEnabled());
    EXPECT_TRUE(ModuleManager::Instance()->currentModuleName.empty());
}

// The three fields after the name are the conditions for an ad, adShown is the SDK's answer to the
// request, and the last two are the expected counts.
struct ResumeCase {
    const char* name;
    bool resumeShowAd;
    int showBannerSceneIdx; // the default scene's build index is -1
    bool fullScreenShowing;
    bool adShown;
    int adRequests;
    int willShowEvents;
};

class ForegroundTest : public GlobalManagersTest, public ::testing::WithParamInterface<ResumeCase> {};

// The resume event is expected in each case, whatever happens to the ad.
TEST_P(ForegroundTest, RaisesResumeAndGatesTheInterstitial) {
    const ResumeCase& c = GetParam();
    shelltest::ScopedFakeSdk device;
    // The fake looks up its answer by the text of the call, arguments included.
    device->booleans["showAd(2722)"] = c.adShown;
    PluginManager* plugins = PluginManager::Instance();
    plugins->showBannerSceneIdx = c.showBannerSceneIdx;
    GlobalManager* manager = MakeGlobalManager(60, false, c.resumeShowAd);
    int resumes = 0, willShow = 0;
    manager->onAppResume.Add([&] { ++resumes; });
    manager->onInterstitialWillShow.Add([&] { ++willShow; });

    // The expanded-ad message has to come before the foreground message, so that the plugin
    // manager already counts a full-screen ad as showing on the return.
    if (c.fullScreenShowing)
        world->PostMessage("[PluginManager]", "OnAdsExpanded", R"({"ad_type": 2722})");
    world->PostMessage("[GlobalManager]", "OnApplicationWillEnterForeground", "");
    Frame();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(device->Count("showAd(2722)"), c.adRequests);
    // The event follows the SDK's answer and not the request: "notShown" makes one request and
    // raises no event.
    EXPECT_EQ(willShow, c.willShowEvents);
    EXPECT_EQ(log.Count(LogType::Log, "OnApplicationWillEnterForeground: will show interstitial."),
              c.adRequests);
}

// Each case after "shown" changes one input of it. The last three keep adShown true, so their zero
// requests come from the closed condition and not from the SDK.
INSTANTIATE_TEST_SUITE_P(Cases, ForegroundTest,
                         ::testing::Values(ResumeCase{"shown", true, -1, false, true, 1, 1},
                                           ResumeCase{"notShown", true, -1, false, false, 1, 0},
                                           ResumeCase{"resumeShowAdOff", false, -1, false, true, 0, 0},
                                           ResumeCase{"sceneBelowBannerIndex", true, 0, false, true, 0, 0},
                                           ResumeCase{"fullScreenAdShowing", true, -1, true, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// EnterModule's result says whether an interstitial was shown, not whether the module changed:
// "paint" and "drag" both return false although they are reported and entered.
TEST_F(GlobalManagersTest, EnterModuleReportsEachChangeOnceAndGatesTheAdByBuildIndex) {
    shelltest::ScopedFakeSdk device;
    device->booleans["showAd(2722)"] = true;
    ModuleManager* modules = ModuleManager::Instance();
    EXPECT_EQ(modules->gameObject().Name(), "[ModuleManager]");
    PluginManager::Instance()->showBannerSceneIdx = -1;

    EXPECT_TRUE(modules->EnterModule("home", true));
    EXPECT_FALSE(modules->EnterModule("home", true)) << "the same module twice in a row";
    // Both counts stay at 1 after two calls, so the repeat ended before the report as well as
    // before the ad.
    EXPECT_EQ(device->Count("sendScreenEvent(home)"), 1);
    EXPECT_EQ(device->Count("showAd(2722)"), 1);

    EXPECT_FALSE(modules->EnterModule("paint", false));
    EXPECT_EQ(device->Count("sendScreenEvent(paint)"), 1);
    EXPECT_EQ(device->Count("showAd(2722)"), 1) << "no ad without isShowAd";

    PluginManager::Instance()->showBannerSceneIdx = 0; // above the active scene's -1
    EXPECT_FALSE(modules->EnterModule("drag", true));
    EXPECT_EQ(device->Count("sendScreenEvent(drag)"), 1) << "reported even where no ad may show";
    EXPECT_EQ(device->Count("showAd(2722)"), 1);
    EXPECT_EQ(modules->currentModuleName, "drag");
}

// The single Awake entry also shows that the second Instance call found the existing receiver and
// made no other.
TEST_F(GlobalManagersTest, TheMessageReceiverNamesItselfAndLogsItsAwakeAsAnError) {
    GlobalMessageManager* receiver = GlobalMessageManager::Instance();
    EXPECT_EQ(receiver->gameObject().Name(), "[GlobalMessageManager]");
    EXPECT_EQ(GlobalMessageManager::Instance(), receiver);
    EXPECT_EQ(log.Count(LogType::Error, "GlobalMessageManager-Awake"), 1);
}

} // namespace
