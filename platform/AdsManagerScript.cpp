// Advertising façade operations: the device test, then the adapter call.
#include "platform/AdsManagerScript.h"

#include "platform/OrbAdsShellAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(AdsManagerScript) {}

namespace {
OrbAdsShellAdapter& Adapter() {
    // Fetched anew for each call and kept nowhere. Callers test IsServiceDevice first, so off a
    // device the adapter is not even asked for its instance.
    return *OrbAdsShellAdapter::getInstance();
}
constexpr int32_t kBanner = 2720;
} // namespace

void AdsManagerScript::SetGameObjectName(const std::string& gameObjectName) {
    if (IsServiceDevice())
        Adapter().setGameObjName(gameObjectName);
}

bool AdsManagerScript::ShowAd(int32_t adType) {
    // The && stops at a failed device test, which gives false without reaching the adapter; on a
    // device the adapter's answer is returned unchanged. ShowAdWithInfo and IsBannerShowing work
    // the same way.
    return IsServiceDevice() && Adapter().showAd(adType);
}

bool AdsManagerScript::ShowAdWithInfo(int32_t adType, const StringMap& dic) {
    return IsServiceDevice() && Adapter().showAdWithInfo(adType, dic);
}

void AdsManagerScript::RemoveAd(int32_t adType) {
    if (IsServiceDevice())
        Adapter().removeAd(adType);
}

void AdsManagerScript::SetPosition(int32_t adType, int32_t positionType) {
    if (IsServiceDevice())
        Adapter().setPosition(adType, positionType);
}

std::pair<float, float> AdsManagerScript::GetBannerSize() {
    // Only the chosen branch is evaluated, so the zero pair is returned without touching the
    // adapter.
    return IsServiceDevice() ? Adapter().getBannerSize(kBanner) : std::pair<float, float>{0.0f, 0.0f};
}

void AdsManagerScript::StartAdsRequests() {
    if (IsServiceDevice())
        Adapter().StartAdsRequests();
}

void AdsManagerScript::StopAdsRequests() {
    if (IsServiceDevice())
        Adapter().StopAdsRequests();
}

void AdsManagerScript::NotifyToPreloadAds() {
    if (IsServiceDevice())
        Adapter().NotifyToPreloadAds();
}

bool AdsManagerScript::IsBannerShowing() {
    return IsServiceDevice() && Adapter().IsBannerShowing();
}

} // namespace shell
