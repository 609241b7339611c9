// The platform classes as scripts see them: the plugin manager's façade properties, the ad kinds
// as integers, handler slots and events driven by native messages, the script error of a reward
// request whose arguments do not fit, and the façades' off-device answers.
#include "platform/bindings/PlatformBindings.h"

#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/CoreBindings.h"
#include "platform/PluginManager.h"
#include "tests/support/EngineTest.h"

namespace {

class PlatformBindingsTest : public shelltest::EngineTest {
protected:
    // Both sets go into the same Lua state, core first. The checks use EXPECT because ASSERT
    // returns from the enclosing function, which a constructor does not permit.
    PlatformBindingsTest() {
        auto core = std::make_shared<engine::script::Bindings>();
        engine::script::OpenCoreBindings(*core);
        auto platform = std::make_shared<engine::script::Bindings>();
        shell::OpenPlatformBindings(*platform);
        EXPECT_TRUE(lua.Install(core).Ok());
        EXPECT_TRUE(lua.Install(platform).Ok());
    }
    // A failed ASSERT leaves only this helper; the calling test carries on. The "=" in the chunk
    // name makes Lua print it as plain "test" in error positions.
    void Run(const std::string& code) {
        engine::script::ScriptResult result = lua.DoString(code, "=test");
        ASSERT_TRUE(result.Ok()) << result.Message();
    }
    // For code that must fail. If it succeeds, the expectation is recorded as failed and the
    // caller still gets a message to search.
    std::string Error(const std::string& code) {
        engine::script::ScriptResult result = lua.DoString(code, "=test");
        EXPECT_FALSE(result.Ok());
        return result.Message();
    }

