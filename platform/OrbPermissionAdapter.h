// The adapter of the native permission manager ("com.common.android.permission.PermissionHelper"): one
// operation per native method, with the method names as constants. A process-wide singleton created on first
// use; it performs no platform test (the façades do) and catches nothing. Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <cstdint>
#include <string>

namespace shell {

class OrbPermissionAdapter {
public:
    static OrbPermissionAdapter* getInstance();

    void setGameObjectName(const std::string& name);
    void requestRuntimePermissions(int32_t requestCode, int64_t permission);

    static constexpr const char* _methodSetGameObjectName = "setGameObjectName";
    static constexpr const char* _methodRequestRuntimePermissionsForShell3D =
        "requestRuntimePermissionsForShell3D";

private:
    OrbPermissionAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
