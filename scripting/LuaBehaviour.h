// LuaBehaviour: the bridge that binds a scene object to the global table of a script. When the
// object comes alive it makes sure the Lua manager exists, runs the script at `luaPath` (as a module
// when `useRequireLua`, else as a file) and calls `_name`.Awake(gameObject, assetsRef); afterwards
// its events call `_name`.OnEnable, .Start (needing only `_name`), .OnDisable and .OnDestroy (also
// needing an initialised manager), with no self argument. Functions are looked up by name in the
// current state each time (a miss is logged and skipped). Script errors escape as ScriptError into
// the engine event, which logs them. Main thread.
#pragma once

#include "scripting/LuaBridge.h"

namespace shell {

class LuaBehaviour : public LuaBridge {
    SHELL_OBJECT(LuaBehaviour, LuaBridge)
public:
    void CallLuaFun(const std::string& luaFunc) override;
    void CSCallLuaFun(const std::string& param) override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Calls the global function `_name`.function with no arguments, if there is one.
    void CallGlobal(LuaManager& manager, const std::string& function);
};

} // namespace shell
