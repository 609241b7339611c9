// The touch family's types.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/touch/SpriteLayerInputManager.h"

namespace shell {

void RegisterTouchTypes() {
    engine::RegisterType<SpriteLayerInputManager>();
    engine::RegisterType<SpriteLayerInputManager::TouchEvent>();
}

} // namespace shell
