// SpriteLayerInputManager and its nested SpriteLayerInputManager.TouchEvent; the settings and the
// record's fields are the reflected fields, the state of the touch in progress read-only properties.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/touch/SpriteLayerInputManager.h"

namespace shell {

void OpenTouchBindings(engine::script::Bindings& bindings) {
    using M = SpriteLayerInputManager;
    using E = engine::Event<M::TouchEvent*>;
    // The touch in progress, for scripts to read (not settings: scenes and copies do not carry it).
    bindings.Class<M>("")
        .Property("m_event", [](M& m) { return m.m_event.Get(); })
        .Property("m_isTouchDown", [](M& m) { return m.m_isTouchDown; })
        .Property("m_touchTimeDelta", [](M& m) { return m.m_touchTimeDelta; })
        .Property("m_touchTarget", [](M& m) { return m.m_touchTarget.Get(); })
        .Event("OnClick", [](M& m) -> E& { return m.OnClick; })
        .Event("OnUp", [](M& m) -> E& { return m.OnUp; })
        .Event("OnDown", [](M& m) -> E& { return m.OnDown; })
        .Event("OnClickNone", [](M& m) -> E& { return m.OnClickNone; })
        .Event("OnMove", [](M& m) -> E& { return m.OnMove; });
    bindings.Class<M::TouchEvent>("SpriteLayerInputManager", "TouchEvent");
}

} // namespace shell
