// PluginManager for scripts: Instance, the eight façade properties, the network and rating queries,
// the script-facing operations (the three reward requests answer arguments that do not fit with
// "invalid arguments to method: PluginManager.<name>"), the settings, every handler slot and every
// event. Handler slots are assigned from scripts (assigning nil empties one); a C++ handler cannot be
// read back. NotifyShellIsReady, GetLocalization, RequestRewardBlock and the callbacks stay native.
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/StringMapMarshal.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/PluginManager.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"
#include "platform/bindings/PlatformBindings.h"

namespace shell {

namespace {

using engine::Event;
using PM = PluginManager;

// Exposes the plugin manager to scripts through one class builder that OpenPluginManagerBinding
// creates and hands to two helpers in turn. This one adds what scripts read and call: properties
// fetched through the manager at each access, and methods that forward to it. The other adds what
// they set or listen to: settings, handler slots and events. Nothing is cached here, so the
// manager holds all the state and a script sees its value at the moment of access.
void AddOperations(engine::script::ClassBuilder<PM>& b) {
    // Instance, netAvailable and isWifi are static, so a script reads them from the class without
    // holding a manager. The strings are the names scripts look up, which makes the spellings
    // permissiom and internalSDk part of the interface. The three reward requests each have two
    // forms, with and without a handler; the shorter one passes nullptr, so ShowRewardAd(info)
    // from a script becomes ShowRewardAd(info, nullptr) and both forms end in the same C++ method.
    // Handlers are taken by value and moved on, which spares a second copy.
    b.StaticProperty("Instance", [] { return PM::Instance(); })
        .Property("internalSDk", [](PM& p) { return p.internalSDk(); })
        .Property("adsPlugin", [](PM& p) { return p.adsPlugin(); })
        .Property("analyticsPlugin", [](PM& p) { return p.analyticsPlugin(); })
        .Property("sharePlugin", [](PM& p) { return p.sharePlugin(); })
        .Property("moreGame", [](PM& p) { return p.moreGame(); })
        .Property("newsBlast", [](PM& p) { return p.newsBlast(); })
        .Property("rateTool", [](PM& p) { return p.rateTool(); })
        .Property("permissiom", [](PM& p) { return p.permissiom(); })
        .StaticProperty("netAvailable", [] { return PM::netAvailable(); })
        .StaticProperty("isWifi", [] { return PM::isWifi(); })
        .Property("newsblastIsShow", [](PM& p) { return p.newsblastIsShow(); })
        .Property("isShowRate", [](PM& p) { return p.isShowRate(); })
        .Method("SetLanguage", [](PM& p, std::string lang) { p.SetLanguage(lang); })
        .Method("RateUs", &PM::RateUs)
        .Method("HasRated", &PM::HasRated)
        .Method("StartToCheckMicrophone", &PM::StartToCheckMicrophone)
        .Method("StopCheckingMicrophone", &PM::StopCheckingMicrophone)
        .Method("AddNetworkCheckCallBack",
                [](PM& p, std::function<void(std::string)> h) { p.AddNetworkCheckCallBack(std::move(h)); })
        .Method("AddUserDataCallBack",
                [](PM& p, std::function<void(std::string)> h) { p.AddUserDataCallBack(std::move(h)); })
        .Method("RequestPermission", &PM::RequestPermission)
        .Method("QuitGame", &PM::QuitGame)
        .Method("CanShowAdOnResume", &PM::CanShowAdOnResume)
        .Method("CheckScreenAdIsShowed", &PM::CheckScreenAdIsShowed)
        .Method("CheckAdIsShowed", [](PM& p, int32_t adType) { return p.CheckAdIsShowed(adType); })
        .Method("RemoveAllAds", &PM::RemoveAllAds)
        .Method(
            "ShowRewardAdOrShowCrossIfRewardNotReady",
            [](PM& p, PM::RewardAction h) { return p.ShowRewardAdOrShowCrossIfRewardNotReady(std::move(h)); },
            [](PM& p) { return p.ShowRewardAdOrShowCrossIfRewardNotReady(nullptr); })
        .Method(
            "ShowRewardAd",
            [](PM& p, StringMap info, PM::RewardAction h) { return p.ShowRewardAd(info, std::move(h)); },
            [](PM& p, StringMap info) { return p.ShowRewardAd(info, nullptr); })
        .Method(
            "ShowInterstitialRewardAd",
            [](PM& p, std::function<void(bool)> h) { p.ShowInterstitialRewardAd(std::move(h)); },
            [](PM& p) { p.ShowInterstitialRewardAd(nullptr); });
}

// Adds the members in three ways according to how scripts use them. Plain settings are bound by
// member pointer, handler slots get a setter alone, and events get a getter that returns a
// reference, so that scripts reach the manager's own event and not a copy of it. The status
// enumeration is attached to the class builder, so it belongs to PluginManager and is not a global
// of its own.
void AddSettingsAndHandlers(engine::script::ClassBuilder<PM>& b) {
    // Each slot's setter takes its parameter type from the member with decltype, so a changed
    // handler signature in PluginManager carries over without an edit here. The events spell their
    // argument types out instead: if OnAdsRewardHandler stopped being an event of string, int32_t
    // and bool, its returned reference would no longer match and this code would not compile until
    // it was changed too.
    b.Field("supportLocalization", &PM::supportLocalization)
        .Field("autoShowBanner", &PM::autoShowBanner)
        .Field("showBannerSceneIdx", &PM::showBannerSceneIdx)
        .WriteOnlyProperty("OnBlowing",
                           [](PM& p, decltype(PM::OnBlowing) handler) { p.OnBlowing = std::move(handler); })
        .WriteOnlyProperty("OnBlowSuccessfully",
                           [](PM& p, decltype(PM::OnBlowSuccessfully) handler) {
                               // Assigning replaces whatever the slot held before, so a script
                               // that sets it again drops its earlier handler.
                               p.OnBlowSuccessfully = std::move(handler);
                           })
        .WriteOnlyProperty(
            "OnBlowFailed",
            [](PM& p, decltype(PM::OnBlowFailed) handler) { p.OnBlowFailed = std::move(handler); })
        .WriteOnlyProperty("OnRestoreUserSuccess",
                           [](PM& p, decltype(PM::OnRestoreUserSuccess) handler) {
                               // The parameter is this lambda's own object, so it can be moved
                               // into the slot.
                               p.OnRestoreUserSuccess = std::move(handler);
                           })
        .WriteOnlyProperty(
            "OnRestoreUserFail",
            [](PM& p, decltype(PM::OnRestoreUserFail) handler) { p.OnRestoreUserFail = std::move(handler); })
        .WriteOnlyProperty("OnPickImageFromAlbum",
                           [](PM& p, decltype(PM::OnPickImageFromAlbum) handler) {
                               // The image slot and the texture slot below are separate members;
                               // setting one leaves the other as it was.
                               p.OnPickImageFromAlbum = std::move(handler);
                           })
        .WriteOnlyProperty("OnPickTextureFromAlbum",
                           [](PM& p, decltype(PM::OnPickTextureFromAlbum) handler) {
                               p.OnPickTextureFromAlbum = std::move(handler);
                           })
        .WriteOnlyProperty("OnPermissionAction",
                           [](PM& p, decltype(PM::OnPermissionAction) handler) {
                               p.OnPermissionAction = std::move(handler);
                           })
        .WriteOnlyProperty(
            "OnUpgradeAction",
            [](PM& p, decltype(PM::OnUpgradeAction) handler) { p.OnUpgradeAction = std::move(handler); })
        .WriteOnlyProperty(
            "OnAdsRewardAction",
            [](PM& p, decltype(PM::OnAdsRewardAction) handler) { p.OnAdsRewardAction = std::move(handler); })
        .WriteOnlyProperty("OnInterstitialRewardAction",
                           [](PM& p, decltype(PM::OnInterstitialRewardAction) handler) {
                               // This slot belongs to the manager and stays set between calls,
                               // whereas ShowInterstitialRewardAd takes a handler with the call
                               // itself. The binding does not link the two.
                               p.OnInterstitialRewardAction = std::move(handler);
                           })
        .Event("OnImageSaveSuccessed", [](PM& p) -> Event<>& { return p.OnImageSaveSuccessed; })
        .Event("OnImageSaveFailed", [](PM& p) -> Event<>& { return p.OnImageSaveFailed; })
        .Event("OnShareDidSuccessed", [](PM& p) -> Event<>& { return p.OnShareDidSuccessed; })
        .Event("OnShareDidFailed", [](PM& p) -> Event<>& { return p.OnShareDidFailed; })
        .Event("OnAdsShowHandler", [](PM& p) -> Event<int32_t>& { return p.OnAdsShowHandler; })
        .Event("OnAdsShowWithAdIdHandler",
               [](PM& p) -> Event<int32_t, std::string>& { return p.OnAdsShowWithAdIdHandler; })
        .Event("OnAdsWillRemoveHandler", [](PM& p) -> Event<int32_t>& { return p.OnAdsWillRemoveHandler; })
        .Event("OnAdsRemoveHandler", [](PM& p) -> Event<int32_t>& { return p.OnAdsRemoveHandler; })
        .Event("OnAdsRewardHandler",
               [](PM& p) -> Event<std::string, int32_t, bool>& { return p.OnAdsRewardHandler; })
        .Event("OnAdsShowTimeoutHandler", [](PM& p) -> Event<int32_t>& { return p.OnAdsShowTimeoutHandler; })
        .Enum<PM::RequestRewardAdStatus>(
            "RequestRewardAdStatus",
            {{"RequestRewardAdStatusNone", PM::RequestRewardAdStatus::RequestRewardAdStatusNone},
             {"RequestRewardAdStatusRewarding", PM::RequestRewardAdStatus::RequestRewardAdStatusRewarding},
             {"RequestRewardAdStatusCrossing", PM::RequestRewardAdStatus::RequestRewardAdStatusCrossing},
             {"RequestRewardAdStatusFailed", PM::RequestRewardAdStatus::RequestRewardAdStatusFailed},
             {"RequestInterstitialReward", PM::RequestRewardAdStatus::RequestInterstitialReward}});
}

} // namespace

// Builds the class in two steps on one builder. No constructor is registered, unlike for the
// service façades, so scripts get at the manager through the static Instance property.
void OpenPluginManagerBinding(engine::script::Bindings& bindings) {
    // The builder needs a name because both helpers take it by non-const reference, which cannot
    // bind to a temporary.
    auto b = bindings.Class<PM>("");
    AddOperations(b);
    // Continues on the same builder, so these entries join the operations in one class; a fresh
    // builder here would not carry on from the one above.
    AddSettingsAndHandlers(b);
}

} // namespace shell
