// Rating façade operations: the device test, then the adapter call.
#include "platform/RateToolScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(RateToolScript) {}

void RateToolScript::SetGameObjectNameForRT(const std::string& gameObjectName) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->setGameObjName(gameObjectName);
}

} // namespace shell
