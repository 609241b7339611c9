// The guarded importer call.
#include "engine/bundle/RunImporter.h"

#include "engine/core/Object.h"

#include <exception>

namespace engine {

// Finds the importer by type string, runs it, and turns a missing importer, a standard exception,
// a wrong type or an empty result into null with a reason.
std::unique_ptr<Object> RunImporter(const AssetImportContext& context, std::string& error) {
    AssetImporter* importer = AssetImporters::Find(context.type);
    if (!importer) {
        error = "no importer handles the asset type '" + context.type + "'";
        return nullptr;
    }
    std::unique_ptr<Object> object;
    try {
        object = importer->Import(context, error);
    } catch (const std::exception& e) {
        error = std::string("the importer failed: ") + e.what();
        return nullptr;
    }
    // Returning null here also destroys the mistyped object.
    if (object && !object->IsA(importer->OutputType())) {
        error = "the importer made a '" + object->Type().name + "' instead of a '" +
                importer->OutputType().name + "'";
        return nullptr;
    }
    // An importer's own reason is kept; this only fills in a missing one.
    if (!object && error.empty())
        error = "the importer made nothing";
    return object;
}

} // namespace engine
