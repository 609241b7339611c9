// The script host's bindings, in one call.
#include "scripting/bindings/ScriptingBindings.h"

#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenScriptingBindings(engine::script::Bindings& bindings) {
    OpenLuaManagerBinding(bindings);
    OpenBridgeBindings(bindings);
    OpenUtilityBindings(bindings);
}

} // namespace shell
