// The adapter of the native ads manager ("com.common.android.ads.AdsManager"): one operation per native
// method, with the method names as constants. A process-wide singleton created on first use; it performs no
// platform test (the façades do) and catches nothing. Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <cstdint>
#include <string>
#include <utility>

namespace shell {

class OrbAdsShellAdapter {
public:
    static OrbAdsShellAdapter* getInstance();

    bool showAd(int32_t adType);
    bool showAdWithInfo(int32_t adType, const StringMap& dic);
    void removeAd(int32_t adType);
    void setPosition(int32_t adType, int32_t bannerPosition);
    void setGameObjName(const std::string& name);
    void StartAdsRequests();
    void StopAdsRequests();
    void NotifyToPreloadAds();
    bool IsBannerShowing();
    // (width, height) in screen pixels as the native side reports them: two native calls.
    std::pair<float, float> getBannerSize(int32_t adType);

    static constexpr const char* _methodShowAd = "showAd";
    static constexpr const char* _methodShowAdWithInfo = "showAdWithInfo";
    static constexpr const char* _methodRemoveAd = "removeAd";
    static constexpr const char* _methodSetBannerPosition = "setBannerPosition";
    static constexpr const char* _methodSetGameObjName = "setGameObjName";
    static constexpr const char* _methodRecoveryAds = "recoveryAds";
    static constexpr const char* _methodInterruptAds = "interruptAds";
    static constexpr const char* _methodNotifyToPreloadAds = "notifyToPreloadAds";
    static constexpr const char* _methodIsBannerShowing = "isBannerShowing";
    static constexpr const char* _methodGetAdBannerWidth = "getAdBannerWidth";
    static constexpr const char* _methodGetAdBannerHeight = "getAdBannerHeight";

private:
    OrbAdsShellAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
