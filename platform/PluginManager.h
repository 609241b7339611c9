// The one façade through which the app and its scripts reach the native services: a singleton
// component on the persistent scene object "[PluginManager]". It creates each service façade on
// first use and registers its own object's name with it, so that the native callbacks come back to
// that object as by-name messages, which it turns into events and handler calls; it keeps the
// localization of its alerts and the advertising state (which ads are on screen, the reward request,
// its one-second gate, the interstitial retry routine, the banner routine). Owns the façades for its
// whole life; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"
#include "platform/NativeBridge.h"
#include "platform/PluginPayloads.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class TextAsset;
class Texture2D;
} // namespace engine

namespace shell {

class AdsManagerScript;
class AnalyticsSDKScript;
class InternalSDKManagerScript;
class MoreGameManagerScript;
class NewsBlastScript;
class RateToolScript;
class RuntimePermissionScript;
class ShareControllerScript;

class PluginManager final : public engine::Behaviour, public engine::Singleton<PluginManager> {
    SHELL_OBJECT(PluginManager, engine::Behaviour)
public:
    enum class RequestRewardAdStatus : int32_t {
        RequestRewardAdStatusNone = 0,
        RequestRewardAdStatusRewarding = 1,
        RequestRewardAdStatusCrossing = 2,
        RequestRewardAdStatusFailed = 3,
        RequestInterstitialReward = 4
    };
    static const char* StatusName(RequestRewardAdStatus status);

    using RewardAction = std::function<void(const std::string& itemName, int32_t amount, bool skipped)>;

    PluginManager();
    ~PluginManager() override;

    // ---- settings ---------------------------------------------------------------------------
    // When false, the alert texts are always English.
    bool supportLocalization = false;
    // Localization files; when absent, loaded by name ("pluginmanager_en", "pluginmanager_zh").
    engine::Handle<engine::TextAsset> english, chinese;
    // Start the banner routine at creation.
    bool autoShowBanner = true;
    // Smallest build index of the active scene at which the banner may show.
    int32_t showBannerSceneIdx = 1;

    static constexpr const char* AdUnlockNoNetwork = "Ad_Unlock_NoNetwork";
    static constexpr const char* AdLoadProblem = "Ads_loading_problem";

    // ---- the service façades, each created on first access and kept ---------------------------
    InternalSDKManagerScript* internalSDk();
    AdsManagerScript* adsPlugin();
    AnalyticsSDKScript* analyticsPlugin();
    ShareControllerScript* sharePlugin();
    MoreGameManagerScript* moreGame();
    NewsBlastScript* newsBlast();
    RateToolScript* rateTool();
    RuntimePermissionScript* permissiom();

    // ---- operations -------------------------------------------------------------------------
    // Creates the ads façade, then tells the native SDK "shellIsReady"; a failure is logged.
    void NotifyShellIsReady();
    // One-shot network callback, answered by "OnNetworkIsReady"; then NotifyShellIsReady.
    void AddNetworkCheckCallBack(std::function<void(const std::string&)> handler);
    // One-shot user-data callback, answered by "OnUserDataIsReady".
    void AddUserDataCallBack(std::function<void(const std::string&)> handler);
    static bool netAvailable();
    static bool isWifi();
    void RateUs();
    bool HasRated();
    bool isShowRate() const { return m_isShowRate; }
    bool newsblastIsShow() const { return m_newsblastIsShow; }
    void StartToCheckMicrophone();
    void StopCheckingMicrophone();
    // Request code 100, permission mask 8388608.
    void RequestPermission();
    void QuitGame();
    void SetLanguage(const std::string& lang);
    std::string GetLocalization(const std::string& key);

    // ---- advertising ------------------------------------------------------------------------
    bool CanShowAdOnResume() const { return true; }
    // Any ad kind other than the banner on screen.
    bool CheckScreenAdIsShowed() const;
    bool CheckAdIsShowed(int32_t adType) const;
    void RemoveAllAds();
    bool ShowRewardAdOrShowCrossIfRewardNotReady(RewardAction handler);
    bool ShowRewardAd(const StringMap& info, RewardAction handler);
    void ShowInterstitialRewardAd(std::function<void(bool)> handler);
    void RequestRewardBlock() { _isCanRequestingReward = true; }
    RequestRewardAdStatus RequestingRewardAdStatus() const { return _requestingRewardAdStatus; }

