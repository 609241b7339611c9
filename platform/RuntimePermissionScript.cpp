// Runtime-permission façade operations: the device test, then the adapter call.
#include "platform/RuntimePermissionScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbPermissionAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(RuntimePermissionScript) {}

void RuntimePermissionScript::setGameObjectName(const std::string& gameObjectName) {
    _gameObjectName = gameObjectName;
    if (IsServiceDevice())
        OrbPermissionAdapter::getInstance()->setGameObjectName(gameObjectName);
}

} // namespace shell
