// Shell.AppConst: SetConfig (a parse error raises), Is64bit, getIosLocalPro, getAndroidLocalPro,
// getSubAppName; the constants, config (a table of the record's fields, read when asked),
// wrapVersion, resVersion, timeOut, isPrelaunch and LuaBundleMode read-only; UpdateMode and
// DebugMode read and written.
#include "engine/script/ClassBuilder.h"
#include "engine/script/ScriptError.h"
#include "update/AppConst.h"
#include "update/bindings/UpdateBindings.h"

#include <lua.hpp>

// This specialisation has to be declared before the "config" property below is bound, because
// binding a getter that gives a Config makes use of it. It has a Push but no reader, so a Config
// travels from C++ to Lua and not back.
template <> struct engine::script::Marshal<shell::Config> {
    static void Push(lua_State* L, const shell::Config& c) {
        // Zero array slots and eight hash slots, one for each field set below. The sizes are only
        // a hint to Lua: a ninth field would still work, at the cost of a rehash.
        lua_createtable(L, 0, 8);
        // Taking value by copy makes decltype(value) a plain type without const or reference,
        // which selects the Marshal of that type. Push must leave exactly one value on the stack:
        // the table is then at -2, and lua_setfield pops the value, so the table is on top again
        // for the next field.
        auto field = [L](const char* name, auto value) {
            Marshal<decltype(value)>::Push(L, value);
            lua_setfield(L, -2, name);
        };
        field("wrapVersion", c.wrapVersion);
        field("resVersion", c.resVersion);
        field("timeOut", c.timeOut);
        field("prelaunch", c.prelaunch);
        field("testLocalUrl", c.testLocalUrl);
        field("iosLocalPro", c.iosLocalPro);
        field("androidLocalPro", c.androidLocalPro);
        field("subappName", c.subappName);
    }
    static std::string Name() { return "Config"; }
};

namespace shell {

void OpenAppConstBinding(engine::script::Bindings& bindings) {
    bindings.Static("Shell", "AppConst")
        .StaticMethod("SetConfig",
                      [](std::string_view text) {
                          // A failed result is turned into a ScriptError that carries the parser's
                          // text, so a script has to catch the error rather than test a return
                          // value.
                          engine::JsonResult result = AppConst::SetConfig(text);
                          if (!result)
                              throw engine::script::ScriptError("AppConst.SetConfig: " + result.error);
                      })
        .StaticMethod("Is64bit", &AppConst::Is64bit)
        .StaticMethod("getIosLocalPro", &AppConst::getIosLocalPro)
        .StaticMethod("getAndroidLocalPro", &AppConst::getAndroidLocalPro)
        .StaticMethod("getSubAppName", &AppConst::getSubAppName)
        .StaticProperty("appKey", [] { return std::string(AppConst::appKey); })
        .StaticProperty("LuaTempDir", [] { return std::string(AppConst::LuaTempDir); })
        .StaticProperty("ExtName", [] { return std::string(AppConst::ExtName); })
        .StaticProperty("AssetDir", [] { return std::string(AppConst::AssetDir); })
        .StaticProperty("LuaByteMode", [] { return AppConst::LuaByteMode; })
        .StaticProperty("LuaBundleMode", &AppConst::LuaBundleMode)
        .StaticProperty("config", &AppConst::config)
        .StaticProperty("wrapVersion", &AppConst::wrapVersion)
        .StaticProperty("resVersion", &AppConst::resVersion)
        .StaticProperty("timeOut", &AppConst::timeOut)
        .StaticProperty("isPrelaunch", &AppConst::isPrelaunch)
        .StaticProperty(
            "UpdateMode", [] { return AppConst::UpdateMode; }, [](bool on) { AppConst::UpdateMode = on; })
        .StaticProperty(
            "DebugMode", [] { return AppConst::DebugMode; }, [](bool on) { AppConst::DebugMode = on; });
}

} // namespace shell
