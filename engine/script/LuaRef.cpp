// Registry references (a slot shared by the copies of a LuaRef, counted by its state) and protected
// callbacks through them; closing the state while Lua runs waits for the outermost call. Main thread.
#include "engine/script/LuaRef.h"

#include "engine/log/Log.h"
#include "engine/script/Marshal.h"
#include "engine/script/Sandbox.h"
#include "engine/script/StateCore.h"

#include <lua.hpp>

namespace engine::script {

namespace detail {

// L becomes null before the subscriptions go, so a RefSlot destroyed from here on skips luaL_unref
// and leaves the zeroed count alone. A second Close returns at the first test.
void StateCore::Close() {
    if (!L)
        return;
    closing = L;
    L = nullptr;
    liveRefs = 0;
    subscriptions.clear();
    if (depth == 0)
        FinishClose();
}

void StateCore::FinishClose() {
    lua_State* state = closing;
    // Cleared before lua_close because finalizers run inside it: a CallScope ending there would
    // otherwise see closing set at depth 0 and finish a second time.
    closing = nullptr;
    lua_close(state);
    classesByType.clear();
    implicitClasses.clear();
    bindings.clear();
}

// Holds shared ownership of the core, so it outlives a LuaState destroyed during the call. Only
// the outermost scope arms the watchdog; nested calls run within that limit.
CallScope::CallScope(lua_State* L) : m_core(CoreOf(L).shared_from_this()) {
    if (++m_core->depth == 1)
        ArmWatchdog(*m_core);
}

CallScope::CallScope(const std::shared_ptr<RefSlot>& slot) {
    if (slot) {
        m_core = slot->core;
        if (++m_core->depth == 1)
            ArmWatchdog(*m_core);
    }
}

CallScope::~CallScope() {
    if (m_core && --m_core->depth == 0 && m_core->closing)
        m_core->FinishClose();
}

RefSlot::~RefSlot() {
    if (core->L) {
        luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
        --core->liveRefs;
    }
}

// On an empty stack the handler lands at 1 and the function at 2, and the caller pushes arguments
// from 3. Zero is never a valid index, so it can signal failure.
int BeginCallback(const LuaRef& ref, lua_State*& L, int nargs) {
    if (!ref.IsValid())
        return 0;
    L = ref.State();
    if (!lua_checkstack(L, nargs + 4)) {
        Log::Error("Script callback skipped: the Lua stack cannot grow.");
        return 0;
    }
    PushHandler(L);
    int handler = lua_gettop(L);
    ref.Push(L);
    return handler;
}

bool FinishCallback(lua_State* L, int handler, int nargs, int nresults) {
    // The caller's CallScope has already counted this call. Cutting the stack to handler - 1 drops
    // the handler, the function and the arguments together.
    if (CoreOf(L).depth > kMaxCallDepth) {
        lua_settop(L, handler - 1);
        CallTooDeep().Log();
        return false;
    }
    int status = lua_pcall(L, nargs, nresults, handler);
    if (status == 0)
        return true;
    ScriptError error = TakeError(L);
    lua_settop(L, handler - 1);
    error.Log();
    return false;
}

void LogCallbackFailure(const std::exception& e) {
    Log::Exception(std::string("Script callback failed: ") + e.what());
}

} // namespace detail

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t == LUA_TNIL || t == LUA_TNONE)
        return {};
    detail::StateCore& core = detail::CoreOf(L);
    // A state waiting to close can still be running Lua, but it hands out no new references.
    if (!core.L)
        return {};
    lua_pushvalue(L, index);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    LuaRef out;
    out.m_slot = std::make_shared<detail::RefSlot>(core.shared_from_this(), ref);
    return out;
}

bool LuaRef::IsValid() const {
    return m_slot && m_slot->core->L;
}

lua_State* LuaRef::State() const {
    return IsValid() ? m_slot->core->L : nullptr;
}

void LuaRef::Push(lua_State* L) const {
    if (IsValid())
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_slot->ref);
    else
        lua_pushnil(L);
}

bool LuaRef::Is(lua_State* L, int index) const {
    if (!IsValid())
        return false;
    // Made absolute before Push moves the top: with three values, -1 becomes 3, whereas afterwards
    // -1 would name the pushed copy.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    Push(L);
    bool same = lua_rawequal(L, -1, index) != 0;
    lua_pop(L, 1);
    return same;
}

} // namespace engine::script
