// The bindings of the script utility library: Shell.Util, Shell.LuaHelper, MathUtil, InputUtil,
// PoolManager, Messenger and TransformExtension. Each Open function adds one class to the bindings;
// OpenUtilityBindings adds them all. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenUtilityBindings(engine::script::Bindings& bindings);

void OpenUtilBinding(engine::script::Bindings& bindings);
void OpenLuaHelperBinding(engine::script::Bindings& bindings);
void OpenMathUtilBinding(engine::script::Bindings& bindings);
void OpenInputUtilBinding(engine::script::Bindings& bindings);
void OpenPoolManagerBinding(engine::script::Bindings& bindings);
void OpenMessengerBinding(engine::script::Bindings& bindings);
void OpenTransformExtensionBinding(engine::script::Bindings& bindings);

} // namespace shell
