// Every engine module's registration, in dependency order.
#include "engine/script/EngineTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/bundle/BundleTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/script/ScriptTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Calls one registration function per module and keeps no flag of its own, so a repeated call
// reaches all seven again and relies on them to ignore it.
void RegisterEngineTypes() {
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterBundleTypes();
    script::RegisterScriptTypes();
}

} // namespace engine
