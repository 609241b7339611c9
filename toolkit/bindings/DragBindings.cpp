// SpriteDrag with its enumerations DragBackEffect and TriggerType. The settings are the reflected
// fields; the events take Lua listeners (DragValidCheckEvent's listener returns a boolean).
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/drag/SpriteDrag.h"

namespace shell {

// Publishes SpriteDrag to scripts together with the enumerations its settings use. The
// enumerations are opened before the class, values cross as plain int32_t, and the class entry
// then maps script names to fields, methods and events. Script names are string literals, so
// renaming a C++ member leaves scripts working as long as its string stays the same.
void OpenDragBindings(engine::script::Bindings& bindings) {
    using D = SpriteDrag;
    // Scripts hand these values back as numbers, for instance as the effect argument of
    // BackPosition, which takes an int32_t.
    bindings.Enum<int32_t>("", "DragBackEffect",
                           {{"None", D::None},
                            {"Immediately", D::Immediately},
                            {"TweenPosition", D::TweenPosition},
                            {"TweenScale", D::TweenScale},
                            {"ScaleDestroy", D::ScaleDestroy},
                            {"FadeOutDestroy", D::FadeOutDestroy},
                            {"Destroy", D::Destroy},
                            {"Keep", D::Keep}});
    bindings.Enum<int32_t>("", "TriggerType",
                           {{"Point", D::Point}, {"Circle", D::Circle}, {"Range", D::Range}});
    // Reading canDrag takes the field directly, but writing goes through SetCanDrag, so a script
    // can't bypass the setter. BackPosition has two forms: without an argument the component picks
    // the effect, with one the script does. Each event lambda spells out its reference return
    // type; a deduced type would be a value, not the component's own event, and listeners have to
    // be added to the event that the component raises. The spelling orginToTriggerOffset is part
    // of the script interface.
    bindings.Class<D>("")
        .Property("mouseDownTime", &D::mouseDownTime)
        .Property("mousePressPosition", &D::mousePressPosition)
        .Property("isDragging", &D::isDragging)
        .Property("canDrag", &D::canDrag, &D::SetCanDrag)
        .Property("orginToTriggerOffset", &D::orginToTriggerOffset)
        .Method("SetDefaultPosition", &D::SetDefaultPosition)
        .Method("SetDefaultRotation", &D::SetDefaultRotation)
        .Method("SetDefaultScale", &D::SetDefaultScale)
        .Method(
            "BackPosition", [](D& d) { d.BackPosition(); },
            [](D& d, int32_t effect) { d.BackPosition(effect); })
        .Event("DragValidCheckEvent", [](D& d) -> engine::Event<bool()>& { return d.DragValidCheckEvent; })
        .Event("OnPrevBeginDragAction", [](D& d) -> engine::Event<D*>& { return d.OnPrevBeginDragAction; })
        .Event("OnBeginDragAction", [](D& d) -> engine::Event<D*>& { return d.OnBeginDragAction; })
        .Event("OnDragAction", [](D& d) -> engine::Event<D*>& { return d.OnDragAction; })
        .Event("OnHoverColliderAction",
               [](D& d) -> engine::Event<D*, D::Colliders>& { return d.OnHoverColliderAction; })
        .Event("OnHoverColliderOutAction",
               [](D& d) -> engine::Event<D*>& { return d.OnHoverColliderOutAction; })
        .Event("OnPrevEndDragAction", [](D& d) -> engine::Event<D*>& { return d.OnPrevEndDragAction; })
        .Event("OnTweenStartAction", [](D& d) -> engine::Event<D*>& { return d.OnTweenStartAction; })
        .Event("OnDropColliderAction",
               [](D& d) -> engine::Event<D*, D::Colliders>& { return d.OnDropColliderAction; })
        .Event("OnEndDragAction", [](D& d) -> engine::Event<D*>& { return d.OnEndDragAction; })
        .Event("OnTweenBackAction", [](D& d) -> engine::Event<D*>& { return d.OnTweenBackAction; });
}

} // namespace shell
