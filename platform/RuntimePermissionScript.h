// The runtime-permission façade: on a device (Android or iOS) each operation forwards to the native
// permission adapter; elsewhere it does nothing. Keeps the scene-object name given to its name
// registration; a static singleton serves scripts that call getInstance (the plugin manager keeps its
// own instance). Main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace shell {

class RuntimePermissionScript final : public engine::Object {
    SHELL_OBJECT(RuntimePermissionScript, engine::Object)
public:
    // The static singleton, created on the first call.
    static RuntimePermissionScript* getInstance();

    // Stores the name of the scene object that receives the native callbacks, then registers it.
    void setGameObjectName(const std::string& gameObjectName);
    const std::string& GameObjectName() const { return _gameObjectName; }
    // The answer arrives as "onPermissionGranted" or "onPermissionDenied" with the request code.
    void requestRuntimePermissions(int32_t requestCode, int64_t permission);

private:
    std::string _gameObjectName;
};

} // namespace shell
