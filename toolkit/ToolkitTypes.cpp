// The toolkit's type registration, one line per family.
#include "toolkit/ToolkitTypes.h"

namespace shell {

void RegisterToolkitTypes() {
    RegisterParticleTypes();
    RegisterDragTypes();
    RegisterTouchTypes();
    RegisterSpriteTypes();
    RegisterMirrorTypes();
    RegisterPaintingTypes();
}

} // namespace shell
