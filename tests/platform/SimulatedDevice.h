// Test fixture for the simulated Android device: a fresh engine world, the device simulator started
// (once per process in one JVM, reloaded per test) with a profile the test gives, its JSON-lines call
// log read back, native messages delivered to this world, and a spy between the façades and the
// JNI bridge that records each call's method and descriptor. The null bridge comes back afterwards.
#pragma once

#include "platform/NativeBridge.h"
#include "tests/support/EngineTest.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace shelltest {

// Forwards to the real bridge and records (target class, method, JNI descriptor) of every call.
class DescriptorSpy : public shell::NativeBridge {
public:
    struct Record {
        std::string className, method, descriptor;
    };
    explicit DescriptorSpy(std::shared_ptr<shell::NativeBridge> inner) : m_inner(std::move(inner)) {}
    shell::NativeResult Call(const shell::NativeTarget& target, const std::string& method,
                             shell::NativeType result, const std::vector<shell::NativeArg>& args) override;

    std::vector<Record> calls;

private:
    std::shared_ptr<shell::NativeBridge> m_inner;
};

class SimulatedDeviceTest : public EngineTest {
protected:
    SimulatedDeviceTest();
    ~SimulatedDeviceTest() override;

    // (Re)starts the simulator with this profile; false (with a test failure) when it will not start.
    bool StartDevice(const nlohmann::json& profile);
    // Every line the simulator has logged so far (calls and analytics events).
    std::vector<nlohmann::json> LogLines() const;
    // The logged calls as "Class.method", the class without its package.
    std::vector<std::string> CallNames() const;
    // The logged analytics events ({"event", "data"}).
    std::vector<nlohmann::json> Events() const;

    std::string logPath;
    std::shared_ptr<DescriptorSpy> spy;
};

} // namespace shelltest
