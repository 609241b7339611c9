// SpriteLayerInputManager and its nested SpriteLayerInputManager.TouchEvent; the settings and the
// record's fields are the reflected fields.
#include "engine/core/GameObject.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/touch/SpriteLayerInputManager.h"

namespace shell {

void OpenTouchBindings(engine::script::Bindings& bindings) {
    using M = SpriteLayerInputManager;
    using E = engine::Event<M::TouchEvent*>;
    bindings.Class<M>("")
        .Event("OnClick", [](M& m) -> E& { return m.OnClick; })
        .Event("OnUp", [](M& m) -> E& { return m.OnUp; })
        .Event("OnDown", [](M& m) -> E& { return m.OnDown; })
        .Event("OnClickNone", [](M& m) -> E& { return m.OnClickNone; })
        .Event("OnMove", [](M& m) -> E& { return m.OnMove; });
    bindings.Class<M::TouchEvent>("SpriteLayerInputManager", "TouchEvent");
}

} // namespace shell
