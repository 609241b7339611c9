// The manager's maps, requests, groups, disposal and scene hook. The load routines are in
// ResLoadRoutines.cpp.
#include "assets/ResManager.h"

#include "assets/AssetLocation.h"
#include "engine/bundle/LoadedResources.h"
#include "engine/bundle/Resources.h"
#include "engine/core/Scene.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <memory>

namespace shell {

// Keeps assets under string keys in three maps (loaded, failed, loading) and answers a request
// from them before starting a new load. LoadAsset asks the maps in a fixed order;
// HandleLoadedAsset and HandleAssetFail record an outcome in them before calling back. LoadGroup
// counts such requests down to one final callback. The DisposeAsset forms all end in the one
// taking an asset, which releases its objects and drops its key; DisposeAll runs that over the
// loaded assets once the routines are stopped. The maps hold handles, so an entry can outlive its
// asset and lookups have to check for that.
SHELL_DEFINE_TYPE(ResManager) {
    type.Field("searchPath", &ResManager::searchPath)
        .Field("disposeAssetsOnSceneLoad", &ResManager::disposeAssetsOnSceneLoad)
        .Field("priorityLoadEncrypted", &ResManager::priorityLoadEncrypted)
        .Field("maxLoadingCount", &ResManager::maxLoadingCount)
        .Field("debug", &ResManager::debug);
}

// The lambda reads debug at each call, so switching the field at run time turns the count messages
// on or off.
ResManager::ResManager()
    : m_CurrentCount([this](int count, bool) {
          if (debug)
              engine::Log::Info("ResManager>>>>> Load CurrentCount :" + std::to_string(count));
      }) {}

// A manager that fails to claim the singleton leaves at once, without a scene listener, so it
// never disposes assets on a scene load.
void ResManager::Awake() {
    if (!ClaimSingleton())
        return;
    // 0 becomes 1 and 50 becomes 20. Only Awake clamps here; a value written to the field later is
    // not corrected by this line.
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
    m_sceneListener = engine::World::Current().Scenes().SceneLoaded().Add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    if (debug)
        engine::Log::Info("ResManager>>>>> persistentDataPath :" + engine::AppFolders::PersistentDataPath());
}

void ResManager::OnDestroy() {
    m_CurrentCount.Reset(); // loads that end after this give nothing back
    // Still 0 when Awake returned before subscribing, and then there is nothing to remove. The
    // listener captures this, so it must not outlast the manager.
    if (m_sceneListener)
        engine::World::Current().Scenes().SceneLoaded().Remove(m_sceneListener);
}

// Additive scene loads leave the assets alone, since the scenes already open may still use them.
// The false argument spares assets marked cached.
void ResManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode mode) {
    if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad)
        DisposeAll(false);
}

// Null both for an unknown key and for an entry whose asset is gone, so callers treat the two
// alike and LoadAsset loads again.
ResAsset* ResManager::Loaded(const std::string& key) const {
    auto it = m_LoadedKV.find(key);
    return it == m_LoadedKV.end() ? nullptr : it->second.Get();
}

// Only reports the mismatch: the caller still gets the loaded texture with the setting it was
// first loaded with.
void ResManager::WarnReadonly(const ResAsset& loaded, const ResAsset& requested, const char* prefix) const {
    if (loaded.textureReadonly != requested.textureReadonly)
        engine::Log::Error(prefix + std::string("已加载:") + requested.url + ",但textureReadonly不一致!");
}

void ResManager::LoadAsset(ResAsset& asset, AssetCallback onLoaded, AssetCallback onLoadFailed) {
    std::string key = asset.Key();
    // Failures are asked first and stick: the key is refused without a new attempt until
    // RemoveFailedAsset, RemoveAssetDontDispose, ClearFailedAssets or DisposeAll forgets it.
    if (m_LoadFailedKV.contains(key)) {
        if (onLoadFailed)
            onLoadFailed(&asset);
    } else if (ResAsset* loaded = Loaded(key)) {
        // The callback receives the stored asset, which may be a different object from the one
        // passed in, as only the keys have to match.
        WarnReadonly(*loaded, asset, "");
        if (onLoaded)
            onLoaded(loaded);
    } else if (m_LoadingAssets.contains(key)) {
        engine::StartRoutine(*this, WaitRoutine(&asset, std::move(onLoaded), std::move(onLoadFailed)));
    } else {
        engine::StartRoutine(*this, LoadRoutine(&asset, std::move(onLoaded), std::move(onLoadFailed)));
    }
}

