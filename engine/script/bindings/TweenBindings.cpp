// All tweening bindings in one call. Main thread.
#include "engine/script/bindings/TweenBindings.h"

namespace engine::script {

void OpenTweenBindings(Bindings& bindings) {
    OpenTweenBinding(bindings);
    OpenTransformTweenBinding(bindings);
}

} // namespace engine::script
