// Sharing façade operations: the device test, then the adapter call.
#include "platform/ShareControllerScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(ShareControllerScript) {}

void ShareControllerScript::SetGameObjectNameForShare(const std::string& gameObjectName) {
    _gameObjectName = gameObjectName;
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->setGameObjName(gameObjectName);
}

} // namespace shell
