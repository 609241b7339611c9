// The process-wide native bridge (the null bridge by default) and the reading of native results.
#include "platform/NativeBridge.h"

#include "engine/device/Device.h"

namespace shell {

namespace {

// Keeps one bridge for the process in a function-local static, created at first use, and turns its
// variant results into plain values. Install swaps the bridge, Current hands it out, and
// IsServiceDevice combines its presence with the platform.
std::shared_ptr<NativeBridge>& Installed() {
    static std::shared_ptr<NativeBridge> bridge = std::make_shared<NullNativeBridge>();
    return bridge;
}

// Matches the exact type and never converts: an int64_t result read through NativeInt gives 0.
template <class T> T Read(const NativeResult& result) {
    if (const T* value = std::get_if<T>(&result))
        return *value;
    return T();
}

} // namespace

// The reference lasts only while that bridge is alive, so it should not be kept across an Install.
NativeBridge& NativeBridge::Current() {
    return *Installed();
}

std::shared_ptr<NativeBridge> NativeBridge::Install(std::shared_ptr<NativeBridge> bridge) {
    // Keeps the pointer non-null, which Current relies on when it dereferences it.
    if (!bridge)
        bridge = std::make_shared<NullNativeBridge>();
    // After the swap the parameter holds the previous bridge, which the caller can pass back later
    // to restore it.
    Installed().swap(bridge);
    return bridge;
}

bool NativeBridge::IsInstalled() {
    return dynamic_cast<NullNativeBridge*>(Installed().get()) == nullptr;
}

NativeResult NullNativeBridge::Call(const NativeTarget&, const std::string&, NativeType result,
                                    const std::vector<NativeArg>&) {
    switch (result) {
    case NativeType::Boolean:
        return false;
    case NativeType::Int:
        // The cast selects the variant alternative that NativeInt looks for.
        return int32_t(0);
    case NativeType::Long:
        return int64_t(0);
    case NativeType::Float:
        return 0.0f;
    case NativeType::Void:
    case NativeType::String:
        return std::monostate();
    }
    return std::monostate();
}

bool NativeBool(const NativeResult& result) {
    return Read<bool>(result);
}
int32_t NativeInt(const NativeResult& result) {
    return Read<int32_t>(result);
}
int64_t NativeLong(const NativeResult& result) {
    return Read<int64_t>(result);
}
float NativeFloat(const NativeResult& result) {
    return Read<float>(result);
}
std::string NativeString(const NativeResult& result) {
    return Read<std::string>(result);
}

bool IsServiceDevice() {
    engine::RuntimePlatform platform = engine::Device::Platform();
    bool mobile =
        platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
    return mobile && NativeBridge::IsInstalled();
}

} // namespace shell
