// Engine.AssetBundle: LoadFromFile, GetAllLoadedAssetBundles, UnloadAllAssetBundles, Contains,
// GetAllAssetNames, LoadAsset and LoadAllAssets (with or without a type), Unload. Engine.
// AssetBundleManifest: GetAllAssetBundles, GetDirectDependencies, GetAllDependencies. Main thread.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AssetBindings.h"

namespace engine::script {
namespace {

// Registers bundles and their manifest for scripts, mostly by forwarding to the C++ members.
// LoadAsset and LoadAllAssets each take two callables, one without a type and one with it. The
// typed ones pass their TypeArg through KnownType, which turns an unresolved type into a
// ScriptError before the bundle is asked for anything. For example, LoadAsset with the unknown
// type Foo reports "AssetBundle.LoadAsset: unknown type 'Foo'".
const TypeInfo& KnownType(TypeArg type, const char* method) {
    if (!type.type)
        throw ScriptError(std::string("AssetBundle.") + method + ": unknown type '" + std::string(type.name) +
                          "'");
    // Refers to the TypeInfo itself, not to the by-value TypeArg, so the reference outlives this
    // call.
    return *type.type;
}

} // namespace

void OpenAssetBundleBinding(Bindings& bindings) {
    bindings.Class<AssetBundle>("Engine")
        .StaticMethod("LoadFromFile", [](std::string path) { return AssetBundle::LoadFromFile(path); })
        .StaticMethod("GetAllLoadedAssetBundles", &AssetBundle::GetAllLoadedAssetBundles)
        .StaticMethod("UnloadAllAssetBundles", &AssetBundle::UnloadAllAssetBundles)
        .Method("Contains", &AssetBundle::Contains)
        .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .Method(
            "LoadAsset", [](AssetBundle& b, std::string_view name) { return b.LoadAsset(name); },
            [](AssetBundle& b, std::string_view name, TypeArg type) {
                // The method name is passed by hand and only serves the error text, so it must
                // match the name registered above.
                return b.LoadAsset(name, KnownType(type, "LoadAsset"));
            })
        .Method(
            "LoadAllAssets", [](AssetBundle& b) { return b.LoadAllAssets(); },
            [](AssetBundle& b, TypeArg type) { return b.LoadAllAssets(KnownType(type, "LoadAllAssets")); })
        .Method("Unload", &AssetBundle::Unload);
    bindings.Class<AssetBundleManifest>("Engine")
        .Method("GetAllAssetBundles", &AssetBundleManifest::GetAllAssetBundles)
        .Method("GetDirectDependencies", &AssetBundleManifest::GetDirectDependencies)
        .Method("GetAllDependencies", &AssetBundleManifest::GetAllDependencies);
}

} // namespace engine::script
