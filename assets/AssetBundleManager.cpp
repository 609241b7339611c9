// The bundle manager's requests, answers, paths and disposal. Its routines are in
// BundleLoadRoutines.cpp.
#include "assets/AssetBundleManager.h"

#include "assets/AssetLocation.h"
#include "assets/PathUtil.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

namespace shell {

// Serves asset bundles by path, and a request meets one of three cases: the bundle is loaded, is
// being loaded, or is new. LoadAsset answers at once, joins the queue in m_LoadingAssets, or
// starts LoadRoutine; InvokeCallBack answers the queued entries of a path. Bundles and manifests
// are kept in maps under the exact path string, so callers must spell a path the same way each
// time. UnloadAll stops the routines, empties the queue and raises m_disposals, which tells an
// answering loop further up the call stack to stop.
SHELL_DEFINE_TYPE(AssetBundleManager) {
    type.Field("disposeAssetsOnSceneLoad", &AssetBundleManager::disposeAssetsOnSceneLoad)
        .Field("maxLoadingCount", &AssetBundleManager::maxLoadingCount)
        .Field("debug", &AssetBundleManager::debug);
}

AssetBundleManager::AssetBundleManager()
    : m_CurrentCount([this](int count, bool rose) {
          if (debug && !rose) // the count is logged as a load ends
              engine::Log::Info("AssetBundleManager>>>>> Load CurrentCount :" + std::to_string(count));
      }) {}

void AssetBundleManager::Awake() {
    if (!ClaimSingleton())
        return;
    // A scene value of 0 becomes 1 and 50 becomes 20. The clamp runs only here, so a value
    // assigned later is taken as it is.
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
    m_sceneListener = engine::World::Current().Scenes().SceneLoaded().Add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void AssetBundleManager::OnDestroy() {
    m_CurrentCount.Reset();
    // The listener is still 0 when Awake returned early because the singleton was not claimed;
    // there is nothing to remove then.
    if (m_sceneListener)
        engine::World::Current().Scenes().SceneLoaded().Remove(m_sceneListener);
}

void AssetBundleManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode mode) {
    if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad)
        DisposeAll();
}

bool AssetBundleManager::IsWaiting(const std::string& bundleUrl) const {
    return std::any_of(m_LoadingAssets.begin(), m_LoadingAssets.end(),
                       [&](const Bundles& entry) { return entry.name == bundleUrl; });
}

void AssetBundleManager::LoadAsset(const std::string& bundleUrl, OnLoaded onLoaded, OnFailed onLoadFailed) {
    // GetAssetBundle gives null for a path never stored and also for a handle whose bundle is
    // gone, so a bundle unloaded elsewhere is loaded again.
    if (engine::AssetBundle* loaded = GetAssetBundle(bundleUrl)) {
        if (onLoaded)
            onLoaded(loaded);
    } else if (IsWaiting(bundleUrl)) {
        // No second routine starts: the callbacks wait under the same path, and one load serves
        // them all.
        m_LoadingAssets.push_back({bundleUrl, std::move(onLoaded), std::move(onLoadFailed)});
    } else {
        engine::StartRoutine(*this, LoadRoutine(bundleUrl, GetManifestUrlByBundleUrl(bundleUrl),
                                                std::move(onLoaded), std::move(onLoadFailed)));
    }
}

engine::AssetBundle* AssetBundleManager::GetAssetBundle(const std::string& bundleUrl) const {
    auto it = m_LoadedKV.find(bundleUrl);
    return it == m_LoadedKV.end() ? nullptr : it->second.Get();
}

const engine::AssetBundleManifest* AssetBundleManager::GetManifest(const std::string& mainifestUrl) const {
    auto it = m_ManifestKV.find(mainifestUrl);
    return it == m_ManifestKV.end() ? nullptr : it->second.Get();
}

