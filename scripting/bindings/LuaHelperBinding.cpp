// Shell.LuaHelper: class lookup by name (the class's name, usable wherever scripts give a type, or
// nil) and the callbacks of native answers.
#include "engine/core/TypeInfo.h"
#include "engine/script/ClassBuilder.h"
#include "scripting/LuaHelper.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

void OpenLuaHelperBinding(engine::script::Bindings& bindings) {
    bindings.Static("Shell", "LuaHelper")
        .StaticMethod("GetType",
                      [](std::string classname) -> std::optional<std::string> {
                          const engine::TypeInfo* type = LuaHelper::GetType(classname);
                          return type ? std::optional<std::string>(type->name) : std::nullopt;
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
