// All physics bindings in one call. Main thread.
#include "engine/script/bindings/PhysicsBindings.h"

namespace engine::script {

void OpenPhysicsBindings(Bindings& bindings) {
    OpenPhysics2DBinding(bindings);
    OpenCollider2DBindings(bindings);
    OpenPhysicsBinding(bindings);
    OpenColliderBindings(bindings);
    OpenLayerMaskBinding(bindings);
}

} // namespace engine::script