    // One state serves the whole test, so globals such as heard survive from one Run to the next
    // while locals end with their chunk.
    engine::script::LuaState lua;
};

TEST_F(PlatformBindingsTest, FacadesAndEnumerationsAreReachable) {
    // No device is running, so these are fallback answers: requests to show an ad return false,
    // the banner has no height and SaveImage returns nil.
    Run(R"(
        local pm = PluginManager.Instance
        assert(pm.internalSDk:isTestMode() == true)
        assert(pm.internalSDk:getAppStoreName() == 'AppStore')
        assert(pm.analyticsPlugin:GetDebugMode() == true)
        assert(pm.adsPlugin:ShowAd(AdType.AdTypeRewardedAds) == false)
        assert(pm.adsPlugin:GetBannerSize().y == 0)
        assert(pm.rateTool:HasRated() == false)
        assert(pm.sharePlugin:SaveImage('Pictures', 'png bytes', 9) == nil)
        assert(pm.permissiom ~= nil and pm.newsBlast ~= nil and pm.moreGame ~= nil)
        assert(AdType.AdTypeBannerAds == 2720 and AdType.AdTypeNone == -1)
        assert(BannerAdPosition.kLayoutBottomCenter == 167 and AnalyticsType.AT_GOOGLE == 4)
        assert(RuntimePermissionScript.getInstance() == RuntimePermissionScript.getInstance())
        assert(PluginManager.netAvailable == true and pm.isShowRate == false)
        assert(pm.showBannerSceneIdx == 1 and pm.autoShowBanner == true)
        pm.supportLocalization = true
    )");
    // The value was set from Lua, so reading it here shows that the script works on the manager
    // itself and not on a copy.
    EXPECT_TRUE(shell::PluginManager::Instance()->supportLocalization);
}

TEST_F(PlatformBindingsTest, SlotsAndEventsHearTheNativeMessages) {
    // Two kinds of hook are covered: a slot is a property holding one function, while an event
    // collects functions through AddListener. The list is global because a later chunk reads it.
    Run(R"(
        local pm = PluginManager.Instance
        heard = {}
        pm.OnPermissionAction = function(granted, code) heard[#heard + 1] = tostring(granted) .. code end
        pm.OnAdsShowHandler:AddListener(function(kind) heard[#heard + 1] = 'show' .. kind end)
        pm.OnAdsRewardHandler:AddListener(function(item, amount, skipped)
            heard[#heard + 1] = item .. amount .. tostring(skipped)
        end)
        pm:AddNetworkCheckCallBack(function(text) heard[#heard + 1] = 'net ' .. text end)
    )");
    // Posting only queues the messages. The single frame below delivers all four, in the order
    // they were posted.
    world->PostMessage("[PluginManager]", "onPermissionGranted", "100");
    world->PostMessage("[PluginManager]", "OnAdsExpanded", R"({"ad_type":2722})");
    world->PostMessage("[PluginManager]", "OnRewarded", R"({"item_name":"coin","amount":2})");
    world->PostMessage("[PluginManager]", "OnNetworkIsReady", "wifi");
    Frame();
    // The entries follow the posting order. The reward payload has no skipped field, so the
    // listener gets false and the entry reads "coin2false". The second argument of assert prints
    // the real list on failure.
    Run(R"(assert(table.concat(heard, ',') == 'true100,show2722,coin2false,net wifi', table.concat(heard, ',')))");
}

TEST_F(PlatformBindingsTest, RewardRequestsWithArgumentsThatDoNotFitRaiseTheScriptError) {
    for (const char* name :
         {"ShowRewardAdOrShowCrossIfRewardNotReady", "ShowRewardAd", "ShowInterstitialRewardAd"}) {
        // A number, a string and a boolean do not match the expected table and function. The call
        // must raise an error that names the method instead of quietly returning false.
        std::string message = Error(std::string("PluginManager.Instance:") + name + "(42, 'x', true)");
        EXPECT_NE(message.find(std::string("invalid arguments to method: PluginManager.") + name),
                  std::string::npos)
            << message;
    }
    // The counterpart with fitting arguments: a table of strings and a function are accepted, and
    // the result is a plain false because no ad can be shown.
    Run("assert(PluginManager.Instance:ShowRewardAd({k = 'v'}, function() end) == false)");
    // These members exist in C++ but are not bound. Reading the property is already an error, so
    // the script needs no call to find out.
    for (const char* hidden :
         {"GetLocalization", "NotifyShellIsReady", "RequestRewardBlock", "OnNetworkIsReady"})
        EXPECT_NE(Error(std::string("return PluginManager.Instance.") + hidden).find("does not exist"),
                  std::string::npos)
            << hidden;
}

TEST_F(PlatformBindingsTest, ScriptsCreateTheirOwnFacades) {
    // Calling the class and calling New() must both create an object. A façade made this way
    // differs from the shared one of getInstance(), and MoreGameManagerScript is not offered to
    // scripts at all, so its global is nil.
    Run(R"(
        local classes = {AdsManagerScript, AnalyticsSDKScript, InternalSDKManagerScript, ShareControllerScript,
                         NewsBlastScript, RateToolScript, RuntimePermissionScript}
        for i, class in ipairs(classes) do
            assert(class() ~= nil and class.New() ~= nil, i)
        end
        assert(InternalSDKManagerScript():getAppStoreName() == 'AppStore')
        assert(AnalyticsSDKScript.New():GetDebugMode() == true)
        assert(AdsManagerScript():ShowAd(AdType.AdTypeInterstitialAds) == false)
        assert(RuntimePermissionScript() ~= RuntimePermissionScript.getInstance())
        assert(MoreGameManagerScript == nil)
    )");
    // The method is hidden on an object the script made itself, just as hidden members are on the
    // manager.
    EXPECT_NE(Error("return InternalSDKManagerScript().RecordCustomException").find("does not exist"),
              std::string::npos);
}

TEST_F(PlatformBindingsTest, SlotsEmptyAndListenersLeaveAsScriptsAsk) {
    // The listener is a local function, so after the chunk ends only the event keeps it alive; the
    // message below must still reach it.
    Run(R"(
        local pm = PluginManager.Instance
        saved, upgrades = 0, 0
        local function onSaved() saved = saved + 1 end
        pm.OnImageSaveSuccessed:AddListener(onSaved)
        pm.OnUpgradeAction = function() upgrades = upgrades + 1 end
    )");
    world->PostMessage("[PluginManager]", "OnSaveImageSuccessed", "saved successfully");
    world->PostMessage("[PluginManager]", "OnNeedUpgradeVersion", "true");
    Frame();
    // Each hook is emptied in its own way: the event with RemoveAllListeners, the slot by
    // assigning nil. A nil reward callback is accepted too and does not count as an argument that
    // fails to fit.
    Run(R"(
        local pm = PluginManager.Instance
        assert(saved == 1 and upgrades == 1)
        pm.OnImageSaveSuccessed:RemoveAllListeners()
        pm.OnUpgradeAction = nil
        assert(pm:ShowRewardAd({k = 'v'}, nil) == false)
        pm:SetLanguage('Chinese')
    )");
    // The same messages are sent again; counters that stay at 1 show that neither hook still holds
    // its function.
    world->PostMessage("[PluginManager]", "OnSaveImageSuccessed", "saved successfully");
    world->PostMessage("[PluginManager]", "OnNeedUpgradeVersion", "true");
    Frame();
    Run("assert(saved == 1 and upgrades == 1)");
}

TEST_F(PlatformBindingsTest, AFailingScriptHandlerIsLoggedAndTheAdFlowGoesOn) {
    // The handlers before and after the failing ones only set globals, so the later chunks can
    // tell how far each message got.
    Run(R"(
        local pm = PluginManager.Instance
        closed, withId = 0, false
        pm.OnAdsShowHandler:AddListener(function(kind) error('show handler broke') end)
        pm.OnAdsShowWithAdIdHandler:AddListener(function(kind, id) withId = true end)
        pm.OnAdsRemoveHandler:AddListener(function(kind) closed = kind end)
        rewardEvent = false
        pm.OnAdsRewardAction = function(item, amount, skipped) error('reward slot broke') end
        pm.OnAdsRewardHandler:AddListener(function() rewardEvent = true end)
    )");
    // All three messages go through in one frame, so an error in the first handler must not stop
    // the delivery of the others.
    world->PostMessage("[PluginManager]", "OnAdsExpanded", R"({"ad_type":2722})");
    world->PostMessage("[PluginManager]", "OnAdsCollapsed", R"({"ad_type":2722})");
    world->PostMessage("[PluginManager]", "OnRewarded", R"({"item_name":"coin","amount":1})");
    Frame();
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsShowHandler 处理有异常:test:4: show handler broke"));
    EXPECT_TRUE(log.Contains("PluginManager>>OnAdsRewardHandler 处理中有异常:"));
    // The slot runs before the event for the same reward, so an error in the slot leaves the event
    // unraised.
    Run("assert(rewardEvent == false)");
    // As with a C++ handler that throws: the second show event is not raised, the flow goes on.
    Run("assert(not withId and closed == 2722 and not PluginManager.Instance:CheckAdIsShowed(2722))");
}

} // namespace
