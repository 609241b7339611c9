// Loading built-in resources through the asset importers, and unloading them. "Unused" is told by
// handle counts: every handle to an object shares its anchor, so an object whose anchor is held only
// by itself and by this service's record has no handle anywhere else (no component field, sprite,
// material, script userdata or pending request refers to it).
#include "engine/bundle/LoadedResources.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/bundle/RunImporter.h"
#include "engine/bundle/TextureSprites.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/io/JsonText.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>

namespace engine {

// One entry index serves the folder's list and the three per-entry vectors alike. They take their
// size from m_folder, so it must stay declared before them in the class.
LoadedResources::LoadedResources(World& world)
    : m_world(world),
      m_folder(ResourceFolder::Scan(std::filesystem::path(AppFolders::PackagePath()) / "Resources")),
      m_loaded(m_folder.Entries().size()), m_importing(m_folder.Entries().size()),
      m_textureSprites(m_folder.Entries().size()),
      m_noBundle(std::make_unique<AssetBundle>(
          world, nullptr, std::make_unique<bundle::Index>(bundle::Index{"Resources", {}}))) {}

// Defined here because the header only forward-declares AssetBundle, and destroying the unique_ptr
// to it needs the full type.
LoadedResources::~LoadedResources() = default;

bool LoadedResources::HasType(size_t entry, const TypeInfo& type) const {
    if (&type == &Object::StaticType())
        return true;
    // The importer's declared output type answers the question without building anything. An entry
    // whose type has no importer therefore matches only a request for plain Object.
    AssetImporter* importer = AssetImporters::Find(m_folder.Entries()[entry].type);
    return importer && importer->OutputType().IsA(type);
}

Object* LoadedResources::Load(std::string_view path, const TypeInfo& type) {
    // The first entry of a fitting type decides: if building it fails, the result is null and
    // later candidates are not tried.
    for (size_t entry : m_folder.Find(path))
        if (HasType(entry, type))
            return LoadAt(entry);
    return nullptr;
}

std::vector<Object*> LoadedResources::LoadAll(std::string_view path, const TypeInfo& type) {
    std::vector<Object*> assets;
    for (size_t entry : m_folder.FindAll(path)) {
        if (HasType(entry, type)) {
            if (Object* asset = LoadAt(entry))
                assets.push_back(asset);
        } else if (&type == &Sprite::StaticType() && HasType(entry, Texture2D::StaticType())) {
            // An entry whose importer makes sprites itself has taken the branch above, so only
            // textures to be cut arrive here.
            for (Sprite* sprite : TextureSprites(entry))
                assets.push_back(sprite);
        }
    }
    return assets;
}

std::vector<Sprite*> LoadedResources::TextureSprites(size_t entry) {
    std::vector<HandleBase>& made = m_textureSprites[entry];
    std::vector<Sprite*> sprites;
    for (const HandleBase& sprite : made)
        if (auto* live = static_cast<Sprite*>(sprite.GetObject()); live && live->GetTexture())
            sprites.push_back(live);
    // The record is reused only when every sprite in it is alive and still has its texture. If one
    // of four was destroyed, the three others are destroyed below and all four are made anew, so
    // handles to the old ones go dead.
    if (!made.empty() && sprites.size() == made.size())
        return sprites;
    // Some were destroyed, or their texture was: cut the (re)loaded texture again.
    for (Sprite* stale : sprites)
        m_world.DestroyImmediate(stale);
    // Cleared before the early return below, so that a texture that fails to load leaves no stale
    // records.
    made.clear();
    sprites.clear();
    const ResourceEntry& resource = m_folder.Entries()[entry];
    std::string error;
    nlohmann::json settings = ParseJson(resource.settingsJson, error);
    // The cast relies on the caller having checked that this entry's importer makes a Texture2D.
    auto* texture = static_cast<Texture2D*>(LoadAt(entry));
    if (!texture || !settings.is_object() || !HasTextureSprites(settings))
        return sprites;
    for (Sprite* sprite : MakeTextureSprites(settings, *texture, resource.name)) {
        made.emplace_back(sprite);
        sprites.push_back(sprite);
    }
    return sprites;
}

Object* LoadedResources::LoadAt(size_t entry) {
    if (Object* loaded = m_loaded[entry].GetObject())
        return loaded;
    const ResourceEntry& resource = m_folder.Entries()[entry];
    std::string error;
    std::unique_ptr<Object> object;
    // If A needs B and B needs A, the resolver below leads back here for A while its flag is still
    // set. That inner load fails with this reason instead of recursing without end.
    if (m_importing[entry]) {
        error = "it refers to itself through its references";
    } else if (auto bytes = AtomicFile::ReadBytes(resource.file, &error)) {
        nlohmann::json settings = ParseJson(resource.settingsJson, error);
        AssetResolver resolver = [this](const std::string& name, const TypeInfo& type) {
            return Load(name, type);
        };
        AssetImportContext context{resource.name, resource.type, *bytes, settings, *m_noBundle, resolver};
        m_importing[entry] = true;
        object = RunImporter(context, error);
        // Reset after a failed import too; otherwise every later load of the entry would be
        // reported as a cycle.
        m_importing[entry] = false;
    }
    if (!object) {
        Log::Error("Failed to load resource '" + resource.name + "': " + error + ".");
        return nullptr;
    }
    // The object is named by the last part of the path: "ui/icons/star" becomes "star", and a name
    // without a slash is kept whole.
    size_t slash = resource.name.rfind('/');
    object->SetName(slash == std::string::npos ? resource.name : resource.name.substr(slash + 1));
    Object* adopted = m_world.Adopt(std::move(object));
    m_loaded[entry].Assign(adopted);
    return adopted;
}

bool LoadedResources::Owns(const Object* asset) const {
    // An empty record also yields null, so without this check a null asset would match the first
    // resource that is not loaded.
    if (!asset)
        return false;
    for (const HandleBase& loaded : m_loaded)
        if (loaded.GetObject() == asset)
            return true;
    return false;
}

bool LoadedResources::Unload(Object* asset) {
    for (HandleBase& loaded : m_loaded)
        if (asset && loaded.GetObject() == asset) {
            // The record lets go before the object is destroyed, and the next load of this entry
            // builds a new one.
            loaded = nullptr;
            m_world.DestroyImmediate(asset);
            return true;
        }
    return false;
}

// Passes repeat until one destroys nothing. With one sprite cut from a texture, the first pass
// counts three references to the texture and keeps it, then destroys the sprite; the second finds
// two and destroys the texture; the third finds nothing, and the result is 2. Raw pointers are not
// counted, so a caller who wants to keep an object must hold a handle.
int LoadedResources::UnloadUnused() {
    // The object's own anchor reference and its record's: nobody else refers to it.
    auto unloadIfUnused = [this](HandleBase& record) {
        Object* asset = record.GetObject();
        if (!asset || asset->Anchor().use_count() > 2)
            return false;
        record = nullptr;
        m_world.DestroyImmediate(asset);
        return true;
    };
    int unloaded = 0;
    for (bool again = true; again;) {
        again = false;
        for (HandleBase& loaded : m_loaded)
            if (unloadIfUnused(loaded)) {
                ++unloaded;
                again = true;
            }
        // Sprites cut from a texture hold it; unused ones go first, so that the texture can follow.
        for (std::vector<HandleBase>& sprites : m_textureSprites)
            for (HandleBase& sprite : sprites)
                if (unloadIfUnused(sprite)) {
                    ++unloaded;
                    again = true;
                }
    }
    return unloaded;
}

} // namespace engine
