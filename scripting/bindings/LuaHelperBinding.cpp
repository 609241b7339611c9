// Shell.LuaHelper: class lookup by full name (the bound class table, namespaced names included, or
// nil) and the callbacks of native answers.
#include "engine/script/ClassBuilder.h"
#include "engine/script/ClassLookup.h"
#include "scripting/LuaHelper.h"
#include "scripting/bindings/UtilityBindings.h"

#include <lua.hpp>

namespace shell {

// Lets scripts look up a bound class by name and hand native answers to callbacks. GetType works
// on the raw Lua stack and leaves it balanced, while the two callback functions receive converted
// arguments and forward them to LuaHelper.
void OpenLuaHelperBinding(engine::script::Bindings& bindings) {
    bindings.Static("Shell", "LuaHelper")
        .StaticMethod("GetType",
                      [](engine::script::LuaAny classname) {
                          size_t size = 0;
                          // The type is tested first because lua_tolstring would turn a number
                          // into a string in place on the stack. Any value but a string is looked
                          // up with length zero.
                          const char* name = lua_type(classname.L, classname.index) == LUA_TSTRING
                                                 ? lua_tolstring(classname.L, classname.index, &size)
                                                 : "";
                          engine::script::PushClassTable(classname.L, {name, size});
                          // The reference must be taken while the table is still on top of the
                          // stack; the pop then removes that slot.
                          engine::script::LuaRef type = engine::script::LuaRef::FromStack(classname.L, -1);
                          lua_pop(classname.L, 1);
                          return type;
                      })
        .StaticMethod("OnCallLuaFunc",
                      [](std::string data, std::function<void(std::string_view)> func) {
                          LuaHelper::OnCallLuaFunc(data, func);
                      })
        .StaticMethod("OnJsonCallFunc", [](std::string data, std::function<void(const std::string&)> func) {
            LuaHelper::OnJsonCallFunc(data, func);
        });
}

} // namespace shell
