// All bindings of the script utility library in one call.
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenUtilityBindings(engine::script::Bindings& bindings) {
    OpenUtilBinding(bindings);
    OpenLuaHelperBinding(bindings);
    OpenMathUtilBinding(bindings);
    OpenInputUtilBinding(bindings);
    OpenPoolManagerBinding(bindings);
    OpenMessengerBinding(bindings);
    OpenTransformExtensionBinding(bindings);
}

} // namespace shell
