// News pop-up façade operations: the device test, then the adapter call.
#include "platform/NewsBlastScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

SHELL_DEFINE_TYPE(NewsBlastScript) {}

void NewsBlastScript::SetGameObjectNameForNB(const std::string& gameObjectName) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->setGameObjName(gameObjectName);
}

void NewsBlastScript::StartNews(bool) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->doNewsBlast();
}

void NewsBlastScript::CancelShowNewsBlast() {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->cancelShowNewsBlast();
}

} // namespace shell
