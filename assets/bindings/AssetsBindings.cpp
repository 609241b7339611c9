// The assets module's bindings, in one call.
#include "assets/bindings/AssetsBindings.h"

namespace shell {

void OpenAssetsBindings(engine::script::Bindings& bindings) {
    OpenResManagerBinding(bindings);
    OpenAssetBundleManagerBinding(bindings);
    OpenAudioManagerBinding(bindings);
}

} // namespace shell
