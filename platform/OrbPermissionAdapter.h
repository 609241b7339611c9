// The adapter of the native permission manager ("com.common.android.permission.PermissionHelper"): one
// operation per native method, with the method names as constants. A process-wide singleton created on first
// use; it performs no platform test (the façades do). Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <string>

namespace shell {

class OrbPermissionAdapter {
public:
    static OrbPermissionAdapter* getInstance();

    // Tells the native manager the scene object that receives its callback messages.
    void setGameObjectName(const std::string& name);

    static constexpr const char* _methodSetGameObjectName = "setGameObjectName";

private:
    OrbPermissionAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
