// Calls on the native managers and the current activity, handed to the installed native bridge.
#include "platform/AndroidHelper.h"

namespace shell {

NativeResult AndroidHelper::CallManager(const char* className, const char* method, NativeType result,
                                        const std::vector<NativeArg>& args) {
    return NativeBridge::Current().Call(NativeTarget::Manager(className), method, result, args);
}

NativeResult AndroidHelper::CallActivity(const char* method, NativeType result,
                                         const std::vector<NativeArg>& args) {
    return NativeBridge::Current().Call(NativeTarget::Activity(), method, result, args);
}

} // namespace shell
