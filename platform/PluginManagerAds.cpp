// The plugin manager's advertising flows: the banner routine, reward requests behind a one-second
// gate, the interstitial retry routine, the ads manager's callbacks with the on-screen map, game
// audio pause and resume, and the guarded handler calls with their log prefixes.
#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Wait.h"
#include "platform/AdsManagerScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "platform/PluginMessages.h"

#include <thread>

namespace shell {

namespace {

// Turns script requests and native ad messages into ad calls, audio pauses and rewards. A request
// passes the gate, checks the network, stores its handler and asks the ads plugin to show an ad;
// the outcome comes later through the messages bound in RegisterAdMessages. In between,
// _requestingRewardAdStatus remembers what the ad is for, so that OnAdsCollapsed and OnAdsFailed
// can choose the reply, while m_adsShowedKV records the kinds on screen. An interstitial that
// cannot be shown at once is retried by a routine, which a full-screen OnAdsExpanded or a newer
// interstitial request stops.
constexpr int32_t kBanner = int32_t(AdType::AdTypeBannerAds);
constexpr int32_t kInterstitial = int32_t(AdType::AdTypeInterstitialAds);
constexpr int32_t kCross = int32_t(AdType::AdTypeCrossPromoAds);
constexpr int32_t kRewarded = int32_t(AdType::AdTypeRewardedAds);
constexpr int32_t kNative = int32_t(AdType::AdTypeNativeAds);

// A range test, so it depends on the full-screen kinds staying consecutive in AdType: 2722 to 2724
// pass, while the banner (2720) and native ads (2725) do not.
bool IsFullScreen(int32_t kind) {
    return kind >= kInterstitial && kind <= kRewarded;
}

// Runs a handler call; a failure is logged after the prefix and the flow goes on. False when it
// failed. A script handler's error does not propagate (the script host logs it as an exception), so an
// exception logged on this thread during the call counts as the handler's failure too.
template <class F> bool Guarded(const char* prefix, F&& call) {
    std::string failure;
    int listener =
        engine::Log::AddListener([&failure, thread = std::this_thread::get_id()](
                                     const std::string& message, const std::string&, engine::LogType type) {
            // The thread test comes first: only this thread's listener call may touch `failure`.
            if (std::this_thread::get_id() == thread && type == engine::LogType::Exception && failure.empty())
                failure = message.empty() ? "exception" : message;
        });
    try {
        call();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The listener holds a reference to the local `failure`, so it has to be removed before this
    // function returns.
    engine::Log::RemoveListener(listener);
    if (failure.empty())
        return true;
    engine::Log::Error(std::string(prefix) + failure);
    return false;
}

using Status = PluginManager::RequestRewardAdStatus;

} // namespace

const char* PluginManager::StatusName(RequestRewardAdStatus status) {
    switch (status) {
    case Status::RequestRewardAdStatusNone:
        return "RequestRewardAdStatusNone";
    case Status::RequestRewardAdStatusRewarding:
        return "RequestRewardAdStatusRewarding";
    case Status::RequestRewardAdStatusCrossing:
        return "RequestRewardAdStatusCrossing";
    case Status::RequestRewardAdStatusFailed:
        return "RequestRewardAdStatusFailed";
    case Status::RequestInterstitialReward:
        return "RequestInterstitialReward";
    }
    // An empty string rather than null, because the callers append the result to a std::string.
    return "";
}

void PluginManager::RegisterAdMessages() {
    // Wraps an action so that it receives the parsed AdClass together with the raw text; when the
    // JSON is malformed the action is not run.
    auto on = [this](const char* name, std::function<void(const AdClass&, const std::string&)> action) {
        // `name` is kept as a bare pointer inside the handler, so it must outlive the
        // registration, as the string literals below do.
        RegisterMessageHandler(name, [name, action = std::move(action)](const std::any& p) {
            std::string text = PayloadText(p);
            AdClass ad;
            if (ReadPayload(name, text, ad))
                action(ad, text);
        });
    };
    // Loaded and clicked ads only log or are ignored: their payload is not read.
    RegisterMessageHandler("OnAdsLoaded", [](const std::any& p) {
        engine::Log::Info("PluginManager>>OnAdsLoaded: " + PayloadText(p));
    });
    RegisterMessageHandler("OnAdsClicked", [](const std::any&) {});
    on("OnAdsExpanded", [this](const AdClass& ad, const std::string&) { OnAdsExpanded(ad); });
    on("OnAdsWillCollapse", [this](const AdClass& ad, const std::string& p) {
        engine::Log::Info("PluginManager>>OnAdsWillCollapse: " + p);
        Guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:",
                [&] { OnAdsWillRemoveHandler.Invoke(ad.ad_type); });
    });
    on("OnAdsCollapsed", [this](const AdClass& ad, const std::string& p) { OnAdsCollapsed(ad, p); });
    on("OnAdsFailed", [this](const AdClass& ad, const std::string& p) { OnAdsFailed(ad, p); });
    // Bypasses `on` because this payload is a RewardClass, not an AdClass; OnRewarded parses it
    // itself.
    RegisterMessageHandler("OnRewarded", [this](const std::any& p) { OnRewarded(PayloadText(p)); });
}

// Banners are left out, but native ads count: with 2720 shown and 2724 hidden the answer is false,
// and with 2725 shown it is true.
bool PluginManager::CheckScreenAdIsShowed() const {
    for (const auto& [kind, shown] : m_adsShowedKV)
        if (kind != kBanner && shown)
            return true;
    return false;
}

bool PluginManager::CheckAdIsShowed(int32_t adType) const {
    // A lookup with find adds no entry, and a kind that has never been expanded reads as not
    // shown.
    auto it = m_adsShowedKV.find(adType);
    return it != m_adsShowedKV.end() && it->second;
}

// Only asks the plugin to remove the ads. The on-screen map and the audio pause are left as they
// are; OnAdsCollapsed and OnAdsFailed reset those.
void PluginManager::RemoveAllAds() {
    for (int32_t kind : {kBanner, kCross, kInterstitial, kNative, kRewarded})
        adsPlugin()->RemoveAd(kind);
}

engine::Routine PluginManager::CheckIfBannerCanShow() {
    auto activeIndex = [] {
        engine::Scene* scene = engine::World::Current().Scenes().GetActiveScene();
        // Without an active scene the index is -1, which keeps the routine waiting for a threshold
        // of 0 or more.
        return scene ? scene->BuildIndex() : -1;
    };
    // Any scene at or past the threshold ends the wait: with showBannerSceneIdx at 2, scenes 0 and
    // 1 keep polling every half second and scene 2 or 5 lets the banner show.
    while (activeIndex() < showBannerSceneIdx)
        co_await engine::WaitForSeconds(0.5f);
    adsPlugin()->ShowAd(kBanner);
}

// The gate closes on admission, before the network or the ad is checked, so a request that fails
// right afterwards has still used it up.
bool PluginManager::AdmitRewardRequest() {
    if (!_isCanRequestingReward)
        return false;
    engine::StartRoutine(*this, OpenRequestGateAfterOneSecond());
    _isCanRequestingReward = false;
    return true;
}

// The one-second timer of the request gate, on the world's clock (real time, unscaled).
engine::Routine PluginManager::OpenRequestGateAfterOneSecond() {
    co_await engine::WaitForSecondsRealtime(1.0f);
    RequestRewardBlock();
}

void PluginManager::PopAlert(const char* key) {
    internalSDk()->popAlertDialog(GetLocalization(key));
}

// True means that the plugin agreed to show the ad, not that a reward was earned; the reward
// reaches the handler later through OnRewarded. On false the handler has not been called from
// here.
bool PluginManager::RequestRewardVideo(RewardAction handler, const std::function<bool()>& show) {
    if (!AdmitRewardRequest())
        return false;
    if (!netAvailable()) {
        PopAlert(AdUnlockNoNetwork);
        return false;
    }
    // Stored before `show` runs, so it is in place however soon a callback comes. An empty handler
    // leaves the earlier one stored, and that one then gets the reward.
    if (handler)
        OnAdsRewardAction = std::move(handler);
    if (!show()) {
        PopAlert(AdLoadProblem);
        return false;
    }
    _requestingRewardAdStatus = Status::RequestRewardAdStatusRewarding;
    engine::Log::Info(std::string("PluginManager>>RequestRewardAdStatusRewarding:") +
                      StatusName(_requestingRewardAdStatus));
    return true;
}

// Only the rewarded kind is requested; if it cannot be shown, the player gets the alert and the
// caller gets false, with no cross-promotion ad tried.
bool PluginManager::ShowRewardAdOrShowCrossIfRewardNotReady(RewardAction handler) {
    return RequestRewardVideo(std::move(handler), [this] { return adsPlugin()->ShowAd(kRewarded); });
}

bool PluginManager::ShowRewardAd(const StringMap& info, RewardAction handler) {
    // Capturing `info` by reference works because RequestRewardVideo calls the lambda before it
    // returns and does not keep it.
    return RequestRewardVideo(std::move(handler),
                              [this, &info] { return adsPlugin()->ShowAdWithInfo(kRewarded, info); });
}

// The handler gets true when the interstitial collapses, and false when there is no network or the
// retries run out. A request refused by the gate does not call it.
void PluginManager::ShowInterstitialRewardAd(std::function<void(bool)> handler) {
    if (!AdmitRewardRequest())
        return;
    if (!netAvailable()) {
        PopAlert(AdUnlockNoNetwork);
        // Calls the argument directly, since it is not stored yet; a handler kept from an earlier
        // request is neither called nor replaced.
        if (handler)
            Guarded("PluginManager>>ShowInterstitialRewardAd 处理有异常:", [&] { handler(false); });
        return;
    }
    if (handler)
        OnInterstitialRewardAction = std::move(handler);
    // Clears what an earlier request left, so that an ad closing while this one is still being
    // retried is not taken for its result.
    _requestingRewardAdStatus = Status::RequestRewardAdStatusNone;
    if (adsPlugin()->ShowAd(kInterstitial)) {
        _requestingRewardAdStatus = Status::RequestInterstitialReward;
        return;
    }
    // Retries can last about five seconds, longer than the gate, so an earlier routine may still
    // be running. Once stopped it cannot take down its loading view, so that is done here.
    if (m_TestShowInterstitial.IsRunning()) {
        StopInterstitialRetry();
        internalSDk()->removeLoadingView();
    }
    m_TestShowInterstitial = engine::StartRoutine(*this, TestShowInterstitialRewardAd());
}

void PluginManager::StopInterstitialRetry() {
    engine::StopRoutine(m_TestShowInterstitial);
    m_TestShowInterstitial = {};
}

engine::Routine PluginManager::TestShowInterstitialRewardAd() {
    internalSDk()->showLoadingView();
    // Waits before each try because the caller has just failed to show the ad. Five failures put
    // the alert and the false reply about five seconds after the request.
    for (int attempts = 0; attempts < 5; ++attempts) {
        co_await engine::WaitForSeconds(1.0f);
        if (adsPlugin()->ShowAd(kInterstitial)) {
            _requestingRewardAdStatus = Status::RequestInterstitialReward;
            internalSDk()->removeLoadingView();
            m_TestShowInterstitial = {};
            co_return;
        }
    }
    internalSDk()->removeLoadingView();
    PopAlert(AdLoadProblem);
    if (OnInterstitialRewardAction)
        Guarded("PluginManager>>TestShowInterstitialRewardAd 处理有异常:",
                [&] { OnInterstitialRewardAction(false); });
    m_TestShowInterstitial = {};
}

void PluginManager::OnAdsExpanded(const AdClass& ad) {
    int32_t kind = ad.ad_type;
    if (IsFullScreen(kind)) {
        // With a full-screen ad up, a further retry could request an interstitial on top of it.
        if (m_TestShowInterstitial.IsRunning())
            engine::StopRoutine(m_TestShowInterstitial);
        m_TestShowInterstitial = {};
        // Must read the map before the flag is set below: only the change from hidden to shown
        // pauses the audio, and a repeated message does not pause it again.
        if (!CheckAdIsShowed(kind))
            engine::AudioListener::SetPaused(true);
    }
    m_adsShowedKV[kind] = true;
    const char* prefix = "PluginManager>>OnAdsShowHandler 处理有异常:";
    // The handler with the ad id runs only if the first one did not fail.
    if (Guarded(prefix, [&] { OnAdsShowHandler.Invoke(kind); }))
        Guarded(prefix, [&] { OnAdsShowWithAdIdHandler.Invoke(kind, ad.ad_id); });
}

// The requester's own action runs before the general handler, and a failure in it skips the
// general one. The action stays stored afterwards.
void PluginManager::GrantReward(const std::string& item, int32_t amount, bool skipped) {
    const char* prefix = "PluginManager>>OnAdsRewardHandler 处理中有异常:";
    if (Guarded(prefix, [&] {
            if (OnAdsRewardAction)
                OnAdsRewardAction(item, amount, skipped);
        }))
        Guarded(prefix, [&] { OnAdsRewardHandler.Invoke(item, amount, skipped); });
}

void PluginManager::OnAdsCollapsed(const AdClass& ad, const std::string& payload) {
    int32_t kind = ad.ad_type;
    engine::Log::Info("PluginManager>>OnAdsCollapsed: " + payload);
    // Lowered before any handler runs, so a handler that asks CheckAdIsShowed sees this kind as
    // gone.
    m_adsShowedKV[kind] = false;
    if (kind == kInterstitial || kind == kCross) {
        internalSDk()->removeLoadingView();
        if (_requestingRewardAdStatus == Status::RequestInterstitialReward) {
            if (OnInterstitialRewardAction)
                Guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:",
                        [&] { OnInterstitialRewardAction(true); });
        } else if (_requestingRewardAdStatus == Status::RequestRewardAdStatusCrossing) {
            GrantReward("RewardCross", 1, false);
        }
        _requestingRewardAdStatus = Status::RequestRewardAdStatusNone;
        engine::AudioListener::SetPaused(false);
    } else if (kind == kRewarded) {
        engine::AudioListener::SetPaused(false);
        _requestingRewardAdStatus = Status::RequestRewardAdStatusNone;
    }
    Guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:",
            [&] { OnAdsWillRemoveHandler.Invoke(kind); });
    Guarded("PluginManager>>OnAdsRemoveHandler 处理有异常:", [&] { OnAdsRemoveHandler.Invoke(kind); });
}

