/*
 * Applies the app-wide settings on waking and handles the message that the app is returning to the
 * foreground. The event to scripts comes first and unconditionally, and the ad is then subject to
 * a chain of checks.
 */
#include "launch/GlobalManager.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "launch/ActiveScene.h"
#include "platform/AdsManagerScript.h"
#include "platform/PluginManager.h"
#include "platform/PluginPayloads.h"

namespace shell {

SHELL_DEFINE_TYPE(GlobalManager) {
    type.Field("frameRate", &GlobalManager::frameRate);
    type.Field("multiTouchEnabled", &GlobalManager::multiTouchEnabled);
    type.Field("resumeShowAd", &GlobalManager::resumeShowAd);
}

void GlobalManager::Awake() {
    // A duplicate that fails to claim the singleton leaves before it can change settings or
    // register a second handler.
    if (!ClaimSingleton())
        return;
    engine::World::Current().SetTargetFrameRate(frameRate);
    engine::Input::SetMultiTouchEnabled(multiTouchEnabled);
    RegisterMessageHandler("OnApplicationWillEnterForeground",
                           [this](const std::any&) { OnApplicationWillEnterForeground(); });
}

void GlobalManager::OnApplicationWillEnterForeground() {
    onAppResume.Invoke();
    PluginManager* plugins = PluginManager::Instance();
    if (!resumeShowAd || !plugins->CanShowAdOnResume())
        return;
    // With no active scene the index is -1, which is below a showBannerSceneIdx of 0 or more, so
    // no ad shows.
    if (ActiveSceneBuildIndex() < plugins->showBannerSceneIdx || plugins->CheckScreenAdIsShowed())
        return;
    engine::Log::Info("OnApplicationWillEnterForeground: will show interstitial.");
    if (plugins->adsPlugin()->ShowAd(static_cast<int32_t>(AdType::AdTypeInterstitialAds)))
        onInterstitialWillShow.Invoke();
}

} // namespace shell