namespace {

// {folder, file name} of a bundle path ({"", path} without a folder).
std::pair<std::string, std::string> SplitBundlePath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

std::vector<std::string> AssetBundleManager::GetDependBundles(const std::string& bundleUrl) const {
    const engine::AssetBundleManifest* manifest = GetManifest(GetManifestUrlByBundleUrl(bundleUrl));
    if (!manifest)
        return {};
    // For "a/b/x.shell3d" the manifest is asked about "x.shell3d", and a dependency "y.shell3d"
    // comes back as "a/b/y.shell3d".
    auto [folder, file] = SplitBundlePath(bundleUrl);
    std::vector<std::string> paths;
    for (const std::string& dependency : manifest->GetAllDependencies(file))
        paths.push_back(folder.empty() ? dependency : folder + "/" + dependency);
    return paths;
}

void AssetBundleManager::LoadAssetBundleManifest(const std::string& mainifestUrl,
                                                 std::function<void()> onLoaded) {
    if (GetManifest(mainifestUrl)) {
        if (onLoaded)
            onLoaded();
        return;
    }
    // Callers that asked for the manifest in the same frame are answered together by the first
    // load: the first answered takes the manifest and unloads the bundle, the others find it kept.
    auto keep = [this, mainifestUrl, onLoaded](engine::AssetBundle* bundle) {
        if (bundle) {
            if (!GetManifest(mainifestUrl))
                if (auto* manifest = bundle->LoadAsset<engine::AssetBundleManifest>(
                        engine::AssetBundleManifest::kAssetName))
                    m_ManifestKV[mainifestUrl] = manifest;
            // Passing false frees the bundle but leaves the objects loaded from it alive, so the
            // manifest just kept stays usable.
            bundle->Unload(false);
        }
        if (onLoaded)
            onLoaded();
    };
    engine::StartRoutine(*this, LoadRoutine(mainifestUrl, "", keep, {}));
}

void AssetBundleManager::InvokeCallBack(const std::string& name, bool isSuccess, engine::AssetBundle* ab) {
    std::vector<Bundles> answered;
    // Walking backwards gives the last-first order and keeps an erase from shifting entries not
    // yet visited. If entries 0 and 2 of three match, 2 is taken first, then 0.
    for (size_t i = m_LoadingAssets.size(); i-- > 0;)
        if (m_LoadingAssets[i].name == name) {
            // Matches leave the queue before any callback runs, so a callback may call LoadAsset
            // and add to the queue without disturbing this work.
            answered.push_back(std::move(m_LoadingAssets[i]));
            m_LoadingAssets.erase(m_LoadingAssets.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // Clearing the queue does not reach the entries already moved into the local list, so a change
    // in this counter is the only sign that a callback disposed everything.
    const uint64_t disposals = m_disposals;
    // A callback may dispose this one bundle. The handle then gives null to the callbacks after
    // it, where the raw pointer would dangle.
    engine::Handle<engine::AssetBundle> bundle(ab);
    for (Bundles& entry : answered) {
        if (m_disposals != disposals)
            return; // a callback disposed everything: the rest are dropped unanswered, as DisposeAll does
        if (isSuccess && entry.onSuccess)
            entry.onSuccess(bundle.Get());
        else if (!isSuccess && entry.onFailed)
            entry.onFailed();
    }
}

void AssetBundleManager::Store(const std::string& bundleUrl, engine::AssetBundle* bundle) {
    m_LoadedKV[bundleUrl] = bundle;
}

void AssetBundleManager::DisposeAsset(const std::string& bundleUrl) {
    auto it = m_LoadedKV.find(bundleUrl);
    if (it == m_LoadedKV.end())
        return;
    // An entry can outlive its bundle; in that case only the entry is dropped.
    if (engine::AssetBundle* bundle = it->second.Get())
        bundle->Unload(true);
    m_LoadedKV.erase(it);
    if (debug)
        engine::Log::Info("AssetBundleManager>>> Dispose:" + bundleUrl);
}

void AssetBundleManager::DisposeAll() {
    UnloadAll({});
}

void AssetBundleManager::DisposeAll(const std::vector<std::string>& excludes) {
    UnloadAll(excludes);
}

void AssetBundleManager::UnloadAll(const std::vector<std::string>& excludes) {
    // Loads stop before the state they share is cleared; a routine left running could store a
    // bundle or answer callers after the clean-up.
    engine::StopAllRoutines(*this);
    m_CurrentCount.Reset();
    ++m_disposals;
    m_LoadingAssets.clear();
    auto excluded = [&excludes](const std::string& path) {
        // An exclude matches anywhere in the path, not just whole folders: "ui" keeps "a/ui/x" and
        // "build/x" alike.
        return std::any_of(excludes.begin(), excludes.end(),
                           [&](const std::string& part) { return path.find(part) != std::string::npos; });
    };
    for (auto it = m_LoadedKV.begin(); it != m_LoadedKV.end();) {
        // An excluded entry is kept only while its bundle is alive; a stale one is erased like the
        // rest.
        if (it->second && excluded(it->first)) {
            ++it;
            continue;
        }
        if (engine::AssetBundle* bundle = it->second.Get())
            bundle->Unload(true);
        it = m_LoadedKV.erase(it);
    }
}

std::string AssetBundleManager::GetManifestUrlByBundleUrl(std::string bundleUrl) {
    // Each search starts from the beginning again, so longer runs collapse too: "a///b" becomes
    // "a//b", then "a/b".
    for (size_t at; (at = bundleUrl.find("//")) != std::string::npos;)
        bundleUrl.replace(at, 2, "/");
    // A leading slash counts as having no folder, so "/x" gives the same answer as "x".
    size_t first = bundleUrl.find('/');
    if (first == std::string::npos || first == 0)
        return "StreamingAssets";
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t slash = bundleUrl.find('/', start);
        parts.push_back(
            bundleUrl.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string manifest;
    // For "a/b/x" the parts are a, b and x. The loop joins all but the last into "a/b/", and the
    // second last is added once more to give "a/b/b". The early return above ensures at least two
    // parts.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        manifest += parts[i] + "/";
    return manifest + parts[parts.size() - 2];
}

std::string AssetBundleManager::GetRealUrl(const std::string& url) {
    // The disk is checked on each call, so a copy downloaded during the session wins from the next
    // request on.
    if (PersistentFileExists(url))
        return PathUtil::persistentDataPath() + url;
    return PathUtil::streamingAssetPath() + url;
}

} // namespace shell
