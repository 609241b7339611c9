// Asset importers: the code that turns the bytes of one bundle entry into an engine object, chosen
// by the entry's "type" string. Each asset module registers its own ("TextAsset" here, "Texture2D",
// "AudioClip", ... elsewhere), so the bundle container knows none of them. The registry is process
// wide; registration and use happen on the main thread.
#pragma once

#include "engine/core/ObjectTree.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class AssetBundle;
class Object;
struct TypeInfo;

// What an importer is given for one asset.
struct AssetImportContext {
    const std::string& name;        // the asset name, e.g. "Main.lua.bytes"
    const std::string& type;        // the entry's type string
    std::span<const uint8_t> bytes; // the entry's file
    const nlohmann::json& settings; // the entry's import settings (an object, possibly empty)
    AssetBundle& bundle;
    // Finds another asset by name and type: in this bundle first, then in the other loaded bundles
    // (a bundle's dependencies are loaded before it). Suits ObjectTreeOptions::assets as it is.
    AssetResolver assets;
};

class AssetImporter {
public:
    virtual ~AssetImporter() = default;
    // The engine type of the objects Import makes (LoadAsset(name, type) filters on it).
    virtual const TypeInfo& OutputType() const = 0;
    // The new object, or null with the reason in error. The bundle names the object after the asset
    // and hands it to the world.
    virtual std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) = 0;
};

class AssetImporters {
public:
    // Adds or replaces the importer of a type string.
    static void Register(const std::string& type, std::unique_ptr<AssetImporter> importer);
    // Null when no importer handles the type.
    static AssetImporter* Find(std::string_view type);
};

// Registers an importer from a namespace-scope static, placed in a .cpp that programs link anyway
// (the asset type's own, beside its SHELL_DEFINE_TYPE: static libraries drop unreferenced files):
//   static const engine::AssetImporterRegistration s_import("Texture2D", std::make_unique<...>());
struct AssetImporterRegistration {
    AssetImporterRegistration(const std::string& type, std::unique_ptr<AssetImporter> importer) {
        AssetImporters::Register(type, std::move(importer));
    }
};

} // namespace engine
