// "TextAsset": the entry's bytes unchanged. "AssetBundleManifest": the manifest JSON parsed into an
// AssetBundleManifest. Neither reads settings. Then the engine asset types of AssetTypeImporters.h.
#include "engine/bundle/BuiltinImporters.h"

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/TextAsset.h"

namespace engine::bundle {
namespace {

// Supplies the importers for plain bytes and manifests and hands them, together with those of the
// engine asset types, to a function given by the caller. The two classes here keep no state
// between calls, so one instance can serve all entries of its type.
class TextAssetImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return TextAsset::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string&) override {
        // Built from the byte range rather than a C string, so zero bytes inside the content are
        // kept.
        return std::make_unique<TextAsset>(std::string(context.bytes.begin(), context.bytes.end()));
    }
};

class ManifestImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return AssetBundleManifest::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        // A view over the entry's bytes with an explicit length: nothing is copied and no
        // terminator is needed.
        std::string_view json(reinterpret_cast<const char*>(context.bytes.data()), context.bytes.size());
        auto entries = AssetBundleManifest::Parse(json, error);
        if (!entries)
            return nullptr;
        return std::make_unique<AssetBundleManifest>(std::move(*entries));
    }
};

} // namespace

// Goes through a callback because the registry calls this while its static map is still being
// initialised; calling AssetImporters::Register from here would enter that initialisation again.
void AddBuiltinImporters(const std::function<void(const std::string&, std::unique_ptr<AssetImporter>)>& add) {
    add("TextAsset", std::make_unique<TextAssetImporter>());
    add(AssetBundleManifest::kAssetName, std::make_unique<ManifestImporter>());
    add("Texture2D", MakeTextureImporter());
    add("Sprite", MakeSpriteImporter());
    add("Material", MakeMaterialImporter());
    add("AudioClip", MakeAudioClipImporter());
    add("Prefab", MakePrefabImporter());
    add("Mesh", MakeMeshImporter());
    add("AnimationClip", MakeAnimationClipImporter());
}

} // namespace engine::bundle
