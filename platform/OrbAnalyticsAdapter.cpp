// Native analytics calls: each operation is one call on the analytics manager's singleton.
#include "platform/OrbAnalyticsAdapter.h"

#include "platform/AndroidHelper.h"

namespace shell {

// Sends every analytics operation through Call, which adds the manager's class name, and keeps
// nothing on this side. All but getDebugMode are void calls whose result is dropped, so callers
// get no word on whether an event was recorded.
OrbAnalyticsAdapter* OrbAnalyticsAdapter::getInstance() {
    static OrbAnalyticsAdapter* _instance = new OrbAnalyticsAdapter; // lives for the process
    return _instance;
}

NativeResult OrbAnalyticsAdapter::Call(const char* method, NativeType result,
                                       const std::vector<NativeArg>& args) {
    return AndroidHelper::CallManager(AndroidHelper::_analyticsManagerPkgName, method, result, args);
}

// The type goes on as a native int, without a range check.
void OrbAnalyticsAdapter::startSession(int32_t type) {
    Call(_methodStartSession, NativeType::Void, {type});
}
void OrbAnalyticsAdapter::startAllSession() {
    Call(_methodStartAllSessions, NativeType::Void);
}
void OrbAnalyticsAdapter::endSession() {
    Call(_methodEndSession, NativeType::Void);
}

// Both sendEvent overloads use the same native method name, so only the argument list tells them
// apart. Changing the number, order or type of the arguments changes which native method is meant.
void OrbAnalyticsAdapter::sendEvent(const std::string& action, const std::string& label) {
    Call(_methodSendEvent, NativeType::Void, {action, label});
}

void OrbAnalyticsAdapter::sendEvent(const std::string& category, const std::string& action,
                                    const std::string& label, int64_t value) {
    // value is an int64_t and so travels as a native long; narrowing it to int32_t would select
    // the int alternative.
    Call(_methodSendEvent, NativeType::Void, {category, action, label, value});
}

void OrbAnalyticsAdapter::sendEventByMap(const std::string& eventName, const StringMap& dic) {
    Call(_methodSendEventByMap, NativeType::Void, {eventName, dic});
}

void OrbAnalyticsAdapter::sendScreen(const std::string& screenName) {
    Call(_methodSendScreenEvent, NativeType::Void, {screenName});
}
void OrbAnalyticsAdapter::sendSubAppName(const std::string& name) {
    Call(_methodSetSubAppName, NativeType::Void, {name});
}
void OrbAnalyticsAdapter::setDebugMode(bool debug) {
    Call(_methodSetDebugMode, NativeType::Void, {debug});
}
// Asks the native side each time, as setDebugMode keeps no copy here.
bool OrbAnalyticsAdapter::getDebugMode() {
    return NativeBool(Call(_methodGetDebugMode, NativeType::Boolean));
}
void OrbAnalyticsAdapter::setGameObjName(const std::string& name) {
    Call(_methodSetGameObjName, NativeType::Void, {name});
}

void OrbAnalyticsAdapter::setUserProperty(const std::string& property, const std::string& name) {
    Call(_methodSetUserProperties, NativeType::Void, {property, name});
}

} // namespace shell
