// A native bridge that records every call as the JNI bridge would receive it and answers with the
// result type's default; the tests' stand-in for the native SDK, which does not run in this build.
#pragma once

#include "platform/NativeBridge.h"

#include <string>
#include <vector>

namespace shelltest {

class RecordingBridge : public shell::NativeBridge {
public:
    struct Record {
        shell::NativeTarget target;
        std::string method;
        shell::NativeType result;
        std::vector<shell::NativeArg> args;
    };

    shell::NativeResult Call(const shell::NativeTarget& target, const std::string& method,
                             shell::NativeType result, const std::vector<shell::NativeArg>& args) override {
        calls.push_back({target, method, result, args});
        return shell::NullNativeBridge().Call(target, method, result, args);
    }

    std::vector<Record> calls;
};

// Installs a recording bridge for the scope, putting the previous bridge back afterwards.
class ScopedRecordingBridge {
public:
    ScopedRecordingBridge() : m_previous(shell::NativeBridge::Install(bridge)) {}
    ~ScopedRecordingBridge() { shell::NativeBridge::Install(m_previous); }
    ScopedRecordingBridge(const ScopedRecordingBridge&) = delete;
    ScopedRecordingBridge& operator=(const ScopedRecordingBridge&) = delete;

    RecordingBridge* operator->() const { return bridge.get(); }

    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();

private:
    std::shared_ptr<shell::NativeBridge> m_previous;
};

} // namespace shelltest
