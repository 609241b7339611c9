// The bindings of the engine's asset classes, under the namespace table Engine: AssetBundle and
// AssetBundleManifest, TextAsset, Resources, PlayerPrefs and Font. Each Open function adds one class
// (or small family) to the bindings; OpenAssetBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenAssetBindings(Bindings& bindings);

void OpenAssetBundleBinding(Bindings& bindings); // AssetBundle, AssetBundleManifest
void OpenTextAssetBinding(Bindings& bindings);
void OpenResourcesBinding(Bindings& bindings);
void OpenPlayerPrefsBinding(Bindings& bindings);
void OpenFontBinding(Bindings& bindings);

} // namespace engine::script
