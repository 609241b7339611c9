// The built-in resources of the app package (its Resources folder; layout and naming in
// ResourceFolder.h) as game code loads them: by path and type, all of a type under a folder,
// asynchronously, and unloaded one at a time or all that nothing uses any more. Works on the current
// world (its LoadedResources); main thread.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundleOperation;
class ResourceRequest;

class Resources {
public:
    // The resource at path (without its extension, e.g. "ui/bg"), of the type when given, or null.
    static Object* Load(std::string_view path);
    static Object* Load(std::string_view path, const TypeInfo& type);
    template <class T> static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }

    // Every resource of the type named path or inside the folder path ("" for all), in file order.
    static std::vector<Object*> LoadAll(std::string_view path, const TypeInfo& type);
    template <class T> static std::vector<T*> LoadAll(std::string_view path) {
        std::vector<T*> typed;
        for (Object* asset : LoadAll(path, T::StaticType()))
            typed.push_back(static_cast<T*>(asset));
        return typed;
    }

    // Completed on a later frame.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const TypeInfo& type);

    // Destroys a loaded resource at once (handles to it read null; a later Load builds it anew).
    // Scene objects (prefabs) and components cannot be unloaded this way, and objects that did not
    // come from the built-in resources are left alone; both log an error.
    static void UnloadAsset(Object* asset);
    // On a later frame, destroys every loaded resource that nothing holds a handle to any more.
    static std::shared_ptr<AssetBundleOperation> UnloadUnusedAssets();
};

} // namespace engine
