// The native manager classes of the Android SDK by name, and calls on their singletons or on the
// current activity through the installed native bridge (which finds and caches the native objects).
// Static only; main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <vector>

namespace shell {

class AndroidHelper {
public:
    static constexpr const char* _internalPkgName = "com.common.android.InternalInterfaceManager";
    static constexpr const char* _adsManagerPkgName = "com.common.android.ads.AdsManager";
    static constexpr const char* _analyticsManagerPkgName =
        "com.common.android.analyticscenter.AnalyticsManager";
    static constexpr const char* _permissionMangerPkgName = "com.common.android.permission.PermissionHelper";
    static constexpr const char* _moregameMangerPkgName = "com.common.android.moregame.MoreGames";

    // An instance-method call on the singleton of the native manager class.
    static NativeResult CallManager(const char* className, const char* method, NativeType result,
                                    const std::vector<NativeArg>& args = {});
    // An instance-method call on the current Android activity (looked up anew on every call).
    static NativeResult CallActivity(const char* method, NativeType result,
                                     const std::vector<NativeArg>& args = {});
};

} // namespace shell
