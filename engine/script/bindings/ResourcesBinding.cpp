// Engine.Resources: Load (with or without a type), LoadAll (a folder, of a type; sprites include
// those a texture is cut into), UnloadAsset and UnloadUnusedAssets. Main thread.
#include "engine/bundle/Resources.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AssetBindings.h"

namespace engine::script {

void OpenResourcesBinding(Bindings& bindings) {
    bindings.Static("Engine", "Resources")
        .StaticMethod(
            "Load", [](std::string_view path) { return Resources::Load(path); },
            [](std::string_view path, TypeArg type) {
                return type.type ? Resources::Load(path, *type.type) : nullptr;
            })
        .StaticMethod("LoadAll",
                      [](std::string_view path, TypeArg type) {
                          return type.type ? Resources::LoadAll(path, *type.type) : std::vector<Object*>{};
                      })
        .StaticMethod("UnloadAsset", [](Object* asset) { Resources::UnloadAsset(asset); })
        .StaticMethod("UnloadUnusedAssets", [] { (void)Resources::UnloadUnusedAssets(); });
}

} // namespace engine::script
