// The script bridge family under Shell: AssetsRef (its reflected lists), LuaBehaviour, LuaComponent
// (luaTable, the static Get) and its seven subclasses (the UI ones with their pointer and drag
// handlers, so a script can forward an event by hand).
#include "engine/core/GameObject.h"
#include "engine/script/ClassBuilder.h"
#include "scripting/AssetsRef.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaComponent.h"
#include "scripting/LuaComponentEvents.h"
#include "scripting/LuaValues.h"
#include "scripting/bindings/ScriptingBindings.h"

namespace shell {

namespace {

// c:OnPointerDown(eventData) and the like: forwards any value to the instance method.
#define SHELL_BY_HAND(Event) Method(#Event, [](C& c, std::any data) { c.ForwardMessage(#Event, data); })

template <class C> void AddPointerHandlers(engine::script::ClassBuilder<C>& b) {
    b.SHELL_BY_HAND(OnPointerDown)
        .SHELL_BY_HAND(OnPointerUp)
        .SHELL_BY_HAND(OnPointerEnter)
        .SHELL_BY_HAND(OnPointerExit)
        .SHELL_BY_HAND(OnPointerClick);
}

template <class C> void AddDragHandlers(engine::script::ClassBuilder<C>& b) {
    b.SHELL_BY_HAND(OnBeginDrag).SHELL_BY_HAND(OnDrag).SHELL_BY_HAND(OnEndDrag);
}

#undef SHELL_BY_HAND

} // namespace

void OpenBridgeBindings(engine::script::Bindings& bindings) {
    bindings.Class<AssetsRef>("Shell");
    bindings.Class<LuaBehaviour>("Shell")
        .Method("CallLuaFun", &LuaBehaviour::CallLuaFun)
        .Method("CSCallLuaFun", &LuaBehaviour::CSCallLuaFun);
    bindings.Class<LuaComponent>("Shell")
        .Property("luaTable", [](const LuaComponent& c) { return c.luaTable(); })
        .Method("CallLuaFun", &LuaComponent::CallLuaFun)
        .Method("CSCallLuaFun", &LuaComponent::CSCallLuaFun)
        .StaticMethod("Get", [](const engine::GameObject& go, engine::script::LuaRef table) {
            return LuaComponent::Get(go, table);
        });
    bindings.Class<LuaCollision2DComponent>("Shell");
    bindings.Class<LuaCollision3DComponent>("Shell");
    bindings.Class<LuaRenderComponent>("Shell");
    bindings.Class<LuaAnimatorComponent>("Shell");
    auto pointer = bindings.Class<LuaUGUIComponent>("Shell");
    AddPointerHandlers(pointer);
    auto drag = bindings.Class<LuaUGUIDragerComponent>("Shell");
    AddDragHandlers(drag);
    auto both = bindings.Class<LuaUGUIPointerAndDragerComponent>("Shell");
    AddPointerHandlers(both);
    AddDragHandlers(both);
}

} // namespace shell
