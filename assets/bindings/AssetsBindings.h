// The asset classes for Lua: ResManager (with ResManager.Asset, ResManager.PathUtil and its enums),
// AssetBundleManager and AudioManager, all globals. OpenAssetsBindings adds them all; the composition
// root lists it with the other modules' openers. One Open function per binding file of this folder.
// Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenAssetsBindings(engine::script::Bindings& bindings);

void OpenResManagerBinding(engine::script::Bindings& bindings); // ResManager, ResManager.Asset, PathUtil
void OpenAssetBundleManagerBinding(engine::script::Bindings& bindings); // AssetBundleManager
void OpenAudioManagerBinding(engine::script::Bindings& bindings);       // AudioManager

} // namespace shell
