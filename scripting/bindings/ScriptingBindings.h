// The script host's own classes for Lua: Shell.LuaManager, the bridge family and the script utility
// library. OpenScriptingBindings adds them all; the composition root lists it with the other
// modules' openers. One Open function per binding file of this folder. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenScriptingBindings(engine::script::Bindings& bindings);

void OpenLuaManagerBinding(engine::script::Bindings& bindings); // Shell.LuaManager
void OpenBridgeBindings(
    engine::script::Bindings& bindings); // Shell.AssetsRef, LuaBehaviour, LuaComponent (+7)

} // namespace shell
