// The launch module's classes for Lua, all globals: GlobalManager, ModuleManager and
// GlobalMessageManager. OpenLaunchBindings adds them all; the composition root lists it with the
// other modules' openers. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenLaunchBindings(engine::script::Bindings& bindings);

void OpenGlobalManagersBinding(
    engine::script::Bindings& bindings); // GlobalManager, ModuleManager, GlobalMessageManager

} // namespace shell
