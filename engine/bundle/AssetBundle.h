// An asset bundle: a loaded .shell3d archive whose assets are built on request by the importer of
// their type. The bundle keeps the archive open while loaded and caches what it built; the built
// objects belong to the world (so Destroy works on them as on any asset) and the bundle destroys
// them only when unloaded with unloadAllObjects. Loaded bundles are registered by name in their
// world, one bundle per name at a time. Main thread.
//
// Asset names: a query matches an asset whose name equals it exactly, else whose name equals it
// ignoring ASCII case, else whose file name (the part after the last '/') equals it ignoring case.
// The first match at the best of these levels wins, in the bundle's order; with a type, only assets
// whose importer makes that type (or a subtype) take part.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
class AssetBundleRequest;
class AssetBundleCreateRequest;

namespace bundle {
class BundleArchive;
struct Index;
} // namespace bundle

class AssetBundle : public Object {
    SHELL_OBJECT(AssetBundle, Object)
public:
    // ---- loading (into the current world) --------------------------------------------------------
    // Null, with "Failed to load asset bundle '<path or name>': <reason>." logged, for a missing or
    // unreadable file, an archive that is not a ZIP or is damaged, a missing or invalid bundle.json,
    // an asset whose file is missing, an unsafe entry path, or a bundle name already loaded.
    static AssetBundle* LoadFromFile(const std::filesystem::path& path);
    // The bundle keeps its own copy of the bytes (or the moved-in vector).
    static AssetBundle* LoadFromMemory(std::span<const uint8_t> bytes);
    static AssetBundle* LoadFromMemory(std::vector<uint8_t>&& bytes);
    // As LoadFromMemory, except that when a bundle of the same name is loaded already, that bundle is
    // returned (nothing logged) and the bytes are dropped: the outcome of a download that another load
    // overtook.
    static AssetBundle* LoadFromMemoryOrLoaded(std::vector<uint8_t>&& bytes);
    // The same, completed by the bundle load queue on a later frame.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    // Loaded bundles of the current world, in load order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    // ---- assets ---------------------------------------------------------------------------------
    bool Contains(std::string_view name) const;
    // The names as the bundle lists them.
    std::vector<std::string> GetAllAssetNames() const;

    // The asset (built once, then cached while it lives), or null: silently when no asset matches;
    // with "Failed to load asset '<name>' from asset bundle '<bundle>': <reason>." when its type has
    // no importer or the import fails.
    Object* LoadAsset(std::string_view name);
    Object* LoadAsset(std::string_view name, const TypeInfo& type);
    template <class T> T* LoadAsset(std::string_view name) {
        return static_cast<T*>(LoadAsset(name, T::StaticType()));
    }
    // Every asset (of the type), in the bundle's order; failures are logged and left out.
    std::vector<Object*> LoadAllAssets();
    std::vector<Object*> LoadAllAssets(const TypeInfo& type);
    template <class T> std::vector<T*> LoadAllAssets() {
        std::vector<T*> typed;
        for (Object* asset : LoadAllAssets(T::StaticType()))
            typed.push_back(static_cast<T*>(asset));
        return typed;
    }
    // Completed by the bundle load queue on a later frame.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const TypeInfo& type);

    // Releases the bundle (this object is destroyed at once). With unloadAllObjects the assets built
    // from it are destroyed too; otherwise they stay alive, owned by the world.
    void Unload(bool unloadAllObjects);

    // Made by the loaders above.
    AssetBundle(World& world, std::unique_ptr<bundle::BundleArchive> archive,
                std::unique_ptr<bundle::Index> index);
    ~AssetBundle() override;

protected:
    void OnObjectDestroy() override;

private:
    // With loadedAlready, a bundle whose name is loaded is not an error: *loadedAlready is set to it.
    static AssetBundle* Open(std::unique_ptr<bundle::BundleArchive> archive, std::string label,
                             const std::string& archiveError, AssetBundle** loadedAlready = nullptr);
    // Index of the asset the query names, or -1.
    int Find(std::string_view name, const TypeInfo& type) const;
    bool HasType(size_t asset, const TypeInfo& type) const;
    Object* LoadAt(size_t asset);
    std::unique_ptr<Object> Import(size_t asset, std::string& error);
    Object* ResolveReference(const std::string& name, const TypeInfo& type);

    World& m_world;
    std::unique_ptr<bundle::BundleArchive> m_archive;
    std::unique_ptr<bundle::Index> m_index;
    std::unordered_map<std::string, std::vector<size_t>> m_byLowerName, m_byLowerFileName;
    std::vector<HandleBase> m_loaded; // per asset: the object built from it
    std::vector<bool> m_importing;    // per asset: being built now (catches reference cycles)
    std::string m_loadError;          // why the last LoadAt failed (for references to the asset)
};

} // namespace engine
