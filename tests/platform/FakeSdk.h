// A native bridge standing in for the SDK in the plugin manager's tests: records every call as
// "method" (with its first text or int argument, if any, as "method(value)") and answers each call from a
// table the test fills (booleans by recorded call text, texts and ints by method), else with the result
// type's default. Installed for the test's scope with the platform set to Android; the null bridge comes back
// afterwards.
#pragma once

#include "engine/device/Device.h"
#include "platform/NativeBridge.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

class FakeSdk : public shell::NativeBridge {
public:
    shell::NativeResult Call(const shell::NativeTarget& target, const std::string& method,
                             shell::NativeType result, const std::vector<shell::NativeArg>& args) override {
        std::lock_guard lock(mutex); // exception reports call from other threads
        std::string text = method;
        if (!args.empty()) {
            if (const auto* s = std::get_if<std::string>(&args[0]))
                text += "(" + *s + ")";
            else if (const auto* i = std::get_if<int32_t>(&args[0]))
                text += "(" + std::to_string(*i) + ")";
        }
        calls.push_back(text);
        if (throws.count(method))
            throw shell::NativeError("no " + method + " on " + target.className);
        if (auto it = booleans.find(text); it != booleans.end() && result == shell::NativeType::Boolean)
            return it->second;
        if (auto it = texts.find(method); it != texts.end() && result == shell::NativeType::String)
            return it->second;
        if (auto it = ints.find(method); it != ints.end() && result == shell::NativeType::Int)
            return it->second;
        return shell::NullNativeBridge().Call(target, method, result, args);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<std::string, bool> booleans;
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> ints;
    std::map<std::string, bool> throws;
};

class ScopedFakeSdk {
public:
    ScopedFakeSdk() {
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        shell::NativeBridge::Install(sdk);
    }
    ~ScopedFakeSdk() { shell::NativeBridge::Install(nullptr); }
    ScopedFakeSdk(const ScopedFakeSdk&) = delete;
    ScopedFakeSdk& operator=(const ScopedFakeSdk&) = delete;
    FakeSdk* operator->() const { return sdk.get(); }

    std::shared_ptr<FakeSdk> sdk = std::make_shared<FakeSdk>();
};

} // namespace shelltest
