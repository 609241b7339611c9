// The built-in resources of one world: the index of the app package's Resources folder (read when
// the service is made) and the objects built from it, one per resource while it lives. Objects
// belong to the world like any asset; a resource whose object was destroyed is built again on its
// next load. References between resources (a sprite's texture, a prefab's materials) resolve among
// the resources. A world service; main thread.
#pragma once

#include "engine/bundle/ResourceFolder.h"
#include "engine/core/World.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundle;
class Sprite;

class LoadedResources : public WorldService {
public:
    explicit LoadedResources(World& world);
    ~LoadedResources() override;

    // The first resource the path names whose importer makes the type (or a subtype), built on first
    // use; null silently when there is none, and with "Failed to load resource '<name>': <reason>."
    // when building it fails.
    Object* Load(std::string_view path, const TypeInfo& type);
    // The resources of the type named path or lying in the folder path, in file order. Asked for
    // sprites, a texture whose settings cut it into named sprites (TextureSprites.h) gives those.
    std::vector<Object*> LoadAll(std::string_view path, const TypeInfo& type);
    // Whether the object was built here and is alive.
    bool Owns(const Object* asset) const;
    // Destroys an object built here at once; false when it was not built here.
    bool Unload(Object* asset);
    // Destroys, at once, every object built here that nothing else holds a handle to, until none is
    // left (an unused sprite lets go of its texture, which may then go too). Returns how many.
    int UnloadUnused();

private:
    bool HasType(size_t entry, const TypeInfo& type) const;
    Object* LoadAt(size_t entry);
    // The sprites the entry's texture settings name, made once per texture object.
    std::vector<Sprite*> TextureSprites(size_t entry);

    World& m_world;
    ResourceFolder m_folder;
    std::vector<HandleBase> m_loaded; // per entry: the object built from it
    std::vector<bool> m_importing;    // per entry: being built now (catches reference cycles)
    std::vector<std::vector<HandleBase>> m_textureSprites; // per texture entry: the sprites cut from it
    // Importers are handed the bundle they read from; built-in resources have none, so they get this
    // empty bundle named "Resources", which is never registered in the world.
    std::unique_ptr<AssetBundle> m_noBundle;
};

} // namespace engine
