// The plugin manager's frame: the singleton's creation step, the lazily created service façades with
// their name registrations, the non-advertising operations and the localization of its alerts.
#include "platform/PluginManager.h"

#include "engine/bundle/Resources.h"
#include "engine/bundle/TextAsset.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/PluginLocalization.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"

namespace shell {

// Gives the app one object through which it reaches the native services. Awake claims the
// singleton and subscribes to the callback messages; each façade is then built by Lazy when first
// asked for, and most register this object's name at that moment so that callbacks find their way
// back. The alert texts live in one map, filled by SetLanguage or by the first GetLocalization.
// The fields listed here are the settings that scene data can fill.
SHELL_DEFINE_TYPE(PluginManager) {
    type.Field("supportLocalization", &PluginManager::supportLocalization);
    type.Field("english", &PluginManager::english);
    type.Field("chinese", &PluginManager::chinese);
    type.Field("autoShowBanner", &PluginManager::autoShowBanner);
    type.Field("showBannerSceneIdx", &PluginManager::showBannerSceneIdx);
}

PluginManager::PluginManager() = default;
// Defined here because the header only forward-declares the façades, and unique_ptr needs their
// full types to destroy them.
PluginManager::~PluginManager() = default;

// A duplicate manager stops at the claim; going on would subscribe it to the same messages and
// start a second banner routine.
void PluginManager::Awake() {
    if (!ClaimSingleton())
        return;
    RegisterCallbackMessages();
    RegisterAdMessages();
    if (autoShowBanner)
        engine::StartRoutine(*this, CheckIfBannerCanShow());
    // Called for its side effect: it creates the façade and registers this object's name, ready
    // for native callbacks.
    if (IsServiceDevice())
        internalSDk();
    // Text formatting in C++ does not follow a process culture: the "C" locale is in force throughout.
}

namespace {

// Creates the façade on first use, then registers the manager's object name through `registration`.
template <class F>
F* Lazy(std::unique_ptr<F>& facade, const PluginManager& owner,
        void (F::*registration)(const std::string&) = nullptr) {
    // Registration happens once, at creation, with the name the object has then; later calls only
    // return the stored pointer.
    if (!facade) {
        facade = std::make_unique<F>();
        if (registration)
            ((*facade).*registration)(owner.gameObject().Name());
    }
    return facade.get();
}

} // namespace

InternalSDKManagerScript* PluginManager::internalSDk() {
    return Lazy(m_internalSDk, *this, &InternalSDKManagerScript::setGameObjectNameForInternal);
}
AdsManagerScript* PluginManager::adsPlugin() {
    return Lazy(m_adsPlugin, *this, &AdsManagerScript::SetGameObjectName);
}
// Passes no registration, so the analytics façade is not given this object's name.
AnalyticsSDKScript* PluginManager::analyticsPlugin() {
    return Lazy(m_analyticsPlugin, *this);
}
ShareControllerScript* PluginManager::sharePlugin() {
    return Lazy(m_sharePlugin, *this, &ShareControllerScript::SetGameObjectNameForShare);
}
// The more-games button registers its own object with this façade.
MoreGameManagerScript* PluginManager::moreGame() {
    return Lazy(m_moreGamePage, *this);
}
NewsBlastScript* PluginManager::newsBlast() {
    return Lazy(m_newsBlast, *this, &NewsBlastScript::SetGameObjectNameForNB);
}
RateToolScript* PluginManager::rateTool() {
    return Lazy(m_rateTool, *this, &RateToolScript::SetGameObjectNameForRT);
}
RuntimePermissionScript* PluginManager::permissiom() {
    return Lazy(m_permissiom, *this, &RuntimePermissionScript::setGameObjectName);
}

void PluginManager::NotifyShellIsReady() {
    try {
        // Comes first so that the ads façade is registered before the native side hears that the
        // shell is ready.
        adsPlugin();
        // Without a native bridge this joins the failure path below, so the caller sees a log line
        // and no exception.
        if (!NativeBridge::IsInstalled()) // no native SDK to tell (off a device)
            throw NativeError("no native SDK");
        AndroidHelper::CallManager("com.common.android.utils.ZetSDK", "shellIsReady", NativeType::Void);
    } catch (const std::exception&) {
        engine::Log::Info("Something is wrong while atempt to notify shell is ready ");
    }
}

void PluginManager::AddNetworkCheckCallBack(std::function<void(const std::string&)> handler) {
    // Stored before the notification so that an early answer finds it. A handler still waiting is
    // replaced.
    _OnNetworkSuccess = std::move(handler);
    NotifyShellIsReady();
}

void PluginManager::AddUserDataCallBack(std::function<void(const std::string&)> handler) {
    _OnUserSuccess = std::move(handler);
}

bool PluginManager::netAvailable() {
    return engine::Device::Reachability() != engine::NetworkReachability::NotReachable;
}

// Any other reachable kind of connection makes this false while netAvailable stays true.
bool PluginManager::isWifi() {
    return engine::Device::Reachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void PluginManager::RateUs() {
    Instance()->internalSDk()->rateUs();
}

bool PluginManager::HasRated() {
    return rateTool()->HasRated();
}

void PluginManager::StartToCheckMicrophone() {
    Instance()->internalSDk()->startToCheckMicrophone();
}

void PluginManager::StopCheckingMicrophone() {
    Instance()->internalSDk()->stopCheckingMicrophone();
}

void PluginManager::RequestPermission() {
    // 8388608 is 1 << 23, so the mask has a single bit set.
    permissiom()->requestRuntimePermissions(100, 8388608);
}

void PluginManager::QuitGame() {
    AndroidHelper::CallActivity("quitGame", NativeType::Void);
}

void PluginManager::SetLanguage(const std::string& lang) {
    // An empty name is never taken as unchanged: _currentLang starts empty, and the first such
    // call must still load a file.
    if (!lang.empty() && lang == _currentLang)
        return;
    _currentLang = lang;
    // Parsing only adds or replaces keys, so without this, keys absent from the new file would
    // keep the old language's text.
    _localization.clear();
    if (IsChineseLanguage(lang)) {
        internalSDk()->setLanguage("zh");
        LoadLocalization(chinese, "pluginmanager_zh");
    } else {
        // Every language that is not Chinese lands here; "German", for example, loads the English
        // file.
        internalSDk()->setLanguage("en");
        LoadLocalization(english, "pluginmanager_en");
    }
}

// An assigned file wins over the one loaded by name. If neither exists the map stays empty.
void PluginManager::LoadLocalization(const engine::Handle<engine::TextAsset>& file, const char* name) {
    engine::TextAsset* text = file.Get();
    if (!text)
        text = engine::Resources::Load<engine::TextAsset>(name);
    if (text)
        ParseLocalization(text->Text(), _localization);
}

std::string PluginManager::GetLocalization(const std::string& key) {
    // Loads on first use. If the file gave no entries, a later call comes here again, but
    // SetLanguage returns at once for the same language.
    if (_localization.empty())
        SetLanguage(supportLocalization ? engine::SystemLanguageName(engine::Device::Language()) : "English");
    // Uses find because operator[] would insert the missing key, and the map would no longer count
    // as empty. An unknown key gives an empty string.
    auto it = _localization.find(key);
    return it == _localization.end() ? std::string() : it->second;
}

} // namespace shell
