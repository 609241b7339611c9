// Pointer event data: the cameras behind its raycast hits.
#include "engine/ui/PointerEventData.h"

#include "engine/ui/BaseRaycaster.h"

namespace engine {

bool RaycastResult::IsValid() const {
    return gameObject.Get() && module.Get();
}

Camera* PointerEventData::EnterEventCamera() const {
    BaseRaycaster* module = pointerCurrentRaycast.module.Get();
    return module ? module->EventCamera() : nullptr;
}

Camera* PointerEventData::PressEventCamera() const {
    BaseRaycaster* module = pointerPressRaycast.module.Get();
    return module ? module->EventCamera() : nullptr;
}

} // namespace engine
