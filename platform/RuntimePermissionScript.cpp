// Runtime-permission façade operations: the device test, then the adapter call.
#include "platform/RuntimePermissionScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbPermissionAdapter.h"

namespace shell {

// Forwards permission requests and the callback object's name to the native permission adapter on
// a device, and keeps that name locally.
SHELL_DEFINE_TYPE(RuntimePermissionScript) {}

RuntimePermissionScript* RuntimePermissionScript::getInstance() {
    static RuntimePermissionScript* instance = new RuntimePermissionScript; // lives for the process
    return instance;
}

void RuntimePermissionScript::setGameObjectName(const std::string& gameObjectName) {
    // Stored ahead of the device test, so GameObjectName returns the given name off a device too.
    _gameObjectName = gameObjectName;
    if (IsServiceDevice())
        OrbPermissionAdapter::getInstance()->setGameObjectName(gameObjectName);
}

void RuntimePermissionScript::requestRuntimePermissions(int32_t requestCode, int64_t permission) {
    if (IsServiceDevice())
        OrbPermissionAdapter::getInstance()->requestRuntimePermissions(requestCode, permission);
}

} // namespace shell
