// Every type of this module that can be named in a scene, a prefab or a script.
#include "scripting/ScriptingTypes.h"

#include "scripting/AssetsRef.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaBridge.h"
#include "scripting/LuaComponent.h"
#include "scripting/LuaComponentEvents.h"
#include "scripting/LuaLooper.h"
#include "scripting/LuaManager.h"
#include "scripting/MessengerHelper.h"
#include "scripting/PoolManager.h"

namespace shell {

// Enters the module's component types into the engine's type registry, one call for each class,
// with the class given as template argument. The function keeps no state of its own. A component
// added to this module needs its include and its line here before it can be looked up by name.
void RegisterScriptingTypes() {
    engine::RegisterType<AssetsRef>();
    engine::RegisterType<LuaBehaviour>();
    engine::RegisterType<LuaBridge>();
    engine::RegisterType<LuaComponent>();
    engine::RegisterType<LuaCollision2DComponent>();
    engine::RegisterType<LuaCollision3DComponent>();
    engine::RegisterType<LuaRenderComponent>();
    engine::RegisterType<LuaAnimatorComponent>();
    engine::RegisterType<LuaUGUIComponent>();
    engine::RegisterType<LuaUGUIDragerComponent>();
    engine::RegisterType<LuaUGUIPointerAndDragerComponent>();
    engine::RegisterType<LuaLooper>();
    engine::RegisterType<LuaManager>();
    // Messenger itself is a plain static class and no component, so only its helper is entered.
    engine::RegisterType<MessengerHelper>();
    engine::RegisterType<PoolManager>();
}

} // namespace shell
