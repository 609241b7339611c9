// GlobalManager: the app-wide settings applied once at creation (target frame rate, multi-touch) and
// the return to the foreground, which the native side reports as the message
// "OnApplicationWillEnterForeground" to "[GlobalManager]": a script event and, where the plugin
// manager allows it, an interstitial. Singleton on its persistent object; main thread.
// Depends on engine/core, engine/input and platform (PluginManager).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

#include <cstdint>

namespace shell {

class GlobalManager final : public engine::Behaviour, public engine::Singleton<GlobalManager> {
    SHELL_OBJECT(GlobalManager, engine::Behaviour)
public:
    int32_t frameRate = 60;
    bool multiTouchEnabled = false;
    // Whether a return to the foreground may show an interstitial.
    bool resumeShowAd = true;
    // Raised on every return to the foreground.
    engine::Event<> onAppResume;
    // Raised when a return to the foreground has started an interstitial.
    engine::Event<> onInterstitialWillShow;

    // Raises onAppResume, then shows an interstitial (ad type 2722) when resumeShowAd is set, the
    // plugin manager allows an ad on resume, the active scene's build index has reached
    // showBannerSceneIdx and no full-screen ad is showing.
    void OnApplicationWillEnterForeground();

    void Awake() override;
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
