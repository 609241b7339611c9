// Test double of the native SDK for the update tests: a native bridge that answers the calls the
// update subsystem makes through the platform façades (store name, mainland China, remote URL sets)
// with set values and records analytics events and toasts. Installing it also makes the device an
// Android phone, so that the façades call it; both are put back on destruction.
#pragma once

#include "engine/device/Device.h"
#include "platform/NativeBridge.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {

class DeviceDouble : public shell::NativeBridge {
public:
    struct Event {
        std::string name;
        shell::StringMap data;
    };

    shell::NativeResult Call(const shell::NativeTarget& target, const std::string& method,
                             shell::NativeType result, const std::vector<shell::NativeArg>& args) override {
        if (method == "getAppStoreName")
            return storeName;
        if (method == "isCN")
            return inMainlandChina;
        if (method == "getMainAppDynamicUrls")
            return remoteUrls.empty() ? shell::NativeResult{} : shell::NativeResult{remoteUrls};
        if (method == "sendEventByMap" && args.size() == 2)
            events.push_back({std::get<std::string>(args[0]), std::get<shell::StringMap>(args[1])});
        if (method == "makeToast" && !args.empty())
            toasts.push_back(std::get<std::string>(args[0]));
        return shell::NullNativeBridge().Call(target, method, result, args);
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const Event& event : events)
            names.push_back(event.name);
        return names;
    }

    std::string storeName = "gp";
    bool inMainlandChina = false;
    std::string remoteUrls;
    std::vector<Event> events;
    std::vector<std::string> toasts;
};

// Installs a DeviceDouble and the Android platform for the scope.
class ScopedDeviceDouble {
public:
    ScopedDeviceDouble() : m_previous(shell::NativeBridge::Install(device)) {
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    }
    ~ScopedDeviceDouble() {
        shell::NativeBridge::Install(m_previous);
        engine::Device::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    }
    ScopedDeviceDouble(const ScopedDeviceDouble&) = delete;
    ScopedDeviceDouble& operator=(const ScopedDeviceDouble&) = delete;

    DeviceDouble* operator->() const { return device.get(); }

    std::shared_ptr<DeviceDouble> device = std::make_shared<DeviceDouble>();

private:
    std::shared_ptr<shell::NativeBridge> m_previous;
};

} // namespace shelltest
