// The Resources façade over the current world's LoadedResources and BundleLoadQueue.
#include "engine/bundle/Resources.h"

#include "engine/bundle/BundleLoadQueue.h"
#include "engine/bundle/LoadedResources.h"
#include "engine/bundle/ResourceRequest.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Forwards each call to services of the current world. Load and LoadAll go straight to
// LoadedResources, while LoadAsync and UnloadUnusedAssets put an operation on the BundleLoadQueue,
// which does its work when the queue executes it. The world is looked up on each call, so nothing
// is cached here between worlds.
LoadedResources& Loaded() {
    return World::Current().Service<LoadedResources>();
}

class UnloadUnusedOperation : public AssetBundleOperation {
    void Execute() override { Loaded().UnloadUnused(); }
};

} // namespace

Object* Resources::Load(std::string_view path) {
    return Load(path, Object::StaticType());
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    return Loaded().Load(path, type);
}

std::vector<Object*> Resources::LoadAll(std::string_view path, const TypeInfo& type) {
    return Loaded().LoadAll(path, type);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    return LoadAsync(path, Object::StaticType());
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const TypeInfo& type) {
    // The path is copied because the request runs after this call, when the caller's view may no
    // longer be valid.
    auto request = std::make_shared<ResourceRequest>(std::string(path), type);
    World::Current().Service<BundleLoadQueue>().Enqueue(request);
    return request;
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset)
        return;
    // Tested before Unload is tried, because the root of a loaded prefab is itself a GameObject
    // and would otherwise get that far.
    if (asset->IsA(GameObject::StaticType()) || asset->IsA(Component::StaticType())) {
        Log::Error(
            "Resources.UnloadAsset: '" + asset->Name() +
            "' is a scene object or component; only individual assets can be unloaded (prefabs go with "
            "UnloadUnusedAssets).");
        return;
    }
    // A false result means the object was not among the loaded resources.
    if (!Loaded().Unload(asset))
        Log::Error("Resources.UnloadAsset: '" + asset->Name() +
                   "' was not loaded from the built-in resources.");
}

std::shared_ptr<AssetBundleOperation> Resources::UnloadUnusedAssets() {
    auto operation = std::make_shared<UnloadUnusedOperation>();
    World::Current().Service<BundleLoadQueue>().Enqueue(operation);
    return operation;
}

} // namespace engine
