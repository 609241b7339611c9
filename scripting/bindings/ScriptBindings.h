// The class bindings the script host installs into every Lua state, in order: the engine's classes
// (tables Engine, ...), then the app's (the script-host classes under Shell, the others by their
// namespaces). Built once per process on first use and shared by every state; also the source of
// the player's API dump. One Open function per binding file of this folder. Main thread.
#pragma once

#include <memory>
#include <vector>

namespace engine::script {
class Bindings;
}

namespace shell {

const std::vector<std::shared_ptr<const engine::script::Bindings>>& ScriptBindings();

// The app's bindings, one call per binding file.
void OpenAppBindings(engine::script::Bindings& bindings);

void OpenLuaManagerBinding(engine::script::Bindings& bindings); // Shell.LuaManager
void OpenBridgeBindings(
    engine::script::Bindings& bindings); // Shell.AssetsRef, LuaBehaviour, LuaComponent (+7)

} // namespace shell
