// Engine.UI.PointerEventData (the live pointer event a handler is given, through a PointerEventRef;
// also defines that type), Engine.UI.InputButton, and Engine.UI.EventSystem (the current one and
// the pointer-over test). Main thread.
#include "engine/render/Camera.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/script/bindings/UiPointerEventRef.h"
#include "engine/ui/EventSystem.h"

#include <type_traits>
#include <vector>

namespace engine::script {

// Gives scripts access to a live pointer event by way of PointerEventRef, registered under the
// script name PointerEventData. Plain data members go through AddField, whose accessors call
// ref.Data() on every read and write, so an assignment in a script lands in the record the C++
// caller holds. Computed values and actions are lambdas that forward to the same record.
SHELL_DEFINE_TYPE_NAMED(PointerEventRef, "PointerEventData") {}

namespace {

// Keyed on a member pointer known at compile time, so Get and Set are plain static functions that
// carry no state of their own.
template <auto Member> struct Field;
// M is deduced from the member pointer, so a property's type follows its declaration in
// PointerEventData.
template <class M, M PointerEventData::*Member> struct Field<Member> {
    // Returns a copy: altering a component of a fetched position leaves the event alone until the
    // whole value is assigned back through Set.
    static M Get(const PointerEventRef& ref) { return ref.Data().*Member; }
    static void Set(PointerEventRef& ref, M value) { ref.Data().*Member = value; }
};

// A data member of the live record, read and written through the ref.
template <auto Member> void AddField(ClassBuilder<PointerEventRef>& b, const char* name) {
    b.Property(name, &Field<Member>::Get, &Field<Member>::Set);
}

} // namespace

void OpenUiEventBindings(Bindings& bindings) {
    bindings.Enum<InputButton>(
        "Engine.UI", "InputButton",
        {{"Left", InputButton::Left}, {"Right", InputButton::Right}, {"Middle", InputButton::Middle}});

    using E = PointerEventData;
    // Kept in a named variable because AddField takes the builder by non-const reference.
    auto b = bindings.Class<PointerEventRef>("Engine.UI", "PointerEventData");
    AddField<&E::pointerId>(b, "pointerId");
    AddField<&E::button>(b, "button");
    AddField<&E::position>(b, "position");
    AddField<&E::delta>(b, "delta");
    AddField<&E::pressPosition>(b, "pressPosition");
    AddField<&E::clickTime>(b, "clickTime");
    AddField<&E::clickCount>(b, "clickCount");
    AddField<&E::scrollDelta>(b, "scrollDelta");
    AddField<&E::eligibleForClick>(b, "eligibleForClick");
    AddField<&E::dragging>(b, "dragging");
    AddField<&E::useDragThreshold>(b, "useDragThreshold");
    AddField<&E::used>(b, "used");
    AddField<&E::pointerEnter>(b, "pointerEnter");
    AddField<&E::pointerPress>(b, "pointerPress");
    AddField<&E::lastPress>(b, "lastPress");
    AddField<&E::rawPointerPress>(b, "rawPointerPress");
    AddField<&E::pointerDrag>(b, "pointerDrag");
    // The deduced return type drops the reference, so a script receives a copy of hovered, and
    // without a setter it cannot replace the event's own.
    b.Property("hovered", [](const PointerEventRef& ref) { return ref.Data().hovered; })
        .Property("enterEventCamera",
                  [](const PointerEventRef& ref) { return ref.Data().EnterEventCamera(); })
        .Property("pressEventCamera",
                  [](const PointerEventRef& ref) { return ref.Data().PressEventCamera(); })
        .Method("IsPointerMoving", [](const PointerEventRef& ref) { return ref.Data().IsPointerMoving(); })
        .Method("Use", [](PointerEventRef& ref) { ref.Data().Use(); });

    bindings.Class<EventSystem>("Engine.UI")
        .StaticProperty("current", &EventSystem::Current)
        .Method(
            "IsPointerOverGameObject", [](const EventSystem& s) { return s.IsPointerOverGameObject(); },
            [](const EventSystem& s, int pointerId) { return s.IsPointerOverGameObject(pointerId); });
}

} // namespace engine::script
