// All canvas UI bindings in one call. Main thread.
#include "engine/script/bindings/UiBindings.h"

namespace engine::script {

void OpenUiBindings(Bindings& bindings) {
    OpenRectTransformBinding(bindings);
    OpenCanvasBindings(bindings);
    OpenGraphicBindings(bindings);
    OpenSelectableBindings(bindings);
    OpenUiEventBindings(bindings);
    OpenUiTweenBindings(bindings);
}

} // namespace engine::script
