// LuaComponent: the bridge that gives each component its own script instance. When the object comes
// alive it makes sure the Lua manager exists, gets the class table (the module's result when
// `useRequireLua`, else the global table named `_name` after running the file), calls its "New"
// with no arguments and keeps the result as the instance `_table`, then calls instance:Awake(
// gameObject, assetsRef). Its events call instance methods (instance first); subclasses forward
// further engine messages by name. Inert while `luaPath` is empty or no instance was made; the
// instance is released after "OnDestroy", and every event is dropped once its Lua state has closed.
// Script errors escape as ScriptError into the engine event, which logs them. Main thread.
#pragma once

#include "engine/script/LuaRef.h"
#include "scripting/LuaBridge.h"
#include "scripting/LuaCall.h"

#include <any>
#include <string_view>

namespace engine {
class GameObject;
}

namespace shell {

class LuaComponent : public LuaBridge {
    SHELL_OBJECT(LuaComponent, LuaBridge)
public:
    // The script instance (a reference into the Lua state; empty while inert or once released).
    engine::script::LuaRef _table;
    const engine::script::LuaRef& luaTable() const { return _table; }

    // Among the object's LuaComponents (subclasses included), in component order, the instance of
    // the first one whose instance's metatable is `classTable`; empty when none is.
    static engine::script::LuaRef Get(const engine::GameObject& go, const engine::script::LuaRef& classTable);

    // Calls instance:luaFunc(); a missing function logs "<luaPath>.lua中不能找到<luaFunc>方法".
    void CallLuaFun(const std::string& luaFunc) override;
    // Calls instance:OnCSCall(param); a missing one logs "<luaPath>.lua中不能找到OnCSCall方法".
    void CSCallLuaFun(const std::string& param) override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    // Messages this class forwards go to the instance method of the same name, the payload as its
    // arguments; others go to the registered handlers.
    bool ReceiveMessage(std::string_view name, const std::any& payload) override;
    bool HandlesMessage(std::string_view name) const override;
    // Forwards an event to the instance method of that name with the payload as its arguments (a
    // render image pair as two); dropped while inert or once the manager is gone.
    void ForwardMessage(std::string_view message, const std::any& payload);

protected:
    enum class Forwarded { Dropped, Missing, Called };
    // Calls instance:function(args...) when the instance is valid (and, if asked, the manager is
    // initialised).
    Forwarded Forward(std::string_view function, bool needsManager, const PushArgs& args = {});
    // The engine messages a subclass forwards (none here).
    virtual bool Forwards(std::string_view message) const;
};

} // namespace shell
