// All asset bindings in one call. Main thread.
#include "engine/script/bindings/AssetBindings.h"

namespace engine::script {

void OpenAssetBindings(Bindings& bindings) {
    OpenAssetBundleBinding(bindings);
    OpenTextAssetBinding(bindings);
    OpenResourcesBinding(bindings);
    OpenPlayerPrefsBinding(bindings);
    OpenFontBinding(bindings);
}

} // namespace engine::script