// Acts on two pairs of kind and error text; any other failure is only logged and leaves status,
// audio and map unchanged.
void PluginManager::OnAdsFailed(const AdClass& ad, const std::string& payload) {
    int32_t kind = ad.ad_type;
    engine::Log::Info("PluginManager>>OnAdsFailed: " + payload +
                      "   curr_status:" + StatusName(_requestingRewardAdStatus));
    if (ad.error_msg.empty())
        return;
    if (kind == kRewarded && ad.error_msg == "VIDEO_PLAYBACK_ERROR") {
        engine::Log::Info("PluginManager>>Ad Timeout: VIDEO_PLAYBACK_ERROR");
        _requestingRewardAdStatus = Status::RequestRewardAdStatusFailed;
        engine::AudioListener::SetPaused(false);
        m_adsShowedKV[kRewarded] = false;
        // An interstitial stands in for the broken video. If it shows, the status goes from Failed
        // to Crossing, and its collapse then grants "RewardCross" with amount 1; if not, the
        // status stays Failed and the player is alerted.
        if (adsPlugin()->ShowAd(kInterstitial))
            _requestingRewardAdStatus = Status::RequestRewardAdStatusCrossing;
        else
            PopAlert(AdLoadProblem);
        Guarded("PluginManager>>OnAdsShowTimeoutHandler 处理有异常:",
                [&] { OnAdsShowTimeoutHandler.Invoke(kRewarded); });
    } else if ((kind == kInterstitial || kind == kCross) && ad.error_msg == "INTERSTITIAL_SHOWING_ERROR") {
        engine::Log::Info("PluginManager>>Ad Timeout: INTERSTITIAL_SHOWING_ERROR");
        // Tested before the status is overwritten: the alert is for a player who was waiting for a
        // reward, and an ordinary interstitial fails without one.
        if (_requestingRewardAdStatus == Status::RequestInterstitialReward ||
            _requestingRewardAdStatus == Status::RequestRewardAdStatusCrossing)
            PopAlert(AdLoadProblem);
        _requestingRewardAdStatus = Status::RequestRewardAdStatusFailed;
        engine::AudioListener::SetPaused(false);
        m_adsShowedKV[kind] = false;
        Guarded("PluginManager>>OnAdsShowTimeoutHandler 处理有异常:",
                [&] { OnAdsShowTimeoutHandler.Invoke(kind); });
    }
}

void PluginManager::OnRewarded(const std::string& payload) {
    // Reset before parsing, so a malformed payload also ends the pending request.
    _requestingRewardAdStatus = Status::RequestRewardAdStatusNone;
    RewardClass reward;
    if (!ReadPayload("OnRewarded", payload, reward))
        return;
    engine::Log::Info("PluginManager>>OnRewards:" + payload);
    GrantReward(reward.item_name, reward.amount, reward.isskipped > 0);
}

} // namespace shell
