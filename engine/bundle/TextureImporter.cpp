// "Texture2D": the asset file is a PNG or JPEG image; its settings are those of TextureImport.h.
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/TextureImport.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>

namespace engine::bundle {
namespace {

class TextureImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return Texture2D::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        TextureImportSettings settings;
        if (!ParseTextureImportSettings(context.settings, settings, error))
            return nullptr;
        return DecodeTexture(context.bytes, settings, error);
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakeTextureImporter() {
    return std::make_unique<TextureImporter>();
}

} // namespace engine::bundle
