// AssetBundleManager on "[AssetBundleManager]": bundles by path, their manifest's dependencies first,
// at most maxLoadingCount loads at once, waiters answered last-first, disposal singly, all, or all but
// the excluded; the persistent copy wins. Owns the bundles it loaded and the manifests; main thread.
// Depends on engine/bundle, engine/net, engine/routine and PathUtil.
#pragma once

#include "assets/LoadCounter.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace shell {

class AssetBundleManager final : public engine::Behaviour, public engine::Singleton<AssetBundleManager> {
    SHELL_OBJECT(AssetBundleManager, engine::Behaviour)
public:
    using OnLoaded = std::function<void(engine::AssetBundle*)>;
    using OnFailed = std::function<void()>;

    bool disposeAssetsOnSceneLoad = false; // DisposeAll() on single-mode scene loads
    int maxLoadingCount = 5;               // loads at once; clamped to 1..20 when the manager is made
    bool debug = false;                    // log each step

    AssetBundleManager();
    void Awake() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

    // Loaded: onLoaded(bundle) before returning. Being loaded: waits for that load. Otherwise loads it
    // with its dependencies. onLoadFailed may be empty (the caller then hears nothing of a failure).
    void LoadAsset(const std::string& bundleUrl, OnLoaded onLoaded, OnFailed onLoadFailed = {});
    engine::AssetBundle* GetAssetBundle(const std::string& bundleUrl) const;
    // The bundle's dependencies as paths (its folder + "/" + each file name), all of them in the
    // manifest's order; empty while its manifest is not loaded.
    std::vector<std::string> GetDependBundles(const std::string& bundleUrl) const;
    // Loads the manifest bundle, keeps its manifest and unloads the bundle; onLoaded at once when the
    // manifest is loaded already.
    void LoadAssetBundleManifest(const std::string& mainifestUrl, std::function<void()> onLoaded);
    // Unloads the bundle with everything loaded from it.
    void DisposeAsset(const std::string& bundleUrl);
    // Stops every load (their callers are never answered) and unloads every bundle with its objects;
    // the manifests stay.
    void DisposeAll();
    // The same, keeping the bundles whose path contains one of the excludes.
    void DisposeAll(const std::vector<std::string>& excludes);

    // "a/b/x.shell3d" -> "a/b/b"; a path without a folder -> "StreamingAssets".
    static std::string GetManifestUrlByBundleUrl(std::string bundleUrl);
    // PathUtil's persistentDataPath + url when the persistent data folder holds url, otherwise
    // streamingAssetPath + url.
    static std::string GetRealUrl(const std::string& url);

    int CurrentCount() const { return m_CurrentCount.Count(); }
    size_t WaitingCount() const { return m_LoadingAssets.size(); }
    const engine::AssetBundleManifest* GetManifest(const std::string& mainifestUrl) const;

private:
    struct Bundles {
        std::string name;
        OnLoaded onSuccess;
        OnFailed onFailed;
    };

    bool IsWaiting(const std::string& bundleUrl) const;
    void InvokeCallBack(const std::string& name, bool isSuccess, engine::AssetBundle* ab);
    void Store(const std::string& bundleUrl, engine::AssetBundle* bundle);
    void UnloadAll(const std::vector<std::string>& excludes);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    engine::Routine LoadRoutine(std::string bundleUrl, std::string mainifestUrl, OnLoaded onLoaded,
                                OnFailed onFailed);
    engine::Routine ManifestRoutine(std::string mainifestUrl);
    engine::Routine DependencyRoutine(std::string bundleUrl);

    std::map<std::string, engine::Handle<engine::AssetBundle>> m_LoadedKV;
    std::vector<Bundles> m_LoadingAssets;
    LoadCounter m_CurrentCount;
    std::map<std::string, engine::Handle<engine::AssetBundleManifest>> m_ManifestKV;
    bool _isLoadingMainifest = false;
    uint64_t m_disposals = 0; // DisposeAll calls, so that answering stops when a callback disposes all
    int m_sceneListener = 0;
};

} // namespace shell
