// The adapter of the native analytics manager ("com.common.android.analyticscenter.AnalyticsManager"):
// one operation per native method, with the method names as constants. A process-wide singleton
// created on first use; it performs no platform test (the analytics façade does). Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <cstdint>
#include <string>

namespace shell {

class OrbAnalyticsAdapter {
public:
    static OrbAnalyticsAdapter* getInstance();

    void startSession(int32_t type);
    void startAllSession();
    void endSession();
    void sendEvent(const std::string& action, const std::string& label);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value);
    void sendEventByMap(const std::string& eventName, const StringMap& dic);
    void sendScreen(const std::string& screenName);
    void sendSubAppName(const std::string& name);
    void setDebugMode(bool debug);
    bool getDebugMode();
    void setGameObjName(const std::string& name);
    void setUserProperty(const std::string& property, const std::string& name);

    static constexpr const char* _methodStartSession = "startSession";
    static constexpr const char* _methodStartAllSessions = "startAllSessions";
    static constexpr const char* _methodEndSession = "endSession";
    static constexpr const char* _methodSendEvent = "sendEvent";
    static constexpr const char* _methodSendEventByMap = "sendEventByMap";
    static constexpr const char* _methodSendScreenEvent = "sendScreenEvent";
    static constexpr const char* _methodSetSubAppName = "setSubAppName";
    static constexpr const char* _methodSetDebugMode = "setDebugMode";
    static constexpr const char* _methodGetDebugMode = "getDebugMode";
    static constexpr const char* _methodSetGameObjName = "setGameObjName";
    static constexpr const char* _methodSetUserProperties = "setUserProperties";

private:
    OrbAnalyticsAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
