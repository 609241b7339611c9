// Engine.TextAsset: text, and bytes as a Lua string holding the same bytes. Main thread.
#include "engine/bundle/TextAsset.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AssetBindings.h"

namespace engine::script {

void OpenTextAssetBinding(Bindings& bindings) {
    bindings.Class<TextAsset>("Engine")
        .Property("text", &TextAsset::Text)
        .Property("bytes", &TextAsset::Text);
}

} // namespace engine::script
