// The JSON payload records of the native callbacks to the plugin manager (read with the engine's
// JSON-to-record mapping: keys equal the member names, a missing key keeps the default) and the ad
// kinds passed to and from the native ads manager as plain integers. Plain data; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Ad kinds; there is no 2721. Full-screen kinds are 2722 to 2724.
enum class AdType : int32_t {
    AdTypeBannerAds = 2720,
    AdTypeInterstitialAds = 2722,
    AdTypeCrossPromoAds = 2723,
    AdTypeRewardedAds = 2724,
    AdTypeNativeAds = 2725,
    AdTypeNone = -1
};

struct MicrophoneStatus {
    int volume = -100;
    std::string error;
    std::string state;
    template <class V> static void Describe(V& v, MicrophoneStatus& s) {
        v("volume", s.volume);
        v("error", s.error);
        v("state", s.state);
    }
};

struct PickImageFinished {
    std::string path;
    template <class V> static void Describe(V& v, PickImageFinished& p) { v("path", p.path); }
};

struct AdClass {
    int ad_type = -1;
    std::string error_msg;
    std::string ad_id;
    template <class V> static void Describe(V& v, AdClass& a) {
        v("ad_type", a.ad_type);
        v("error_msg", a.error_msg);
        v("ad_id", a.ad_id);
    }
};

struct RewardClass {
    std::string item_name;
    int amount = 0;
    int isskipped = 0; // greater than 0: skipped
    template <class V> static void Describe(V& v, RewardClass& r) {
        v("item_name", r.item_name);
        v("amount", r.amount);
        v("isskipped", r.isskipped);
    }
};

} // namespace shell
