// "Mesh": the asset file is a Wavefront OBJ model (MeshImport.h); no settings.
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/MeshImport.h"
#include "engine/render/Mesh.h"

namespace engine::bundle {
namespace {

class MeshImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return Mesh::StaticType(); }
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        return DecodeObjMesh(context.bytes, error);
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakeMeshImporter() {
    return std::make_unique<MeshImporter>();
}

} // namespace engine::bundle
