// The one path from the app into the native SDK: an instance-method call, by name with typed
// arguments and a result type, on a native manager's singleton (its static field "instance") or on
// the current Android activity. The service façades call it only on a device; the current bridge is
// the null bridge until the JNI bridge is installed, so nothing is ever called off a device.
// The bridge holds no app state; main thread.
#pragma once

#include "engine/io/StringMap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// Text-to-text maps as the native side receives them (a java.util.HashMap), in key order.
using StringMap = engine::StringMap;

// Argument values, in the native types: boolean, int, long, float, String, HashMap.
using NativeArg = std::variant<bool, int32_t, int64_t, float, std::string, StringMap>;

// Result types of native methods.
enum class NativeType { Void, Boolean, Int, Long, Float, String };

// A result; monostate for void methods and for a String result that is null.
using NativeResult = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string>;

// Where a call goes: the singleton of a native class, or the current activity (empty class name).
struct NativeTarget {
    std::string className;

    static NativeTarget Manager(std::string className) { return {std::move(className)}; }
    static NativeTarget Activity() { return {}; }
    bool IsActivity() const { return className.empty(); }
};

// A native class, field or method that cannot be found, or an exception thrown on the native side.
class NativeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NativeBridge {
public:
    virtual ~NativeBridge() = default;

    // Calls method on the target with the arguments in order; throws NativeError on failure.
    virtual NativeResult Call(const NativeTarget& target, const std::string& method, NativeType result,
                              const std::vector<NativeArg>& args) = 0;

    // The installed bridge (the null bridge when none is).
    static NativeBridge& Current();
    // Installs a bridge for the whole process (null puts the null bridge back); returns the previous.
    static std::shared_ptr<NativeBridge> Install(std::shared_ptr<NativeBridge> bridge);
    // Whether a bridge other than the null bridge is installed.
    static bool IsInstalled();
};

// The bridge of a process without a native SDK: calls nothing and answers the result type's default
// (false, 0, a null String).
class NullNativeBridge final : public NativeBridge {
public:
    NativeResult Call(const NativeTarget& target, const std::string& method, NativeType result,
                      const std::vector<NativeArg>& args) override;
};

// A result read as the type the native method declares; a void or null result reads as the default.
bool NativeBool(const NativeResult& result);
int32_t NativeInt(const NativeResult& result);
int64_t NativeLong(const NativeResult& result);
float NativeFloat(const NativeResult& result);
std::string NativeString(const NativeResult& result);

// The device test of the service façades: the runtime platform is Android or iOS and a native bridge
// is installed (a device without its native SDK answers the off-device defaults, not null results).
bool IsServiceDevice();

} // namespace shell
