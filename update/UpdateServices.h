// What the update subsystem asks of the rest of the app, in one place: AppConst's flags and versions,
// the native façades (mainland China, store name, remote URL sets, toasts, analytics), the store's
// "mainapptxt" and the platform. Each call forwards to its owner; nothing is cached. Main thread.
#pragma once

#include "engine/io/StringMap.h"

#include <string>

namespace shell {

class UpdateServices {
public:
    // App configuration.
    static bool DebugMode();
    static bool UpdateMode();
    static int WrapVersion();
    static int ResVersion();
    static bool TestLocalUrl();
    // The built-in sub-apps of this platform, comma-separated.
    static std::string LocalSubApps();

    // Device.
    static bool IsAndroid();
    static bool IsInMainlandChina();
    static std::string AppStoreName();
    static std::string MainAppUrls();
    static void MakeToast(const std::string& text);
    static void SendEvent(const std::string& name, const engine::StringMap& data);

    // Key-value store, table "mainapp".
    static void SetMainAppTxt(const std::string& value);
};

} // namespace shell
