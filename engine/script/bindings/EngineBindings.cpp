// The engine's binding families, in order.
#include "engine/script/bindings/EngineBindings.h"

#include "engine/script/bindings/AssetBindings.h"
#include "engine/script/bindings/AudioBindings.h"
#include "engine/script/bindings/CoreBindings.h"
#include "engine/script/bindings/InputBindings.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/RenderBindings.h"
#include "engine/script/bindings/TweenBindings.h"
#include "engine/script/bindings/UiBindings.h"

namespace engine::script {

// Runs the family openers one after another on the same Bindings object, starting with core.
// Nothing is caught here, so an exception thrown by one family leaves the families after it
// unregistered and passes straight to the caller.
void OpenEngineBindings(Bindings& bindings) {
    OpenCoreBindings(bindings);
    OpenAudioBindings(bindings);
    OpenPhysicsBindings(bindings);
    OpenTweenBindings(bindings);
    OpenUiBindings(bindings);
    OpenRenderBindings(bindings);
    OpenInputBindings(bindings);
    OpenAssetBindings(bindings);
}

} // namespace engine::script
