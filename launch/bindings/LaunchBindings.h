// The launch module's classes for Lua, all globals: GlobalManager, ModuleManager,
// GlobalMessageManager, LogoAnim, LoadingAudio and Native2DLayerScaler. OpenLaunchBindings adds them all; the
// composition root lists it with the other modules' openers. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenLaunchBindings(engine::script::Bindings& bindings);

void OpenGlobalManagersBinding(
    engine::script::Bindings& bindings); // GlobalManager, ModuleManager, GlobalMessageManager
void OpenLaunchComponentsBinding(
    engine::script::Bindings& bindings); // LogoAnim, LoadingAudio, Native2DLayerScaler

} // namespace shell