void ResManager::LoadGroup(std::vector<ResAsset*> assetGroup, GroupCallback onLoaded,
                           GroupProgress onProgress) {
    struct Group {
        std::vector<ResAsset*> array;
        size_t remaining;
        GroupCallback onLoaded;
        GroupProgress onProgress;
    };
    // The list is copied, not moved, because completions overwrite the group's array while the
    // loop below still walks assetGroup. The shared pointer keeps the countdown alive in the
    // callbacks after LoadGroup returns.
    auto group = std::make_shared<Group>(
        Group{assetGroup, assetGroup.size(), std::move(onLoaded), std::move(onProgress)});
    // With no assets complete would never run, so the final callback has to be made here;
    // onProgress is not called.
    if (assetGroup.empty()) {
        if (group->onLoaded)
            group->onLoaded(group->array);
        return;
    }
    // Runs once per asset, possibly inside the loop below when LoadAsset answers at once, so the
    // whole group can finish before LoadGroup returns.
    auto complete = [group](ResAsset* delivered) {
        // The slot is the number of completions so far: with 3 assets, remaining runs 3, 2, 1 and
        // the slots are 0, 1, 2. It must be worked out before the decrement.
        if (delivered)
            group->array[group->array.size() - group->remaining] = delivered;
        --group->remaining;
        // Counted after the decrement: the first of 4 completions reports 1 - 3/4 = 0.25 and the
        // last reports 1.
        if (group->onProgress)
            group->onProgress(group->array, 1.0f - float(group->remaining) / float(group->array.size()));
        if (group->remaining == 0 && group->onLoaded)
            group->onLoaded(group->array);
    };
    // Null entries and failures count as completions too; otherwise remaining would never reach 0
    // and onLoaded would not come.
    for (ResAsset* asset : assetGroup)
        if (asset)
            LoadAsset(*asset, complete, [complete](ResAsset*) { complete(nullptr); });
        else
            complete(nullptr);
}

ResAsset* ResManager::GetAsset(const std::string& url, AssetPath path) const {
    return Loaded(GetPathName(path) + url);
}

namespace {

// Built-in resources go back to the resources (a later load builds them anew); anything else made
// from them, such as a sprite made on first read, is destroyed.
void ReleaseBuiltin(engine::Object* object) {
    if (!object)
        return;
    if (engine::World::Current().Service<engine::LoadedResources>().Owns(object))
        engine::Resources::UnloadAsset(object);
    else
        engine::DestroyImmediate(object);
}

void DestroyNow(engine::Object* object) {
    if (object)
        engine::DestroyImmediate(object);
}

} // namespace

void ResManager::DisposeAsset(ResAsset& asset) {
    if (asset.path == AssetPath::StreamingAssets || asset.path == AssetPath::PersistentData ||
        asset.path == AssetPath::Resources) {
        // Resources assets may be shared built-in objects, which need the ownership check in
        // ReleaseBuiltin; objects from the two file locations are destroyed directly.
        auto release = asset.path == AssetPath::Resources ? &ReleaseBuiltin : &DestroyNow;
        // Sprites go before the texture they are cut from.
        release(asset._sprite.Get());
        for (auto& [name, sprite] : asset.sprites)
            DestroyNow(sprite.Get());
        asset.sprites.clear();
        release(asset.texture.Get());
        release(asset.audioClip.Get());
        asset.text.clear();
        asset.bytes.clear();
    }
    // Erased by key, so a caller walking m_LoadedKV must stop or work from a copy, as the texture
    // form and DisposeAll do.
    m_LoadedKV.erase(asset.Key());
    engine::Log::Info("ResManager>>>>> Dispose Asset:" + asset.url);
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path) {
    if (ResAsset* asset = GetAsset(url, path))
        DisposeAsset(*asset);
}

