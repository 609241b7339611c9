// Util platform tests, logging, calls into the Lua host and the forwarding of events and flags to the
// platform services.
#include "engine/bundle/Resources.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/PluginManager.h"
#include "scripting/LuaManager.h"
#include "scripting/Util.h"

namespace shell {

// Answers platform questions from engine::Device and passes logging, Lua calls, analytics events
// and the ad flag on to the services behind them. The Lua manager is touched only after IsInited
// says it is running, so these calls can also be made without a Lua state.
bool Util::IsMobile() {
    return engine::Device::IsMobile();
}
bool Util::IsAndroid() {
    return engine::Device::Platform() == engine::RuntimePlatform::Android;
}
bool Util::IsIOS() {
    return engine::Device::Platform() == engine::RuntimePlatform::IPhonePlayer;
}
bool Util::IsEditor() {
    return false;
}

void Util::Log(std::string_view str) {
    engine::Log::Info(str);
}
void Util::LogWarning(std::string_view str) {
    engine::Log::Warning(str);
}
void Util::LogError(std::string_view str) {
    engine::Log::Error(str);
}

// Joins the names into one path, so "Game" and "Start" call "Game.Start". No running manager gives
// nullopt, while a failed call throws.
std::optional<std::vector<std::any>> Util::CallMethod(const std::string& module, const std::string& func,
                                                      const std::vector<std::any>& args) {
    if (!LuaManager::IsInited())
        return std::nullopt;
    auto called = LuaManager::Instance()->CallFunction(module + "." + func, args);
    called.ThrowIfError(); // raised in the calling script
    return std::move(called.Value());
}

void Util::ClearMemory() {
    engine::Resources::UnloadUnusedAssets();
    if (LuaManager::IsInited())
        LuaManager::Instance()->LuaGC();
}

void Util::SendEventMap(const std::string& eventName, const StringMap* entries) {
    AnalyticsSDKScript* analytics = PluginManager::Instance()->analyticsPlugin();
    if (!entries) {
        analytics->SendEvent(eventName, std::string());
        return;
    }
    // _map is shared between calls, so it is emptied first or entries of an earlier event would be
    // sent again. Null entries skip it and use the text form of SendEvent.
    _map.clear();
    _map.insert(entries->begin(), entries->end());
    analytics->SendEvent(eventName, _map);
}

void Util::SendCanShowInterstitialAd(bool b) {
    // Does nothing on other platforms.
    if (IsAndroid())
        AndroidHelper::CallActivity("setCanShowAd", NativeType::Void, {b});
}

} // namespace shell
