// All render module bindings in one call. Main thread.
#include "engine/script/bindings/RenderBindings.h"

namespace engine::script {

void OpenRenderBindings(Bindings& bindings) {
    OpenRenderValueBindings(bindings);
    OpenRenderTextureBindings(bindings);
    OpenRenderMaterialBindings(bindings);
    OpenRenderMeshBindings(bindings);
    OpenRenderRendererBinding(bindings);
    OpenRenderSpriteBindings(bindings);
    OpenRenderCameraBinding(bindings);
    OpenRenderScreenBindings(bindings);
    OpenRenderImmediateBindings(bindings);
}

} // namespace engine::script
