// Forwarding to the configuration, the native façades and the store.
#include "update/UpdateServices.h"

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "storage/SQLite.h"
#include "update/AppConst.h"

#include <exception>

namespace shell {

// The flag is read afresh on each call, and scripts can rewrite it at run time through the
// Shell.AppConst binding, so a result kept by a caller may go stale.
bool UpdateServices::DebugMode() {
    return AppConst::DebugMode;
}
bool UpdateServices::UpdateMode() {
    return AppConst::UpdateMode;
}
int UpdateServices::WrapVersion() {
    return AppConst::wrapVersion();
}
int UpdateServices::ResVersion() {
    return AppConst::resVersion();
}
bool UpdateServices::TestLocalUrl() {
    return AppConst::config().testLocalUrl;
}
// The choice has two outcomes only: Android gets the Android list, and every other platform value,
// not just iOS, gets the iOS one.
std::string UpdateServices::LocalSubApps() {
    return IsAndroid() ? AppConst::getAndroidLocalPro() : AppConst::getIosLocalPro();
}

bool UpdateServices::IsAndroid() {
    return engine::Device::Platform() == engine::RuntimePlatform::Android;
}
bool UpdateServices::IsInMainlandChina() {
    return PluginManager::Instance()->internalSDk()->isInCN();
}
std::string UpdateServices::AppStoreName() {
    return PluginManager::Instance()->internalSDk()->getAppStoreName();
}
std::string UpdateServices::MainAppUrls() {
    return PluginManager::Instance()->internalSDk()->getMainAppUrls();
}

void UpdateServices::MakeToast(const std::string& text) {
    PluginManager::Instance()->internalSDk()->makeToast(text);
}

void UpdateServices::SendEvent(const std::string& name, const engine::StringMap& data) {
    PluginManager::Instance()->analyticsPlugin()->SendEvent(name, data);
}

// A std::exception thrown by the store ends here as a log line, so an update step that calls this
// carries on. The caller gets no result and cannot tell that the value was not stored; an
// exception of another type would still pass through.
void UpdateServices::SetMainAppTxt(const std::string& value) {
    try {
        SQLite::Instance().SetValue("mainapp", "mainapptxt", value);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AppUpdateAndDownload>> cannot store mainapptxt: ") + e.what());
    }
}

} // namespace shell
