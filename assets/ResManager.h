// ResManager: the resource manager on "[ResManager]": loose images, sprite sheets, clips, texts and
// bytes from four locations (the persistent copy wins), loaded, failed and loading assets by key,
// shared waits, at most maxLoadingCount loads at once, disposal singly or all (on scene loads).
// Owns what it made until disposed; main thread. Depends on engine/bundle, net, routine, render.
#pragma once

#include "assets/LoadCounter.h"
#include "assets/PathUtil.h"
#include "assets/ResAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace shell {

struct Fetched;

class ResManager final : public engine::Behaviour, public engine::Singleton<ResManager> {
    SHELL_OBJECT(ResManager, engine::Behaviour)
public:
    using Asset = ResAsset;
    using AssetCallback = std::function<void(ResAsset*)>;
    using GroupCallback = std::function<void(const std::vector<ResAsset*>&)>;
    using GroupProgress = std::function<void(const std::vector<ResAsset*>&, float)>;

    std::string searchPath;               // relative folder ending in "/", before urls that use it
    bool disposeAssetsOnSceneLoad = true; // DisposeAll(false) on single-mode scene loads
    bool priorityLoadEncrypted = false;   // try the ".txt" form of an image first
    int maxLoadingCount = 5;              // loads at once; clamped to 1..20 when the manager is made
    bool debug = true;                    // log the steps

    static std::string streamingAssetPath() { return PathUtil::streamingAssetPath(); }
    static std::string persistentDataPath() { return PathUtil::persistentDataPath(); }
    static std::string temporaryCachePath() { return PathUtil::temporaryCachePath(); }

    void Awake() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }
    ResManager();

    // Failed before: onLoadFailed(asset) at once. Loaded: onLoaded(the stored asset) at once. Loading:
    // waits for that load. Otherwise starts a load routine.
    void LoadAsset(ResAsset& asset, AssetCallback onLoaded, AssetCallback onLoadFailed = {});
    // Loads every asset; successes land in the array in completion order; onProgress(array, share
    // done) after each completion, onLoaded(array) once when all are done (at once for no assets).
    void LoadGroup(std::vector<ResAsset*> assetGroup, GroupCallback onLoaded, GroupProgress onProgress = {});

    ResAsset* GetAsset(const std::string& url, AssetPath path) const;
    void DisposeAsset(ResAsset& asset);
    void DisposeAsset(const std::string& url, AssetPath path);
    // The first loaded asset holding this texture.
    void DisposeAsset(const engine::Texture2D* texture);
    // The first loaded asset holding the sprite's texture.
    void DisposeAsset(const engine::Sprite* sprite);
    void RemoveAssetDontDispose(const std::string& url, AssetPath path);
    void RemoveFailedAsset(const std::string& url, AssetPath path);
    void ClearFailedAssets();
    // Stops every running load (their callers are never answered), disposes every loaded asset (but
    // those marked cached unless containCache) and forgets the loading and failed ones.
    void DisposeAll(bool containCache);

    // One image as a texture outside the maps (neither remembered nor counted): onLoaded(texture) or
    // onLoadFailed(location). isAsyncInIOS has no effect.
    void LoadTexture2DFromStreamingAsset(const std::string& url,
                                         std::function<void(engine::Texture2D*)> onLoaded,
                                         bool isAsyncInIOS = false, bool readOnly = true,
                                         std::function<void(const std::string&)> onLoadFailed = {},
                                         bool useSearchPath = true);
    // The same image (kept readable) as a sprite over the whole texture: the pivot, 100 pixels per
    // unit, no extrusion, the mesh type.
    void LoadSpriteFromStreamingAsset(const std::string& url, std::function<void(engine::Sprite*)> onLoaded,
                                      engine::Vector2 pivot = {0.5f, 0.5f}, bool isAsyncInIOS = false,
                                      std::function<void(const std::string&)> onLoadFailed = {},
                                      bool useSearchPath = true,
                                      engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect);

    static std::vector<uint8_t>& ReverseBytes(std::vector<uint8_t>& bytes);
    // The base location of the asset (before its url): the persistent data folder when a copy in
    // either form lies there, otherwise that of its path.
    std::string GetPath(const ResAsset& asset) const;

    // Loads running now.
    int CurrentCount() const { return m_CurrentCount.Count(); }
    bool IsLoading(const std::string& key) const { return m_LoadingAssets.contains(key); }
    bool IsFailed(const std::string& key) const { return m_LoadFailedKV.contains(key); }

private:
    ResAsset* Loaded(const std::string& key) const;
    void WarnReadonly(const ResAsset& loaded, const ResAsset& requested, const char* prefix) const;
    void HandleLoadedAsset(ResAsset& asset, const AssetCallback& onLoaded);
    void HandleAssetFail(ResAsset& asset, const AssetCallback& onLoadFailed);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    engine::Routine LoadRoutine(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                AssetCallback onLoadFailed);
    engine::Routine LoadBuiltin(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                AssetCallback onLoadFailed);
    engine::Routine LoadFromLocation(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                     AssetCallback onLoadFailed);
    engine::Routine BuildAsset(engine::Handle<ResAsset> asset, Fetched& fetched, AssetCallback onLoaded,
                               AssetCallback onLoadFailed);
    engine::Routine LoadSpriteSheet(std::string xml, engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                    AssetCallback onLoadFailed);
    engine::Routine WaitRoutine(engine::Handle<ResAsset> asset, AssetCallback onLoaded,
                                AssetCallback onLoadFailed);
    engine::Routine TextureRoutine(std::string url, std::function<void(engine::Texture2D*)> onLoaded,
                                   bool readOnly, std::function<void(const std::string&)> onLoadFailed,
                                   bool useSearchPath);

    std::unordered_map<std::string, engine::Handle<ResAsset>> m_LoadedKV;
    std::unordered_map<std::string, engine::Handle<ResAsset>> m_LoadFailedKV;
    std::unordered_map<std::string, engine::Handle<ResAsset>> m_LoadingAssets;
    LoadCounter m_CurrentCount;
    int m_sceneListener = 0;
};

} // namespace shell
