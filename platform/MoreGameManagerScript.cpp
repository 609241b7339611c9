// More-games façade operations: the device test, then the adapter call.
#include "platform/MoreGameManagerScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbMoreGamesAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(MoreGameManagerScript) {}

void MoreGameManagerScript::setGameObjectNameForMGM(const std::string& gameObjectName) {
    if (IsServiceDevice())
        OrbMoreGamesAdapter::getInstance()->setGameObjectName(gameObjectName);
}

} // namespace shell
