// The advertising façade: on a device (Android or iOS) each operation forwards to the native ads
// adapter; elsewhere it does nothing and answers its fixed default. Keeps no state. Created by the
// plugin manager (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"
#include "platform/NativeBridge.h"

#include <cstdint>
#include <string>
#include <utility>

namespace shell {

// Banner placements for SetPosition.
enum class BannerAdPosition : int32_t {
    kLayoutTopLeft = 160,
    kLayoutTopCenter = 161,
    kLayoutTopRight = 162,
    kLayoutCenterLeft = 163,
    kLayoutCenter = 164,
    kLayoutCenterRight = 165,
    kLayoutBottomLeft = 166,
    kLayoutBottomCenter = 167,
    kLayoutBottomRight = 168
};

class AdsManagerScript final : public engine::Object {
    SHELL_OBJECT(AdsManagerScript, engine::Object)
public:
    // Names the scene object that receives the native callbacks.
    void SetGameObjectName(const std::string& gameObjectName);
    // True when the ad is being shown; false off a device.
    bool ShowAd(int32_t adType);
    bool ShowAdWithInfo(int32_t adType, const StringMap& dic);
    void RemoveAd(int32_t adType);
    void SetPosition(int32_t adType, int32_t positionType);
    // The banner's (width, height) in screen pixels as the native side reports them; (0, 0) off a device.
    std::pair<float, float> GetBannerSize();
    void StartAdsRequests();
    void StopAdsRequests();
    void NotifyToPreloadAds();
    bool IsBannerShowing();
    // Nothing on any platform.
    void ShellIsReady() {}
    // Always true.
    bool CanShowAdOnResume() { return true; }
};

} // namespace shell
