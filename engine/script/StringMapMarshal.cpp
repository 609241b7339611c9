// Lua tables to and from text-to-text maps.
#include "engine/script/StringMapMarshal.h"

namespace engine::script {

// Converts between Lua tables and text maps. To walks a table with lua_next and passes each key
// and value through ScalarText, which copies numbers and strings by length and spells booleans
// out; the first pair it refuses ends the conversion with a ScriptError. Push writes the map back
// as strings only, so a number or boolean does not regain its type.
bool ScalarText(lua_State* L, int index, std::string& out) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        // A copy, so that converting a number never changes a key that lua_next is walking.
        lua_pushvalue(L, index);
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        out.assign(s, n);
        lua_pop(L, 1);
        return true;
    }
    case LUA_TBOOLEAN:
        out = lua_toboolean(L, index) ? "true" : "false";
        return true;
    default:
        return false;
    }
}

StringMap Marshal<StringMap>::To(lua_State* L, int i) {
    SHELL_LUA_STACK(L, 0);
    // A negative index would shift once lua_next pushes, so it is made absolute first: with top 5,
    // -2 becomes 4.
    int table = i > 0 ? i : lua_gettop(L) + i + 1;
    StringMap map;
    std::string key, value;
    lua_pushnil(L);
    while (lua_next(L, table)) {
        if (!ScalarText(L, -2, key) || !ScalarText(L, -1, value)) {
            std::string what = std::string(lua_typename(L, lua_type(L, -2))) + " key with a " +
                               lua_typename(L, lua_type(L, -1)) + " value";
            lua_pop(L, 2);
            throw ScriptError("a text map takes string, number or boolean keys and values; got a " + what);
        }
        // Keys 1 and "1" both become "1"; the pair visited later wins, and lua_next promises no
        // order.
        map[key] = value;
        // Drops the value but keeps the key, which the next lua_next call needs.
        lua_pop(L, 1);
    }
    return map;
}

void Marshal<StringMap>::Push(lua_State* L, const StringMap& map) {
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map) {
        lua_pushlstring(L, key.data(), key.size());
        lua_pushlstring(L, value.data(), value.size());
        lua_rawset(L, -3);
    }
}

} // namespace engine::script
