// The per-frame driver of the script host.
#include "scripting/LuaLooper.h"

#include "engine/core/Time.h"
#include "engine/script/LuaState.h"
#include "engine/script/ScriptError.h"
#include "scripting/LuaCall.h"

#include <lua.hpp>

namespace shell {

namespace {

// Passes the engine's frame callbacks on to three Lua event tables. Each tick goes through
// Resolve, which looks the tables up once and remembers success or failure in m_tables, and then
// through CallLua on the shared state. SetState must come before the first tick that is to reach
// Lua; Detach ends the work for good.
constexpr const char* kUpdateBeat = "UpdateBeat";
constexpr const char* kLateUpdateBeat = "LateUpdateBeat";
constexpr const char* kFixedUpdateBeat = "FixedUpdateBeat";

// The global table of that name (looked up raw), or an empty reference.
engine::script::LuaRef GlobalTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    // Raw access bypasses any metatable on the globals, so a missing name gives nil without
    // running an __index handler.
    lua_rawget(L, LUA_GLOBALSINDEX);
    engine::script::LuaRef table =
        lua_istable(L, -1) ? engine::script::LuaRef::FromStack(L, -1) : engine::script::LuaRef();
    lua_pop(L, 1);
    return table;
}

int CollectStep(lua_State* L) {
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}

} // namespace

SHELL_DEFINE_TYPE(LuaLooper) {}

bool LuaLooper::Resolve() {
    if (m_tables != Tables::Unresolved)
        return m_tables == Tables::Ready;
    // Leaves m_tables unresolved, so a later tick tries again once a state is set.
    if (!m_state || !m_state->IsOpen())
        return false;
    lua_State* L = m_state->L();
    // Set before the lookup, so that after the throw below later ticks return false instead of
    // throwing every frame.
    m_tables = Tables::Failed;
    const std::pair<const char*, engine::script::LuaRef*> tables[] = {{kUpdateBeat, &m_updateBeat},
                                                                      {kLateUpdateBeat, &m_lateUpdateBeat},
                                                                      {kFixedUpdateBeat, &m_fixedUpdateBeat}};
    for (auto& [name, ref] : tables) {
        *ref = GlobalTable(L, name);
        if (!ref->IsValid()) {
            // Drops the tables found before the missing one.
            Release();
            throw engine::script::ScriptError(std::string("Lua table ") + name + " not exists");
        }
    }
    m_tables = Tables::Ready;
    return true;
}

void LuaLooper::Start() {
    Resolve();
}

void LuaLooper::Update() {
    if (!Resolve())
        return;
    float delta = engine::Time::DeltaTime();
    float unscaled = engine::Time::UnscaledDeltaTime();
    CallLua(*m_state, m_updateBeat, [delta, unscaled](lua_State* L) {
        lua_pushnumber(L, delta);
        lua_pushnumber(L, unscaled);
        return 2;
    });
}

void LuaLooper::LateUpdate() {
    if (!Resolve())
        return;
    CallLua(*m_state, m_lateUpdateBeat);
    if (m_state && m_state->IsOpen()) { // a script may have closed the host meanwhile
        // The step runs as a protected call because finalizers may raise errors, which then come
        // back as a result.
        lua_pushcfunction(m_state->L(), CollectStep);
        m_state->Call(0, 0).ThrowIfError();
    }
}

void LuaLooper::FixedUpdate() {
    if (!Resolve())
        return;
    float fixedDelta = engine::Time::FixedDeltaTime();
    CallLua(*m_state, m_fixedUpdateBeat, [fixedDelta](lua_State* L) {
        lua_pushnumber(L, fixedDelta);
        return 1;
    });
}

void LuaLooper::OnDestroy() {
    Detach();
}

void LuaLooper::Detach() {
    Release();
    m_state = nullptr;
    // Failed rather than Unresolved: Resolve then returns before it looks at the cleared state.
    m_tables = Tables::Failed;
}

void LuaLooper::Release() {
    m_updateBeat.Reset();
    m_lateUpdateBeat.Reset();
    m_fixedUpdateBeat.Reset();
}

} // namespace shell
