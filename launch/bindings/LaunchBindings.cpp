/*
 * Gathers the module's two binding openers behind a single call.
 */
#include "launch/bindings/LaunchBindings.h"

namespace shell {

void OpenLaunchBindings(engine::script::Bindings& bindings) {
    OpenGlobalManagersBinding(bindings);
    OpenLaunchComponentsBinding(bindings);
}

} // namespace shell
