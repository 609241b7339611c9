// Every binding file of the platform services.
#include "platform/bindings/PlatformBindings.h"

namespace shell {

void OpenPlatformBindings(engine::script::Bindings& bindings) {
    OpenServiceFacadeBindings(bindings);
    OpenInternalSDKBinding(bindings);
    OpenPluginManagerBinding(bindings);
}

} // namespace shell
