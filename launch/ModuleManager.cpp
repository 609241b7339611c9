/*
 * Remembers the current module's name and uses it to filter repeats, so one stay in a module
 * yields one screen event.
 */
#include "launch/ModuleManager.h"

#include "launch/ActiveScene.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/PluginManager.h"
#include "platform/PluginPayloads.h"

namespace shell {

SHELL_DEFINE_TYPE(ModuleManager) {
    type.Field("currentModuleName", &ModuleManager::currentModuleName);
}

void ModuleManager::Awake() {
    ClaimSingleton();
}

bool ModuleManager::EnterModule(const std::string& moduleName, bool isShowAd) {
    if (moduleName == currentModuleName)
        return false;
    currentModuleName = moduleName;
    PluginManager* plugins = PluginManager::Instance();
    plugins->analyticsPlugin()->SendScreenEvent(moduleName);
    // The screen event has already gone out here, so false does not mean the module was not
    // entered. With showBannerSceneIdx at 2, scene 1 stops here and scene 2 asks for the ad.
    if (!isShowAd || ActiveSceneBuildIndex() < plugins->showBannerSceneIdx)
        return false;
    return plugins->adsPlugin()->ShowAd(static_cast<int32_t>(AdType::AdTypeInterstitialAds));
}

} // namespace shell
