// The painting family's openers, in one list.
#include "toolkit/bindings/PaintingBindings.h"

namespace shell {

void OpenPaintingBindings(engine::script::Bindings& bindings) {
    OpenPainterBinding(bindings);
    OpenRenderTexturePainterBinding(bindings);
    OpenPaint3DBinding(bindings);
    OpenCheckerBindings(bindings);
}

} // namespace shell
