// AssetBundle: opening and checking an archive, name lookup, building assets through their importers
// (exceptions from an importer stop at this edge and become the logged reason), and unloading.
#include "engine/bundle/AssetBundle.h"

#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/AssetImporter.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/bundle/BundleLoadQueue.h"
#include "engine/bundle/LoadedAssetBundles.h"
#include "engine/bundle/RunImporter.h"
#include "engine/core/World.h"
#include "engine/io/JsonText.h"
#include "engine/io/Text.h"
#include "engine/log/Log.h"

#include <exception>

namespace engine {

// Opens an archive as a named bundle and builds its assets on demand. The loaders funnel into
// Open, which validates archive and index before creating and registering the bundle. A query goes
// through Find to an asset number, and LoadAt turns that number into an object, from the cache or
// through Import. An importer may ask for other assets through ResolveReference, which re-enters
// LoadAt on this bundle or another one, so loading is recursive. The vectors kept per asset share
// the numbering of the index.
SHELL_DEFINE_TYPE(AssetBundle) {}

namespace {

std::string FileNameOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// Both maps hold lists of asset numbers because names may coincide once folded to lower case or
// stripped of folders. Filling them in index order is what makes the first match the earliest in
// the bundle. "ui/Hero.prefab" is filed under "ui/hero.prefab" in one map and "hero.prefab" in the
// other.
AssetBundle::AssetBundle(World& world, std::unique_ptr<bundle::BundleArchive> archive,
                         std::unique_ptr<bundle::Index> index)
    : m_world(world), m_archive(std::move(archive)), m_index(std::move(index)) {
    SetName(m_index->name);
    const auto& assets = m_index->assets;
    for (size_t i = 0; i < assets.size(); ++i) {
        m_byLowerName[text::Lower(assets[i].name)].push_back(i);
        m_byLowerFileName[text::Lower(FileNameOf(assets[i].name))].push_back(i);
    }
    // One slot per asset from the start, so LoadAt can index both vectors without a bounds check.
    m_loaded.resize(assets.size());
    m_importing.resize(assets.size());
}

AssetBundle::~AssetBundle() = default;

// ---- loading --------------------------------------------------------------------------------------

AssetBundle* AssetBundle::Open(std::unique_ptr<bundle::BundleArchive> archive, std::string label,
                               const std::string& archiveError, AssetBundle** loadedAlready) {
    // Captures the label by reference, so failures found after the index is parsed name the bundle
    // even when it came from memory without a path.
    auto fail = [&label](const std::string& reason) -> AssetBundle* {
        Log::Error("Failed to load asset bundle '" + (label.empty() ? std::string("<memory>") : label) +
                   "': " + reason + ".");
        return nullptr;
    };
    if (!archive)
        return fail(archiveError);
    if (!archive->Contains(bundle::kIndexFile))
        return fail("the archive has no bundle.json");
    std::string error;
    auto indexBytes = archive->Read(bundle::kIndexFile, error);
    if (!indexBytes)
        return fail(error);
    auto index =
        bundle::ParseIndex({reinterpret_cast<const char*>(indexBytes->data()), indexBytes->size()}, error);
    if (!index)
        return fail(error);
    if (label.empty())
        label = index->name;
    // Checking each entry now makes an incomplete archive fail as a whole on opening, rather than
    // later when the affected asset is first requested.
    for (const bundle::IndexEntry& entry : index->assets)
        if (!archive->Contains(entry.file))
            return fail("the asset '" + entry.name + "' points to the missing file '" + entry.file + "'");

    World& world = World::Current();
    auto& registry = world.Service<LoadedAssetBundles>();
    // Runs after the validation above, so damaged bytes still count as a failure even if a bundle
    // of that name is live. The archive and index just read are dropped on return.
    if (AssetBundle* live = registry.Find(index->name); live && loadedAlready) {
        *loadedAlready = live;
        return nullptr;
    }
    if (registry.Find(index->name))
        return fail("another asset bundle named '" + index->name + "' is already loaded");
    // The index is moved from here, so its name must not be read after this statement; the checks
    // above use it first.
    auto* loaded = world.Create<AssetBundle>(world, std::move(archive),
                                             std::make_unique<bundle::Index>(std::move(*index)));
    registry.Add(*loaded);
    return loaded;
}

AssetBundle* AssetBundle::LoadFromFile(const std::filesystem::path& path) {
    std::string error;
    auto archive = bundle::BundleArchive::OpenFile(path, error);
    return Open(std::move(archive), path.string(), error);
}

AssetBundle* AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes) {
    return LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

AssetBundle* AssetBundle::LoadFromMemory(std::vector<uint8_t>&& bytes) {
    std::string error;
    auto archive = bundle::BundleArchive::OpenBytes(std::move(bytes), error);
    return Open(std::move(archive), {}, error);
}

AssetBundle* AssetBundle::LoadFromMemoryOrLoaded(std::vector<uint8_t>&& bytes) {
    std::string error;
    auto archive = bundle::BundleArchive::OpenBytes(std::move(bytes), error);
    AssetBundle* loadedAlready = nullptr;
    AssetBundle* opened = Open(std::move(archive), {}, error, &loadedAlready);
    // Open returns null both for a failure and for a name already in use. Only the second sets
    // loadedAlready, so a real failure still comes out as null.
    return opened ? opened : loadedAlready;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>(path);
    // Nothing is opened yet: a missing or damaged file shows up only when the queue executes the
    // request.
    World::Current().Service<BundleLoadQueue>().Enqueue(request);
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>(std::move(bytes));
    World::Current().Service<BundleLoadQueue>().Enqueue(request);
    return request;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    return World::Current().Service<LoadedAssetBundles>().All();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Handles are collected instead of raw pointers because unloading one bundle may lead to the
    // destruction of another; its handle then yields null and it is skipped.
    std::vector<Handle<AssetBundle>> bundles;
    for (AssetBundle* loaded : GetAllLoadedAssetBundles())
        bundles.emplace_back(loaded);
    for (auto& loaded : bundles)
        if (AssetBundle* b = loaded.Get())
            b->Unload(unloadAllObjects);
}

// ---- assets ---------------------------------------------------------------------------------------

bool AssetBundle::HasType(size_t asset, const TypeInfo& type) const {
    // Accepts assets whose type has no importer too, so an untyped load reaches LoadAt and logs
    // the reason instead of looking like an unknown name.
    if (&type == &Object::StaticType())
        return true;
    const std::string& typeName = m_index->assets[asset].type;
    AssetImporter* importer = AssetImporters::Find(typeName);
    // Without an importer, the registered type of that name decides, so a typed load of such an
    // asset also gets as far as a logged failure.
    const TypeInfo* produced = importer ? &importer->OutputType() : TypeRegistry::Find(typeName);
    return produced && produced->IsA(type);
}

int AssetBundle::Find(std::string_view name, const TypeInfo& type) const {
    std::string lower = text::Lower(name);
    auto byName = m_byLowerName.find(lower);
    if (byName != m_byLowerName.end()) {
        // The exact pass must finish before the case-insensitive one starts. With "ui/Hero" and
        // "ui/hero" listed in that order, the query "ui/hero" picks the second, while "UI/HERO"
        // picks the first.
        for (size_t i : byName->second)
            if (m_index->assets[i].name == name && HasType(i, type))
                return static_cast<int>(i);
        for (size_t i : byName->second)
            if (HasType(i, type))
                return static_cast<int>(i);
    }
    // Also reached when full names matched but none had the wanted type. The keys here contain no
    // '/', so a query with a folder in it cannot match at this level.
    auto byFileName = m_byLowerFileName.find(lower);
    if (byFileName != m_byLowerFileName.end())
        for (size_t i : byFileName->second)
            if (HasType(i, type))
                return static_cast<int>(i);
    return -1;
}

bool AssetBundle::Contains(std::string_view name) const {
    return Find(name, Object::StaticType()) >= 0;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const bundle::IndexEntry& entry : m_index->assets)
        names.push_back(entry.name);
    return names;
}

Object* AssetBundle::LoadAsset(std::string_view name) {
    return LoadAsset(name, Object::StaticType());
}

Object* AssetBundle::LoadAsset(std::string_view name, const TypeInfo& type) {
    int asset = Find(name, type);
    return asset < 0 ? nullptr : LoadAt(static_cast<size_t>(asset));
}

std::vector<Object*> AssetBundle::LoadAllAssets() {
    return LoadAllAssets(Object::StaticType());
}

std::vector<Object*> AssetBundle::LoadAllAssets(const TypeInfo& type) {
    std::vector<Object*> assets;
    for (size_t i = 0; i < m_index->assets.size(); ++i)
        if (HasType(i, type))
            if (Object* asset = LoadAt(i))
                assets.push_back(asset);
    return assets;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    return LoadAssetAsync(name, Object::StaticType());
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const TypeInfo& type) {
    // Only the name and type are stored; the lookup happens when the request executes, and by then
    // the bundle may be gone.
    auto request = std::make_shared<AssetBundleRequest>(this, std::string(name), type);
    m_world.Service<BundleLoadQueue>().Enqueue(request);
    return request;
}

Object* AssetBundle::LoadAt(size_t asset) {
    // The handle yields null once the object has been destroyed, in which case the asset is
    // imported afresh.
    if (Object* loaded = m_loaded[asset].GetObject())
        return loaded;
    const bundle::IndexEntry& entry = m_index->assets[asset];
    std::string error;
    std::unique_ptr<Object> object;
    // If A refers to B and B back to A, the inner LoadAt(A) finds the flag set by the outer call
    // and fails here instead of recursing without end.
    if (m_importing[asset]) {
        error = "it refers to itself through its references";
    } else {
        m_importing[asset] = true;
        object = Import(asset, error);
        // Cleared after a failed import as well, so a later request tries again instead of being
        // reported as a cycle.
        m_importing[asset] = false;
    }
    if (!object) {
        Log::Error("Failed to load asset '" + entry.name + "' from asset bundle '" + Name() + "': " + error +
                   ".");
        // ResolveReference reads this right after a null result and throws it on to the asking
        // importer, so the reasons nest along a chain of references. The next failure in this
        // bundle overwrites it.
        m_loadError = error;
        return nullptr;
    }
    // Objects take the file's name without folder and last extension, as built-in resources do
    // ("ui/Hero.prefab" -> "Hero", "Main.lua.bytes" -> "Main.lua"); lookups still use the entry name.
    std::string objectName = entry.name.substr(entry.name.rfind('/') + 1);
    // The dot > 0 test keeps a name such as ".config" whole, which would otherwise become empty.
    // Above, a name without '/' also survives intact, because npos + 1 wraps round to 0.
    if (size_t dot = objectName.rfind('.'); dot != std::string::npos && dot > 0)
        objectName.resize(dot);
    object->SetName(std::move(objectName));
    // Ownership passes to the world here; the bundle keeps just a handle, which lets the asset
    // outlive it.
    Object* adopted = m_world.Adopt(std::move(object));
    m_loaded[asset].Assign(adopted);
    return adopted;
}

std::unique_ptr<Object> AssetBundle::Import(size_t asset, std::string& error) {
    const bundle::IndexEntry& entry = m_index->assets[asset];
    auto bytes = m_archive->Read(entry.file, error);
    if (!bytes)
        return nullptr;
    // The resolver lambda captures this bundle by pointer, so an importer must not keep it for use
    // after the bundle is gone.
    AssetImportContext context{entry.name,
                               entry.type,
                               *bytes,
                               bundle::SettingsOf(entry),
                               *this,
                               [this](const std::string& name, const TypeInfo& type) {
                                   return ResolveReference(name, type); }};
    return RunImporter(context, error);
}

// An asset that exists but fails to load (a prefab that contains itself, say) is an error of its
// own, thrown to the importer that asked with the reason, not an "unknown asset".
Object* AssetBundle::ResolveReference(const std::string& name, const TypeInfo& type) {
    // Takes the bundle as a parameter because the failure reason lies in the bundle that owns the
    // asset, which need not be the one importing.
    auto load = [&name](AssetBundle& bundle, size_t asset) {
        Object* object = bundle.LoadAt(asset);
        if (!object)
            throw std::runtime_error("the asset '" + PrintableText(name) +
                                     "' failed to load: " + bundle.m_loadError);
        return object;
    };
    // This bundle's own assets take precedence at all three name levels, so even a bare file name
    // match here beats an exact name in another bundle.
    if (int own = Find(name, type); own >= 0)
        return load(*this, static_cast<size_t>(own));
    for (AssetBundle* other : m_world.Service<LoadedAssetBundles>().All())
        if (other != this)
            if (int asset = other->Find(name, type); asset >= 0)
                return load(*other, static_cast<size_t>(asset));
    return nullptr;
}

// ---- unloading ------------------------------------------------------------------------------------

void AssetBundle::Unload(bool unloadAllObjects) {
    World& world = m_world;
    // Assets go first because the handles that lead to them live in this object. Slots never
    // built, or whose object is already destroyed, yield null and are skipped.
    if (unloadAllObjects)
        for (HandleBase& loaded : m_loaded)
            if (Object* asset = loaded.GetObject())
                world.DestroyImmediate(asset);
    world.DestroyImmediate(this); // last: this object is gone afterwards
}

void AssetBundle::OnObjectDestroy() {
    // Unregistering here rather than in Unload frees the name however the bundle comes to be
    // destroyed. A world without the registry service is tolerated.
    if (auto* registry = m_world.FindService<LoadedAssetBundles>())
        registry->Remove(*this);
    // Releases the archive without waiting for the destructor. Import dereferences it, so no asset
    // may be built after this point.
    m_archive.reset();
}

} // namespace engine
