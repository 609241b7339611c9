// LuaComponent: the instance-table style of script bridge.
#include "scripting/LuaComponent.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/script/LuaState.h"
#include "engine/script/Marshal.h"
#include "scripting/AssetsRef.h"
#include "scripting/LuaManager.h"
#include "scripting/LuaValues.h"

#include <lua.hpp>

namespace shell {

namespace {

// Connects engine events to one Lua instance table per component. Awake runs or requires the
// script, takes its class table, calls New and keeps the resulting table in _table; until that has
// happened Forward drops whatever it is given. Messages that arrive by name go through
// ReceiveMessage, where the virtual Forwards decides between the script instance and the base
// class. OnDestroy makes its call to the script first and then empties _table, which shuts Forward
// again.
engine::script::LuaRef GlobalTable(engine::script::LuaState& state, const std::string& name) {
    lua_State* L = state.L();
    lua_pushlstring(L, name.data(), name.size());
    // The raw read skips a metatable on the globals table, so an __index set there neither runs
    // nor raises for an undefined name.
    lua_rawget(L, LUA_GLOBALSINDEX);
    engine::script::LuaRef table =
        lua_istable(L, -1) ? engine::script::LuaRef::FromStack(L, -1) : engine::script::LuaRef();
    lua_pop(L, 1);
    return table;
}

bool IsTable(const engine::script::LuaRef& ref) {
    lua_State* L = ref.State();
    if (!L)
        return false;
    ref.Push(L);
    bool table = lua_istable(L, -1);
    lua_pop(L, 1);
    return table;
}

// Whether the instance's metatable is the class table (by identity).
bool IsInstanceOf(const engine::script::LuaRef& instance, const engine::script::LuaRef& classTable) {
    lua_State* L = instance.State();
    // A reference is only meaningful inside its own Lua state, so an empty one or one from another
    // state cannot match.
    if (!L || classTable.State() != L)
        return false;
    instance.Push(L);
    bool same = false;
    // lua_getmetatable pushes nothing when there is no metatable, hence the inner pop belongs to
    // this branch alone.
    if (lua_getmetatable(L, -1)) {
        same = classTable.Is(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return same;
}

} // namespace

SHELL_DEFINE_TYPE(LuaComponent) {}

void LuaComponent::Awake() {
    LuaManager* manager = BeginAwake();
    if (!manager)
        return;
    engine::script::LuaState& state = *manager->Lua();
    engine::script::LuaRef classTable;
    if (useRequireLua) {
        auto required = manager->RequireFile(luaPath);
        required.ThrowIfError(); // Awake reports a script error as its exception
        classTable = required.Value();
    } else {
        manager->DoFile(luaPath).ThrowIfError();
        classTable = GlobalTable(state, _name);
    }
    // Leaving here keeps _table empty, so later events are dropped rather than reported as missing
    // methods.
    if (!classTable)
        return;
    engine::script::LuaRef instance;
    // A New that returns nil, a number or anything else but a table leaves the component inert.
    if (!CallLuaField(state, classTable, "New", {}, &instance) || !IsTable(instance))
        return;
    // Stored before the script's Awake runs, so a script that calls back into this component
    // during Awake already reaches its instance.
    _table = instance;
    engine::GameObject* go = &gameObject();
    AssetsRef* refs = AssetsForAwake();
    CallLuaMethod(state, _table, "Awake", [go, refs](lua_State* L) {
        engine::script::PushObject(L, go);
        engine::script::PushObject(L, refs);
        return 2;
    });
}

// Dropped means there was nothing to call, Missing that the instance was there but the call found
// no such function. CallLuaFun and CSCallLuaFun warn on Missing alone; the other callers ignore
// the result. An empty _name drops the event too.
LuaComponent::Forwarded LuaComponent::Forward(std::string_view function, bool needsManager,
                                              const PushArgs& args) {
    if (_name.empty() || !_table.IsValid())
        return Forwarded::Dropped;
    // OnEnable and Start pass false and so need only an existing manager with a Lua state; the
    // other events also need it initialised.
    LuaManager* manager = needsManager ? InitedManager() : LuaManager::InstanceOrNull();
    if (!manager || !manager->Lua())
        return Forwarded::Dropped;
    return CallLuaMethod(*manager->Lua(), _table, function, args) ? Forwarded::Called : Forwarded::Missing;
}

void LuaComponent::OnEnable() {
    Forward("OnEnable", false);
}

void LuaComponent::Start() {
    Forward("Start", false);
}

void LuaComponent::OnDisable() {
    Forward("OnDisable", true);
}

void LuaComponent::OnDestroy() {
    // The guard empties _table when the scope ends, which also covers a script error leaving
    // Forward as an exception.
    struct Release {
        engine::script::LuaRef& table;
        ~Release() { table.Reset(); }
    } release{_table};
    Forward("OnDestroy", true);
}

void LuaComponent::OnApplicationFocus(bool focused) {
    Forward("OnApplicationFocus", true, [focused](lua_State* L) {
        lua_pushboolean(L, focused);
        return 1;
    });
}

void LuaComponent::OnApplicationPause(bool paused) {
    Forward("OnApplicationPause", true, [paused](lua_State* L) {
        lua_pushboolean(L, paused);
        return 1;
    });
}

void LuaComponent::CallLuaFun(const std::string& luaFunc) {
    if (Forward(luaFunc, true) == Forwarded::Missing)
        engine::Log::Warning(luaPath + ".lua中不能找到" + luaFunc + "方法");
}

void LuaComponent::CSCallLuaFun(const std::string& param) {
    // Capturing by reference works because Forward calls this before it returns; the explicit
    // length keeps zero bytes inside the string.
    auto pushParam = [&param](lua_State* L) {
        lua_pushlstring(L, param.data(), param.size());
        return 1;
    };
    if (Forward("OnCSCall", true, pushParam) == Forwarded::Missing)
        engine::Log::Warning(luaPath + ".lua中不能找到OnCSCall方法");
}

bool LuaComponent::Forwards(std::string_view) const {
    return false;
}

void LuaComponent::ForwardMessage(std::string_view message, const std::any& payload) {
    Forward(message, true, [&payload](lua_State* L) { return PushPayload(L, payload); });
}

bool LuaComponent::HandlesMessage(std::string_view name) const {
    return Forwards(name) || LuaBridge::HandlesMessage(name);
}

bool LuaComponent::ReceiveMessage(std::string_view name, const std::any& payload) {
    if (!Forwards(name))
        return LuaBridge::ReceiveMessage(name, payload);
    // The message counts as handled once Forwards claims it, even if the instance lacks the
    // method, and the base class handlers do not see it.
    ForwardMessage(name, payload);
    return true;
}

engine::script::LuaRef LuaComponent::Get(const engine::GameObject& go,
                                         const engine::script::LuaRef& classTable) {
    if (!classTable.IsValid())
        return {};
    // The direct metatable alone is compared: an instance whose metatable is a derived class table
    // is not found by asking for the base table.
    for (LuaComponent* component : go.GetComponents<LuaComponent>())
        if (component->_table.IsValid() && IsInstanceOf(component->_table, classTable))
            return component->_table;
    return {};
}

} // namespace shell
