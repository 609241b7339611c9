// Analytics façade operations: the device test, then the adapter call.
#include "platform/AnalyticsSDKScript.h"

#include "platform/OrbAnalyticsAdapter.h"

namespace shell {

// Guards the native analytics adapter with the device test. Each operation asks IsServiceDevice
// first and fetches the adapter through Adapter() only when the answer is yes, so off a device the
// singleton is not requested from here. Arguments pass on unchecked and no call order is enforced:
// an event sent before any StartSession goes straight to the adapter.
SHELL_DEFINE_TYPE(AnalyticsSDKScript) {}

namespace {
OrbAnalyticsAdapter& Adapter() {
    return *OrbAnalyticsAdapter::getInstance();
}
} // namespace

// The mask passes through as a plain integer: AT_FLURRY plus AT_GOOGLE arrives as 1 + 4 = 5, and
// undefined bits are not filtered out.
void AnalyticsSDKScript::StartSession(int32_t types) {
    if (IsServiceDevice())
        Adapter().startSession(types);
}

void AnalyticsSDKScript::StartAllSessions() {
    if (IsServiceDevice())
        Adapter().startAllSession();
}

void AnalyticsSDKScript::EndSession() {
    if (IsServiceDevice())
        Adapter().endSession();
}

void AnalyticsSDKScript::SendEvent(const std::string& action, const std::string& label) {
    if (IsServiceDevice())
        Adapter().sendEvent(action, label);
}

void AnalyticsSDKScript::SendEvent(const std::string& category, const std::string& action,
                                   const std::string& label, int64_t value) {
    if (IsServiceDevice())
        Adapter().sendEvent(category, action, label, value);
}

void AnalyticsSDKScript::SendEvent(const std::string& eventName, const StringMap& data) {
    if (IsServiceDevice())
        Adapter().sendEventByMap(eventName, data);
}

void AnalyticsSDKScript::SendScreenEvent(const std::string& screenName) {
    if (IsServiceDevice())
        Adapter().sendScreen(screenName);
}

void AnalyticsSDKScript::SendSubAppName(const std::string& name) {
    if (IsServiceDevice())
        Adapter().sendSubAppName(name);
}

void AnalyticsSDKScript::SetDebugMode(bool bIsDebug) {
    if (IsServiceDevice())
        Adapter().setDebugMode(bIsDebug);
}

// Off a device SetDebugMode(false) is dropped, so this still answers true afterwards.
bool AnalyticsSDKScript::GetDebugMode() {
    return IsServiceDevice() ? Adapter().getDebugMode() : true;
}

void AnalyticsSDKScript::SetUserProperty(const std::string& key, const std::string& value) {
    if (IsServiceDevice())
        Adapter().setUserProperty(key, value);
}

} // namespace shell