void ResManager::DisposeAsset(const engine::Texture2D* texture) {
    if (!texture)
        return;
    for (auto& [key, handle] : m_LoadedKV)
        if (ResAsset* asset = handle.Get(); asset && asset->texture.Get() == texture) {
            DisposeAsset(*asset);
            // The call above has erased from the map being walked, so the loop's iterator can no
            // longer be used.
            return;
        }
}

void ResManager::DisposeAsset(const engine::Sprite* sprite) {
    if (sprite)
        DisposeAsset(sprite->GetTexture());
}

// Drops the bookkeeping only: the asset's objects stay alive and become the caller's concern, and
// the next LoadAsset for the key starts a new load. A load in progress is not touched.
void ResManager::RemoveAssetDontDispose(const std::string& url, AssetPath path) {
    std::string key = GetPathName(path) + url;
    m_LoadedKV.erase(key);
    m_LoadFailedKV.erase(key);
}

void ResManager::RemoveFailedAsset(const std::string& url, AssetPath path) {
    m_LoadFailedKV.erase(GetPathName(path) + url);
}

void ResManager::ClearFailedAssets() {
    m_LoadFailedKV.clear();
}

void ResManager::DisposeAll(bool containCache) {
    // Comes first, so that no running load can add to the maps while they are being emptied.
    engine::StopAllRoutines(*this);
    m_CurrentCount.Reset();
    // Collected beforehand because DisposeAsset erases from m_LoadedKV. Handles rather than
    // pointers are kept, so an asset that vanishes in the meantime is skipped below.
    std::vector<engine::Handle<ResAsset>> disposing;
    for (auto& [key, handle] : m_LoadedKV)
        if (ResAsset* asset = handle.Get(); asset && (containCache || !asset->cached))
            disposing.push_back(handle);
    for (auto& handle : disposing)
        if (ResAsset* asset = handle.Get())
            DisposeAsset(*asset);
    // Clears out entries whose asset is already gone; live cached assets stay when containCache is
    // false.
    std::erase_if(m_LoadedKV, [](const auto& entry) { return !entry.second; });
    // The stopped routines will not finish these loads. A key left here would make LoadAsset wait
    // for one of them instead of starting afresh.
    m_LoadingAssets.clear();
    m_LoadFailedKV.clear();
}

void ResManager::HandleLoadedAsset(ResAsset& asset, const AssetCallback& onLoaded) {
    std::string key = asset.Key();
    // Stored before the callback, so a LoadAsset for the same key made inside onLoaded is answered
    // at once.
    m_LoadedKV[key] = &asset;
    m_LoadFailedKV.erase(key);
    if (onLoaded)
        onLoaded(&asset);
}

void ResManager::HandleAssetFail(ResAsset& asset, const AssetCallback& onLoadFailed) {
    if (debug)
        engine::Log::Warning(std::string("ResManager>>>>> Load error :") + asset.pathName() + "->" +
                             asset.url);
    // Recorded before the callback, so a retry made inside onLoadFailed must call
    // RemoveFailedAsset first, or it is refused on the spot.
    m_LoadFailedKV[asset.Key()] = &asset;
    if (onLoadFailed)
        onLoadFailed(&asset);
}

std::vector<uint8_t>& ResManager::ReverseBytes(std::vector<uint8_t>& bytes) {
    // The qualifier is needed: the bare name would find this member and call itself.
    return shell::ReverseBytes(bytes);
}

std::string ResManager::GetPath(const ResAsset& asset) const {
    std::string prefix = asset.useSearchPath ? searchPath : "";
    // A persistent copy overrides the asset's own path, whether stored plainly or with ".txt"
    // added. With prefix "a/" and url "b.png" the names tried are "a/b.png" and "a/b.png.txt". The
    // url is not part of the result.
    if (PersistentFileExists(prefix + asset.url) || PersistentFileExists(prefix + asset.url + ".txt"))
        return PathUtil::persistentDataPath() + prefix;
    switch (asset.path) {
    case AssetPath::StreamingAssets:
        return PathUtil::streamingAssetPath() + prefix;
    case AssetPath::PersistentData:
        return PathUtil::persistentDataPath() + prefix;
    case AssetPath::TemporaryCache:
        return PathUtil::temporaryCachePath();
    case AssetPath::Resources:
        return searchPath;
    }
    return PathUtil::streamingAssetPath() + prefix;
}

} // namespace shell