    // ---- events (multicast) and handler slots (one handler each) ------------------------------
    engine::Event<> OnImageSaveSuccessed, OnImageSaveFailed, OnShareDidSuccessed, OnShareDidFailed;
    engine::Event<int32_t> OnAdsShowHandler, OnAdsWillRemoveHandler, OnAdsRemoveHandler,
        OnAdsShowTimeoutHandler;
    engine::Event<int32_t, std::string> OnAdsShowWithAdIdHandler;
    engine::Event<std::string, int32_t, bool> OnAdsRewardHandler;

    std::function<void(int32_t)> OnBlowing;
    std::function<void()> OnBlowSuccessfully;
    std::function<void(const std::string&)> OnBlowFailed, OnRestoreUserSuccess, OnRestoreUserFail,
        OnPickImageFromAlbum;
    std::function<void(engine::Texture2D*)> OnPickTextureFromAlbum;
    std::function<void(bool, const std::string&)> OnPermissionAction;
    std::function<void(bool)> OnUpgradeAction;
    RewardAction OnAdsRewardAction;
    std::function<void(bool)> OnInterstitialRewardAction;

    // The creation step: a second manager destroys its own object; the singleton keeps its object
    // across scene loads, starts the banner routine, creates the internal façade on a device and
    // subscribes to its callback messages.
    void Awake() override;
    unsigned UpdateMask() const override { return 0; }

private:
    void RegisterCallbackMessages();
    void RegisterAdMessages();
    void OnMicrophoneStatusInfo(const std::string& payload);
    void OnPickImageFinished(const std::string& payload);
    void LoadLocalization(const engine::Handle<engine::TextAsset>& file, const char* name);

    bool AdmitRewardRequest();
    engine::Routine OpenRequestGateAfterOneSecond();
    bool RequestRewardVideo(RewardAction handler, const std::function<bool()>& show);
    engine::Routine CheckIfBannerCanShow();
    engine::Routine TestShowInterstitialRewardAd();
    void StopInterstitialRetry();
    void OnAdsExpanded(const AdClass& ad);
    void OnAdsCollapsed(const AdClass& ad, const std::string& payload);
    void OnAdsFailed(const AdClass& ad, const std::string& payload);
    void OnRewarded(const std::string& payload);
    void GrantReward(const std::string& item, int32_t amount, bool skipped);
    void PopAlert(const char* key);

    std::unique_ptr<InternalSDKManagerScript> m_internalSDk;
    std::unique_ptr<AdsManagerScript> m_adsPlugin;
    std::unique_ptr<AnalyticsSDKScript> m_analyticsPlugin;
    std::unique_ptr<ShareControllerScript> m_sharePlugin;
    std::unique_ptr<MoreGameManagerScript> m_moreGamePage;
    std::unique_ptr<NewsBlastScript> m_newsBlast;
    std::unique_ptr<RateToolScript> m_rateTool;
    std::unique_ptr<RuntimePermissionScript> m_permissiom;

    std::map<std::string, std::string> _localization;
    std::string _currentLang;
    bool m_newsblastIsShow = false;
    bool m_isShowRate = false;
    // A one-shot callback: called, then cleared. One that throws stays stored; one stored during the
    // call (the handler registering again) is kept.
    struct OneShot {
        std::function<void(const std::string&)> handler;
        unsigned stored = 0;
        OneShot& operator=(std::function<void(const std::string&)> h) {
            handler = std::move(h);
            ++stored;
            return *this;
        }
        void Fire(const std::string& payload);
    };
    OneShot _OnNetworkSuccess, _OnUserSuccess;

    std::map<int32_t, bool> m_adsShowedKV;
    RequestRewardAdStatus _requestingRewardAdStatus = RequestRewardAdStatus::RequestRewardAdStatusNone;
    bool _isCanRequestingReward = true;
    engine::RoutineHandle m_TestShowInterstitial;
};

} // namespace shell
