// Shell.LuaManager: Instance, IsInited, Lua (the state's global table), DoFile, RequireFile,
// DoLuaString, CallFunction (arguments and results as tables), LuaGC and Close (from a script the
// state is disposed of on the next frame, once the script has returned).
#include "engine/script/ClassBuilder.h"
#include "scripting/LuaManager.h"
#include "scripting/LuaValues.h"
#include "scripting/bindings/ScriptBindings.h"

#include <lua.hpp>

namespace shell {

void OpenLuaManagerBinding(engine::script::Bindings& bindings) {
    using engine::script::LuaAny;
    bindings.Class<LuaManager>("Shell")
        .StaticProperty("Instance", [] { return LuaManager::Instance(); })
        .StaticProperty("IsInited", [] { return LuaManager::IsInited(); })
        .Property("Lua",
                  [](LuaManager&) {
                      return LuaAny{nullptr, LUA_GLOBALSINDEX};
                  })
        .Method("DoFile", [](LuaManager& m, std::string fileName) { m.DoFile(fileName); })
        .Method("RequireFile", [](LuaManager& m, std::string fileName) { return m.RequireFile(fileName); })
        .Method(
            "DoLuaString", [](LuaManager& m, std::string_view data) { m.DoLuaString(data); },
            [](LuaManager& m, std::string_view data, std::string_view chunkName) {
                m.DoLuaString(data, chunkName);
            })
        .Method("CallFunction",
                [](LuaManager& m, std::string_view name, std::optional<std::vector<std::any>> args) {
                    return m.CallFunction(name, args ? *args : std::vector<std::any>{});
                })
        .Method("LuaGC", &LuaManager::LuaGC)
        .Method("Close", &LuaManager::Close);
}

} // namespace shell
