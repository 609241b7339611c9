// LuaBehaviour: the global-table style of script bridge.
#include "scripting/LuaBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/script/Marshal.h"
#include "scripting/AssetsRef.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaManager.h"

#include <lua.hpp>

namespace shell {

// Runs a script once in Awake and then forwards the engine's events to functions in the global
// table named by _name. BeginAwake sets _name, and an empty one marks an unbound bridge whose
// later events do nothing. OnEnable and Start may create the manager, while the teardown events
// and the two message entry points use only one that is already running.
SHELL_DEFINE_TYPE(LuaBehaviour) {}

void LuaBehaviour::Awake() {
    LuaManager* manager = BeginAwake();
    if (!manager)
        return;
    // Awake reports a script error as its exception.
    if (useRequireLua)
        manager->RequireFile(luaPath).ThrowIfError();
    else
        manager->DoFile(luaPath).ThrowIfError();
    // The script must have run by now, since it defines the table. For a luaPath of "ui/Shop" the
    // function looked up is "Shop.Awake"; without one, no AssetsRef is added to the object.
    engine::script::LuaRef awake = manager->GetFunction(_name + ".Awake");
    if (!awake)
        return;
    engine::GameObject* go = &gameObject();
    AssetsRef* refs = AssetsForAwake();
    CallLua(*manager->Lua(), awake, [go, refs](lua_State* L) {
        engine::script::PushObject(L, go);
        engine::script::PushObject(L, refs);
        return 2;
    });
}

void LuaBehaviour::CallGlobal(LuaManager& manager, const std::string& function) {
    if (engine::script::LuaRef fn = manager.GetFunction(_name + "." + function))
        CallLua(*manager.Lua(), fn);
}

void LuaBehaviour::OnEnable() {
    if (_name.empty())
        return;
    if (LuaManager* manager = EnsureManager())
        CallGlobal(*manager, "OnEnable");
}

void LuaBehaviour::Start() {
    if (_name.empty())
        return;
    if (LuaManager* manager = EnsureManager())
        CallGlobal(*manager, "Start");
}

void LuaBehaviour::OnDisable() {
    if (_name.empty())
        return;
    // Asks only for a running manager, so that disabling an object during shutdown does not start
    // the script host again.
    if (LuaManager* manager = InitedManager())
        CallGlobal(*manager, "OnDisable");
}

void LuaBehaviour::OnDestroy() {
    if (_name.empty())
        return;
    if (LuaManager* manager = InitedManager())
        CallGlobal(*manager, "OnDestroy");
}

void LuaBehaviour::CallLuaFun(const std::string& luaFunc) {
    if (_name.empty())
        return;
    if (LuaManager* manager = InitedManager())
        CallGlobal(*manager, luaFunc);
}

void LuaBehaviour::CSCallLuaFun(const std::string& param) {
    if (_name.empty())
        return;
    LuaManager* manager = InitedManager();
    if (!manager)
        return;
    if (engine::script::LuaRef fn = manager->GetFunction(_name + ".OnCSCall"))
        CallLua(*manager->Lua(), fn, [&param](lua_State* L) {
            // The length is passed along, so text with zero bytes arrives whole.
            lua_pushlstring(L, param.data(), param.size());
            return 1;
        });
}

} // namespace shell
