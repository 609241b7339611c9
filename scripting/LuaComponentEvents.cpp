// The event families of the LuaComponent subclasses.
#include "scripting/LuaComponentEvents.h"

#include "engine/script/bindings/UiPointerEventRef.h"

#include <algorithm>
#include <span>

namespace shell {

namespace {

// Selects which engine events reach a Lua instance and hands UI input to it. Events arrive on two
// paths: messages sent by name pass through LuaComponent::ReceiveMessage, which asks the
// subclass's Forwards and so these name tables, while the UI handler methods call ForwardMessage
// directly without consulting them. On both paths the event name doubles as the Lua method name,
// so the spelling must agree between engine, table and script.
constexpr std::string_view kCollision2D[] = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D",
                                             "OnTriggerEnter2D",   "OnTriggerStay2D",   "OnTriggerExit2D",
                                             "OnJointBreak2D"};
// These differ from the 2D names just by the missing suffix; since whole names are compared,
// "OnTriggerEnter2D" does not match "OnTriggerEnter" here.
constexpr std::string_view kCollision3D[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit",
                                             "OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                             "OnJointBreak"};
constexpr std::string_view kRender[] = {"OnBecameVisible", "OnBecameInvisible", "OnPreCull",
                                        "OnPreRender",     "OnPostRender",      "OnWillRenderObject",
                                        "OnRenderObject",  "OnRenderImage"};
constexpr std::string_view kAnimator[] = {"OnAnimatorIK", "OnAnimatorMove"};
// Shared by the pointer class and the combined pointer and drag class, so a name added here
// changes both.
constexpr std::string_view kPointer[] = {"OnPointerDown", "OnPointerUp", "OnPointerEnter", "OnPointerExit",
                                         "OnPointerClick"};
// Shared by the drag class and the combined class in the same way.
constexpr std::string_view kDrag[] = {"OnBeginDrag", "OnDrag", "OnEndDrag"};

// Compares whole names, case included; an unknown name gives false, which sends the message on to
// the base class handlers.
bool In(std::span<const std::string_view> names, std::string_view message) {
    return std::find(names.begin(), names.end(), message) != names.end();
}

} // namespace

SHELL_DEFINE_TYPE(LuaCollision2DComponent) {}
SHELL_DEFINE_TYPE(LuaCollision3DComponent) {}
SHELL_DEFINE_TYPE(LuaRenderComponent) {}
SHELL_DEFINE_TYPE(LuaAnimatorComponent) {}
SHELL_DEFINE_TYPE(LuaUGUIComponent) {}
SHELL_DEFINE_TYPE(LuaUGUIDragerComponent) {}
SHELL_DEFINE_TYPE(LuaUGUIPointerAndDragerComponent) {}

bool LuaCollision2DComponent::Forwards(std::string_view message) const {
    return In(kCollision2D, message);
}
bool LuaCollision3DComponent::Forwards(std::string_view message) const {
    return In(kCollision3D, message);
}
bool LuaRenderComponent::Forwards(std::string_view message) const {
    return In(kRender, message);
}
bool LuaAnimatorComponent::Forwards(std::string_view message) const {
    return In(kAnimator, message);
}
// This affects UI events sent as named messages; the handler methods generated below reach the
// script whatever it returns.
bool LuaUGUIComponent::Forwards(std::string_view message) const {
    return In(kPointer, message);
}
bool LuaUGUIDragerComponent::Forwards(std::string_view message) const {
    return In(kDrag, message);
}
// Accepts the union of both tables, eight names in all, matching the eight handler methods
// generated for this class.
bool LuaUGUIPointerAndDragerComponent::Forwards(std::string_view message) const {
    return In(kPointer, message) || In(kDrag, message);
}

// Defines one handler method. The wrapper is a local that lasts just for the forwarded call, so
// the script's view of the event ends with it. The cast matters because std::any remembers the
// exact type stored: without it the payload would be held as a PointerEventRef pointer, not an
// Object pointer.
#define SHELL_FORWARD_UI_EVENT(Class, Event)                                                                 \
    void Class::Event(engine::PointerEventData& eventData) {                                                 \
        engine::script::PointerEventRef ref(eventData);                                                      \
        ForwardMessage(#Event, std::any(static_cast<engine::Object*>(&ref)));                                \
    }
// Expands to LuaUGUIComponent::OnPointerDown, which forwards under the name "OnPointerDown"; the
// event argument serves as both the C++ method and the Lua method name.
SHELL_FORWARD_UI_EVENT(LuaUGUIComponent, OnPointerDown)
SHELL_FORWARD_UI_EVENT(LuaUGUIComponent, OnPointerUp)
SHELL_FORWARD_UI_EVENT(LuaUGUIComponent, OnPointerEnter)
SHELL_FORWARD_UI_EVENT(LuaUGUIComponent, OnPointerExit)
SHELL_FORWARD_UI_EVENT(LuaUGUIComponent, OnPointerClick)
SHELL_FORWARD_UI_EVENT(LuaUGUIDragerComponent, OnBeginDrag)
SHELL_FORWARD_UI_EVENT(LuaUGUIDragerComponent, OnDrag)
SHELL_FORWARD_UI_EVENT(LuaUGUIDragerComponent, OnEndDrag)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnPointerDown)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnPointerUp)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnPointerEnter)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnPointerExit)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnPointerClick)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnBeginDrag)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnDrag)
SHELL_FORWARD_UI_EVENT(LuaUGUIPointerAndDragerComponent, OnEndDrag)
#undef SHELL_FORWARD_UI_EVENT

} // namespace shell
