// The toolkit's binding openers, one line per family.
#include "toolkit/bindings/ToolkitBindings.h"

#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/bindings/PaintingBindings.h"

namespace shell {

void OpenToolkitBindings(engine::script::Bindings& bindings) {
    OpenPaintingBindings(bindings);
    OpenDragBindings(bindings);
    OpenTouchBindings(bindings);
    OpenSpriteBindings(bindings);
    OpenMirrorBindings(bindings);
    OpenParticleBindings(bindings);
}

} // namespace shell
