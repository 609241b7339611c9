// Every type of this module that a script can name.
#include "engine/script/ScriptTypes.h"

#include "engine/script/bindings/UiPointerEventRef.h"

namespace engine::script {

void RegisterScriptTypes() {
    RegisterType<PointerEventRef>();
}

} // namespace engine::script
