// Protected calls into Lua: the message handler that turns any error object into a message and a
// traceback, taking the error off the stack, safe descriptions of values, raising errors with the
// caller's location, and the state record in the registry. Main thread.
#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/script/Marshal.h"
#include "engine/script/Sandbox.h"
#include "engine/script/StateCore.h"

#include <cstring>
#include <lua.hpp>

namespace engine::script::detail {

// Runs calls from the host into Lua and turns whatever went wrong into a ScriptError. SetCore
// stores the state record and the message handler in the registry, and has to run before CoreOf or
// ProtectedCall. ProtectedCall places the handler under the function; on an error the handler
// builds a marked table of message and traceback, which TakeError unpacks and pops.
// PushDescription supplies the wording for both the handler and DescribeValue.
const char kObjectCacheKey = 0;
const char kEventMetaKey = 0;
const char kSupportKey = 0;
const char kClassKey = 0;

namespace {
// The registry tells these keys apart by address, so their equal contents do not matter.
const char kCoreKey = 0;
const char kHandlerKey = 0;
const char kErrorMark = 0;

// Runs at the point of the error, before the stack unwinds, which is why the traceback can still
// show the failing calls. Level 1 leaves the handler itself out of it.
int MessageHandler(lua_State* L) {
    lua_settop(L, 1);
    PushDescription(L, 1);            // 2: the message
    luaL_traceback(L, L, nullptr, 1); // 3: "stack traceback:\n..."
    lua_createtable(L, 2, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 3);
    lua_rawseti(L, -2, 2);
    // The mark's key is an address, so TakeError does not mistake a table thrown by a script for
    // this one.
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorMark));
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    return 1;
}

// Copies by length, so embedded zeros survive; a value that is neither string nor number gives an
// empty string.
std::string StringAt(lua_State* L, int index) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return s ? std::string(s, n) : std::string();
}
} // namespace

StateCore& CoreOf(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kCoreKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *core;
}

// The registry holds only the bare pointer: Lua neither owns nor frees the record.
void SetCore(lua_State* L, StateCore* core) {
    lua_pushlightuserdata(L, const_cast<char*>(&kCoreKey));
    lua_pushlightuserdata(L, core);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(&kHandlerKey));
    lua_pushcfunction(L, MessageHandler);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void PushHandler(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kHandlerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

ScriptError TakeError(lua_State* L) {
    std::string message, traceback;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushlightuserdata(L, const_cast<char*>(&kErrorMark));
        // The raw read keeps a script table's __index from running here.
        lua_rawget(L, -2);
        bool ours = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (ours) {
            lua_rawgeti(L, -1, 1);
            message = StringAt(L, -1);
            lua_rawgeti(L, -2, 2);
            traceback = StringAt(L, -1);
            // Message, traceback and the error table itself.
            lua_pop(L, 3);
            return ScriptError(std::move(message), std::move(traceback));
        }
    }
    // Reached by errors without the mark, such as running out of memory, for which Lua does not
    // call the handler; they carry no traceback.
    message = DescribeValue(L, -1);
    lua_pop(L, 1);
    return ScriptError(std::move(message));
}

ScriptResult ProtectedCall(lua_State* L, int nargs, int nresults) {
    CallScope scope(L);
    StateCore& core = CoreOf(L);
    // With 5 values on the stack and 2 arguments, the function is at 3; the handler then takes 3
    // and the function moves to 4.
    int function = lua_gettop(L) - nargs;
    if (core.depth > kMaxCallDepth) {
        // Drops the function and its arguments, as a failed call would.
        lua_settop(L, function - 1);
        return CallTooDeep();
    }
    PushHandler(L);
    lua_insert(L, function);
    int status = lua_pcall(L, nargs, nresults, function);
    // Removing the handler lets the results, or the error object, start where the function was.
    lua_remove(L, function);
    if (status != 0)
        return TakeError(L);
    if (core.closing && core.depth == 1 && nresults != 0)
        return ScriptError("the Lua state was closed during the call; its results are gone");
    return {};
}

ScriptError CallTooDeep() {
    return ScriptError("calls from the host into scripts nest more than " + std::to_string(kMaxCallDepth) +
                       " deep (a callback that re-enters itself through the host?); this call was refused");
}

void PushDescription(lua_State* L, int index) {
    // Made absolute because the pushes below would shift a relative index: with 5 values, -1
    // becomes 5.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
        lua_pushvalue(L, index);
        return;
    case LUA_TNUMBER:
        // lua_tostring converts a number in place, so it works on a copy and the caller's value
        // stays a number.
        lua_pushvalue(L, index);
        lua_tostring(L, -1);
        return;
    case LUA_TNIL:
    case LUA_TNONE:
        lua_pushliteral(L, "nil");
        return;
    case LUA_TBOOLEAN:
        lua_pushstring(L, lua_toboolean(L, index) ? "true" : "false");
        return;
    default:
        break;
    }
    if (BoxHeader* header = ToBox(L, index); header && header->kind == BoxKind::Object) {
        auto* box = reinterpret_cast<ObjectBox*>(header);
        if (Object* object = box->handle.GetObject()) {
            // A component goes by its object's name.
            auto* component = dynamic_cast<const Component*>(object);
            const std::string& name = component ? component->Name() : object->Name();
            lua_pushfstring(L, "%s (%s)", name.c_str(), box->type->name.c_str());
        } else
            lua_pushliteral(L, "null");
        return;
    }
    if (luaL_getmetafield(L, index, "__tostring")) {
        lua_pushvalue(L, index);
        if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
            return;
        // The call leaves one value whether it failed or returned a non-string; it is dropped for
        // the plain type name.
        lua_pop(L, 1);
    }
    lua_pushfstring(L, "(a %s value)", luaL_typename(L, index));
}

std::string DescribeValue(lua_State* L, int index) {
    PushDescription(L, index);
    std::string text = StringAt(L, -1);
    lua_pop(L, 1);
    return text;
}

std::string TypeNameOf(lua_State* L, int index) {
    if (BoxHeader* header = ToBox(L, index)) {
        switch (header->kind) {
        case BoxKind::Object:
            return reinterpret_cast<ObjectBox*>(header)->type->name;
        case BoxKind::Value:
            return ValueTypeName(header->typeKey);
        case BoxKind::Event:
            return "event";
        }
    }
    return luaL_typename(L, index);
}

// Does not return. The message is copied into Lua before the jump, and level picks whose location
// is put in front: 1 is the caller of the running function.
void RaiseError(lua_State* L, int level, const char* message) {
    luaL_where(L, level);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable();
}

} // namespace engine::script::detail
