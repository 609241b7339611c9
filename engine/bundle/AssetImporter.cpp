// The importer registry: a map from type string to importer, built on first use with the importers
// of this module (so it exists before any static registration of other modules runs).
#include "engine/bundle/AssetImporter.h"

#include "engine/bundle/BuiltinImporters.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::unique_ptr<AssetImporter>, std::less<>>& Importers() {
    static std::map<std::string, std::unique_ptr<AssetImporter>, std::less<>> importers = [] {
        std::map<std::string, std::unique_ptr<AssetImporter>, std::less<>> builtins;
        bundle::AddBuiltinImporters([&](const std::string& type, std::unique_ptr<AssetImporter> importer) {
            builtins[type] = std::move(importer);
        });
        return builtins;
    }();
    return importers;
}

} // namespace

void AssetImporters::Register(const std::string& type, std::unique_ptr<AssetImporter> importer) {
    Importers()[type] = std::move(importer);
}

AssetImporter* AssetImporters::Find(std::string_view type) {
    auto& importers = Importers();
    auto it = importers.find(type);
    return it == importers.end() ? nullptr : it->second.get();
}

} // namespace engine
