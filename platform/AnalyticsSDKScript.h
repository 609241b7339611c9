// The analytics façade: on a device (Android or iOS) each operation forwards to the native analytics
// adapter; elsewhere it does nothing and answers its fixed default. Keeps no state. Created by the
// plugin manager (or by scripts); main thread.
#pragma once

#include "engine/core/Object.h"
#include "platform/NativeBridge.h"

#include <cstdint>
#include <string>

namespace shell {

// Analytics services for StartSession; bit values that may be added together.
enum class AnalyticsType : int32_t {
    AT_UNKNOWN = 0,
    AT_FLURRY = 1,
    AT_NATIVE = 2,
    AT_GOOGLE = 4,
    AT_QUANTCAST = 8
};

class AnalyticsSDKScript final : public engine::Object {
    SHELL_OBJECT(AnalyticsSDKScript, engine::Object)
public:
    void StartSession(int32_t types);
    void StartAllSessions();
    void EndSession();
    void SendEvent(const std::string& action, const std::string& label);
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int64_t value);
    void SendEvent(const std::string& eventName, const StringMap& data);
    void SendScreenEvent(const std::string& screenName);
    void SendSubAppName(const std::string& name);
    void SetDebugMode(bool bIsDebug);
    // True off a device.
    bool GetDebugMode();
    void SetUserProperty(const std::string& key, const std::string& value);
};

} // namespace shell
