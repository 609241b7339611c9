// Advertising façade operations: the device test, then the adapter call.
#include "platform/AdsManagerScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbAdsShellAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(AdsManagerScript) {}

void AdsManagerScript::SetGameObjectName(const std::string& gameObjectName) {
    if (IsServiceDevice())
        OrbAdsShellAdapter::getInstance()->setGameObjName(gameObjectName);
}

} // namespace shell
