// The drag family's types.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/drag/SpriteDrag.h"

namespace shell {

void RegisterDragTypes() {
    engine::RegisterType<SpriteDrag>();
}

} // namespace shell
