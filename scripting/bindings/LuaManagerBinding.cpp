// Shell.LuaManager: Instance, IsInited, Lua (the state's global table), DoFile, RequireFile,
// DoLuaString, CallFunction (arguments and results as tables), LuaGC and Close (from a script the
// state is disposed of on the next frame, once the script has returned).
#include "engine/script/ClassBuilder.h"
#include "scripting/LuaManager.h"
#include "scripting/LuaValues.h"
#include "scripting/bindings/ScriptingBindings.h"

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
        // A failure raises in the calling script.
        .Method("DoFile", [](LuaManager& m, std::string fileName) { m.DoFile(fileName).ThrowIfError(); })
        .Method("RequireFile",
                [](LuaManager& m, std::string fileName) {
                    auto module = m.RequireFile(fileName);
                    module.ThrowIfError();
                    return module.Value();
                })
        .Method(
            "DoLuaString", [](LuaManager& m, std::string_view data) { m.DoLuaString(data).ThrowIfError(); },
            [](LuaManager& m, std::string_view data, std::string_view chunkName) {
                m.DoLuaString(data, chunkName).ThrowIfError();
            })
        .Method("CallFunction",
                [](LuaManager& m, std::string_view name, std::optional<std::vector<std::any>> args) {
                    auto called = m.CallFunction(name, args ? *args : std::vector<std::any>{});
                    called.ThrowIfError();
                    return called.Value();
                })
        .Method("LuaGC", &LuaManager::LuaGC)
        .Method("Close", &LuaManager::Close);
}

} // namespace shell
