// UI hit tests for scripts and the toolkit: whether the pointer (the mouse, or any touch) is over a
// UI element, and whether a canvas's raycaster hits anything at a screen position; scripts set
// isOnUI while a UI element owns the pointer. Static; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

#include <vector>

namespace engine {
class Canvas;
}

namespace shell {

class InputUtil {
public:
    // Set by scripts while a UI element owns the pointer.
    static inline bool isOnUI = false;
    // The reusable list of raycast hits.
    static inline std::vector<engine::RaycastResult> m_list;

    // isOnUI, else IsPointerOverGameObject().
    static bool CheckMouseOnUI();
    // False without a current event system. With no touches: whether the mouse is over a UI
    // element. With touches: true as soon as one touch (in touch order) is; otherwise whether a
    // raycast of every UI raycaster at the mouse position hits anything.
    static bool IsPointerOverGameObject();
    // True while isOnUI is set; false without a current event system; otherwise whether the canvas's
    // graphic raycaster hits anything at the position (pixels from the bottom-left).
    static bool IsPointerOverGameObject(engine::Canvas* canvas, engine::Vector2 screenPosition);
};

} // namespace shell
