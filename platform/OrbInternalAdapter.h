// The adapter of the native internal services manager ("com.common.android.InternalInterfaceManager"): one
// operation per native method, with the method names as constants. A process-wide singleton created on first
// use; it performs no platform test (the façades do). Main thread.
#pragma once

#include "platform/NativeBridge.h"

#include <string>

namespace shell {

class OrbInternalAdapter {
public:
    static OrbInternalAdapter* getInstance();

    // Tells the native manager the scene object that receives its callback messages.
    void setGameObjName(const std::string& name);

    static constexpr const char* _methodSetGameObjectName = "setGameObjectName";

private:
    OrbInternalAdapter() = default;
    NativeResult Call(const char* method, NativeType result, const std::vector<NativeArg>& args = {});
};

} // namespace shell
