// Class tables by full name: a raw walk from the globals, then the class mark of the metatable.
#include "engine/script/ClassLookup.h"

#include "engine/script/StateCore.h"

#include <lua.hpp>

namespace engine::script {

namespace {

// Walks a dotted name one part at a time from the globals table, keeping just the current value on
// the stack, then accepts the end value if its metatable holds a non-null userdata under the class
// key. One value is left on the stack whether the lookup succeeds or fails.
bool IsClassTable(lua_State* L, int index) {
    if (!lua_istable(L, index) || !lua_getmetatable(L, index))
        return false;
    lua_pushlightuserdata(L, const_cast<char*>(&detail::kClassKey));
    lua_rawget(L, -2);
    bool marked = lua_touserdata(L, -1) != nullptr;
    lua_pop(L, 2);
    return marked;
}

} // namespace

bool PushClassTable(lua_State* L, std::string_view fullName) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (size_t start = 0; !fullName.empty();) {
        size_t dot = fullName.find('.', start);
        std::string_view part =
            fullName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!lua_istable(L, -1))
            break;
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Drops the parent, so the next part is read from the table just found: "Shell.Util" reads
        // Shell, then Util.
        lua_remove(L, -2);
        if (dot == std::string_view::npos) {
            if (IsClassTable(L, -1))
                return true;
            break;
        }
        start = dot + 1;
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    return false;
}

} // namespace engine::script
