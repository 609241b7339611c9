// Rating façade operations: the device test, then the adapter call.
#include "platform/RateToolScript.h"

#include "platform/NativeBridge.h"
#include "platform/OrbInternalAdapter.h"

namespace shell {

// Passes rating and link calls on to the native adapter after a device test in each operation.
SHELL_DEFINE_TYPE(RateToolScript) {}

void RateToolScript::SetGameObjectNameForRT(const std::string& gameObjectName) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->setGameObjName(gameObjectName);
}

void RateToolScript::RateForID(const std::string&, const std::string&) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->rateUs();
}

bool RateToolScript::HasRated() {
    // The device test stands first, so off a device the adapter is not even fetched and the answer
    // is false.
    return IsServiceDevice() && OrbInternalAdapter::getInstance()->isRated();
}

void RateToolScript::OpenUrl(const std::string& url) {
    if (IsServiceDevice())
        OrbInternalAdapter::getInstance()->openUrl(url);
}

} // namespace shell
