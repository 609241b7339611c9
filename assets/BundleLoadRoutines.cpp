// The bundle manager's routines: the load routine with its slot, the manifest routine (one manifest
// load at a time) and the dependency routine (one dependency after the other, outside the limit).
#include "assets/AssetBundleManager.h"
#include "engine/bundle/DownloadHandlerAssetBundle.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

namespace shell {
namespace {

// A request for the bundle at its real location, polled once per frame.
engine::Routine RequestBundle(std::string bundleUrl, std::unique_ptr<engine::WebRequest>& out) {
    // The bundle handler is keyed by the requested bundleUrl, while the transfer goes to the
    // address GetRealUrl returns. The request is stored in the caller's pointer, so it lives as
    // long as the caller's frame and can be read after the wait.
    out =
        std::make_unique<engine::WebRequest>(AssetBundleManager::GetRealUrl(bundleUrl),
                                             std::make_unique<engine::DownloadHandlerAssetBundle>(bundleUrl));
    out->SendWebRequest();
    // The wait polls through this raw pointer, so the caller must leave out untouched until the
    // routine ends.
    engine::WebRequest* request = out.get();
    // A named wait: GCC 12 mishandles lambda temporaries with captures inside co_await.
    engine::Wait done = engine::WaitUntil([request] { return request->IsDone(); });
    co_await std::move(done);
}

// Meaningful only once the request is done; anything but Success counts as failure.
bool Failed(const engine::WebRequest& request) {
    return request.Result() != engine::WebRequestResult::Success;
}

// Clears the one-manifest-at-a-time mark however the manifest routine ends (stopped ones included).
class ManifestMark {
public:
    explicit ManifestMark(bool& mark) : m_mark(mark) { m_mark = true; }
    ~ManifestMark() { m_mark = false; }
    ManifestMark(const ManifestMark&) = delete;
    ManifestMark& operator=(const ManifestMark&) = delete;

private:
    bool& m_mark;
};

} // namespace

// Waits for room under the limit, registers the callbacks, then brings in the manifest and the
// dependencies before the bundle itself. A manifest that can't be loaded doesn't end the load: the
// dependencies are skipped and the bundle is still requested.
engine::Routine AssetBundleManager::LoadRoutine(std::string bundleUrl, std::string mainifestUrl,
                                                OnLoaded onLoaded, OnFailed onFailed) {
    while (m_CurrentCount.Count() >= maxLoadingCount)
        co_await engine::NextFrame();
    m_LoadingAssets.push_back({bundleUrl, std::move(onLoaded), std::move(onFailed)});
    // Nothing suspends between the limit check and this slot, so two waiters resumed in the same
    // frame can't both take the last place. With a limit of 2 and one load running, the first
    // waiter raises the count to 2 and the second keeps waiting.
    LoadCounter::Slot slot(m_CurrentCount);
    if (!mainifestUrl.empty()) {
        if (!GetManifest(mainifestUrl))
            co_await ManifestRoutine(mainifestUrl);
        if (GetManifest(mainifestUrl))
            co_await DependencyRoutine(bundleUrl);
    }
    // The waits above give other routines time to store this bundle, so look again before
    // requesting it.
    if (engine::AssetBundle* loaded = GetAssetBundle(bundleUrl)) {
        InvokeCallBack(bundleUrl, true, loaded);
        co_return;
    }
    std::unique_ptr<engine::WebRequest> request;
    co_await RequestBundle(bundleUrl, request);
    engine::AssetBundle* bundle = nullptr;
    // The store is checked once more after the download, and a bundle stored meanwhile wins over
    // this request's content.
    if (!Failed(*request))
        bundle = GetAssetBundle(bundleUrl) ? GetAssetBundle(bundleUrl)
                                           : engine::DownloadHandlerAssetBundle::GetContent(*request);
    if (!bundle) {
        if (debug)
            engine::Log::Warning("AssetBundleManager>>> 加载失败:" + bundleUrl);
        InvokeCallBack(bundleUrl, false, nullptr);
        co_return;
    }
    // Only a load given a manifest URL stores its bundle here; without one the bundle just goes to
    // InvokeCallBack.
    if (!mainifestUrl.empty() && !GetAssetBundle(bundleUrl)) {
        Store(bundleUrl, bundle);
        if (debug)
            engine::Log::Info("AssetBundleManager>>> 加载成功:" + bundleUrl);
    }
    request.reset();
    InvokeCallBack(bundleUrl, true, bundle);
}

engine::Routine AssetBundleManager::ManifestRoutine(std::string mainifestUrl) {
    while (_isLoadingMainifest)
        co_await engine::WaitForFixedUpdate();
    // The load just waited for may have been for this same manifest.
    if (GetManifest(mainifestUrl))
        co_return;
    // Must follow the wait loop with no suspension in between, or two waiters could both see the
    // flag clear.
    ManifestMark mark(_isLoadingMainifest);
    std::unique_ptr<engine::WebRequest> request;
    co_await RequestBundle(mainifestUrl, request);
    if (Failed(*request)) {
        if (debug)
            engine::Log::Error("AssetBundleManager>>>>> 加载Manifest失败 :" + mainifestUrl);
        co_return;
    }
    if (GetManifest(mainifestUrl))
        co_return;
    // There is no result to return: callers call GetManifest again to learn whether the manifest
    // arrived.
    if (engine::AssetBundle* bundle = engine::DownloadHandlerAssetBundle::GetContent(*request)) {
        if (auto* manifest =
                bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName))
            m_ManifestKV[mainifestUrl] = manifest;
        if (debug)
            engine::Log::Info("AssetBundleManager>>>>> 加载Manifest成功 :" + mainifestUrl);
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine AssetBundleManager::DependencyRoutine(std::string bundleUrl) {
    for (const std::string& path : GetDependBundles(bundleUrl)) {
        // The main app's common bundle serves every folder.
        bool common = path == "comm.shell3d" || path.ends_with("/comm.shell3d");
        if (common && GetAssetBundle("mainapp/comm.shell3d"))
            continue;
        if (debug)
            engine::Log::Info("AssetBundleManager>>> 加载依赖:" + path);
        if (GetAssetBundle(path))
            continue;
        std::unique_ptr<engine::WebRequest> request;
        co_await RequestBundle(path, request);
        if (Failed(*request)) {
            if (debug)
                engine::Log::Warning("AssetBundleManager>>> 加载失败:" + path);
            // One failed dependency doesn't stop the rest, nor the load that awaits this routine.
            continue;
        }
        engine::AssetBundle* bundle = engine::DownloadHandlerAssetBundle::GetContent(*request);
        // Another routine may have stored the same path during the wait; the stored bundle is
        // kept.
        if (!GetAssetBundle(path) && bundle) {
            Store(path, bundle);
            if (debug)
                engine::Log::Info("AssetBundleManager>>> 加载依赖成功:" + path);
        }
    }
}

} // namespace shell
