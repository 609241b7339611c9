// SQLiteExtension.SQLite: Instance, Open, CreateTable, DeleteTable, ContainKey, Delete, CloseDB, and
// SetValue / GetValue picked by the third argument: a string, a boolean, a Lua number (the double
// overload) or an Int64 (the 64-bit overload); anything else is "invalid arguments".
#include "engine/script/ClassBuilder.h"
#include "storage/SQLite.h"
#include "storage/bindings/StorageBindings.h"

#include <lua.hpp>

namespace shell {
namespace {

// A Lua boolean and nothing else (the engine's bool parameter also takes nil).
struct LuaBoolean {
    bool value;
};

} // namespace
} // namespace shell

template <> struct engine::script::Marshal<shell::LuaBoolean> {
    static bool Test(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static shell::LuaBoolean To(lua_State* L, int i) { return {lua_toboolean(L, i) != 0}; }
    static std::string Name() { return "boolean"; }
};

namespace shell {

void OpenSQLiteBinding(engine::script::Bindings& bindings) {
    using engine::script::Int64Value;
    using Text = std::string_view;
    bindings.Class<SQLite>("SQLiteExtension")
        .StaticProperty("Instance", []() -> SQLite& { return SQLite::Instance(); })
        .Method("Open", &SQLite::Open)
        .Method("CreateTable", &SQLite::CreateTable)
        .Method("DeleteTable", &SQLite::DeleteTable)
        .Method("ContainKey", &SQLite::ContainKey)
        .Method("Delete", &SQLite::Delete)
        .Method("CloseDB", &SQLite::CloseDB)
        .Method(
            "SetValue", [](SQLite& s, Text table, Text key, Text value) { s.SetValue(table, key, value); },
            [](SQLite& s, Text table, Text key, LuaBoolean value) { s.SetValue(table, key, value.value); },
            [](SQLite& s, Text table, Text key, double value) { s.SetValue(table, key, value); },
            [](SQLite& s, Text table, Text key, Int64Value value) { s.SetValue(table, key, value.value); })
        .Method(
            "GetValue",
            [](SQLite& s, Text table, Text key, Text value) { return s.GetValue(table, key, value); },
            [](SQLite& s, Text table, Text key, LuaBoolean value) {
                return s.GetValue(table, key, value.value);
            },
            [](SQLite& s, Text table, Text key, double value) { return s.GetValue(table, key, value); },
            [](SQLite& s, Text table, Text key, Int64Value value) {
                return s.GetValue(table, key, value.value);
            });
}

} // namespace shell
