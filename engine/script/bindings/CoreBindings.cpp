// All engine core bindings in one call. Main thread.
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

void OpenCoreBindings(Bindings& bindings) {
    OpenObjectBinding(bindings);
    OpenGameObjectBindings(bindings);
    OpenTransformBinding(bindings);
    OpenTimeBinding(bindings);
    OpenDebugBinding(bindings);
    OpenMathfBinding(bindings);
    OpenVectorBindings(bindings);
    OpenQuaternionBinding(bindings);
    OpenColorBinding(bindings);
    OpenRectBinding(bindings);
    OpenSceneBindings(bindings);
    OpenApplicationBinding(bindings);
}

} // namespace engine::script
