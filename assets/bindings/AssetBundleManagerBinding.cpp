// Shell.AssetBundleManager (a script-host class, so under the host's table): Instance, IsInited,
// GetDependBundles, LoadAssetBundleManifest, LoadAsset, GetAssetBundle, DisposeAsset, DisposeAll
// with and without an exclude table, and the reflected fields disposeAssetsOnSceneLoad,
// maxLoadingCount and debug.
#include "assets/AssetBundleManager.h"
#include "assets/bindings/AssetsBindings.h"
#include "engine/script/ClassBuilder.h"

namespace shell {

void OpenAssetBundleManagerBinding(engine::script::Bindings& bindings) {
    using Manager = AssetBundleManager;
    bindings.Class<Manager>("Shell")
        .StaticProperty("Instance", [] { return Manager::Instance(); })
        .StaticMethod("IsInited", [] { return Manager::IsInited(); })
        .Method("GetDependBundles", &Manager::GetDependBundles)
        .Method("LoadAssetBundleManifest",
                [](Manager& m, std::string url, std::function<void()> onLoaded) {
                    m.LoadAssetBundleManifest(url, std::move(onLoaded));
                })
        .Method("LoadAsset",
                [](Manager& m, std::string url, Manager::OnLoaded onLoaded, Manager::OnFailed onFailed) {
                    m.LoadAsset(url, std::move(onLoaded), std::move(onFailed));
                })
        .Method("GetAssetBundle", &Manager::GetAssetBundle)
        .Method("DisposeAsset", &Manager::DisposeAsset)
        .Method(
            "DisposeAll", [](Manager& m) { m.DisposeAll(); },
            [](Manager& m, std::vector<std::string> excludes) { m.DisposeAll(excludes); });
}

} // namespace shell
