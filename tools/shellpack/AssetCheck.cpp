// Per-type checks of assets: settings each engine type reads, JSON parsing, image and model decoding.
#include "tools/shellpack/AssetCheck.h"

#include "engine/bundle/MeshImport.h"
#include "engine/bundle/TextureImport.h"
#include "engine/io/JsonText.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace shellpack {
namespace {

// Checks one asset before it is packed, by running the engine's own parsers and decoders on it.
// CheckAsset parses the import settings, finds the asset's type in the EngineTypes table and then
// calls CheckSettings for the names of the settings and CheckContent for their values and the
// file's bytes. The first problem ends the check with a message that quotes the file. Decoded
// results are thrown away, since only success matters here.
struct TypeRules {
    std::string_view type;
    std::vector<std::string_view> settings; // the settings the type's importer reads
    bool json = false;                      // the file is a JSON document
};

// Built on the first call and shared after that. A setting that an importer starts to read must be
// added here too, or CheckSettings will refuse it.
const std::vector<TypeRules>& EngineTypes() {
    static const std::vector<TypeRules> types = {
        {"Texture2D", {"filterMode", "wrapMode", "readable", "format", "mipmaps"}},
        {"AudioClip", {"preloadAudioData"}},
        {"TextAsset", {}},
        {"Prefab", {}, true},
        {"Material", {}, true},
        {"Sprite", {}, true},
        {"Mesh", {}},
    };
    return types;
}

std::string Quoted(const AssetSource& asset) {
    return "'" + asset.file.string() + "'";
}

bool CheckSettings(const AssetSource& asset, const TypeRules& rules, const nlohmann::json& settings,
                   std::string& error) {
    // An object without members passes for each type, since there is no name to refuse.
    for (const auto& [key, value] : settings.items())
        if (std::find(rules.settings.begin(), rules.settings.end(), key) == rules.settings.end()) {
            // The list of names is built only for the message: an AudioClip with "mipmaps" is told
            // that it reads preloadAudioData, a Sprite that it reads none.
            std::string known;
            for (std::string_view name : rules.settings)
                known += std::string(known.empty() ? "" : ", ") + std::string(name);
            error = Quoted(asset) + ": the import setting \"" + key + "\" does not apply to a " + asset.type +
                    (known.empty() ? " (it reads none)" : " (it reads " + known + ")");
            return false;
        }
    return true;
}

bool CheckContent(const AssetSource& asset, const TypeRules& rules, const nlohmann::json& settings,
                  std::span<const uint8_t> bytes, std::string& error) {
    // A view of the caller's bytes without a copy, valid only as long as they are.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A TextAsset may hold any text, so only the extension .json makes it a document to parse. The
    // comparison is case-sensitive, so "a.JSON" is not parsed.
    const bool jsonText = rules.type == "TextAsset" && asset.file.extension() == ".json";
    if (rules.json || jsonText) {
        std::string reason;
        if (engine::ParseJson(text, reason).is_discarded()) {
            error = Quoted(asset) + " is not valid JSON: " + reason;
            return false;
        }
    }
    if (rules.type == "Texture2D") {
        engine::TextureImportSettings parsed;
        std::string reason;
        // CheckSettings has already refused unknown names, so this step is about the values. It
        // must precede the decoding, which takes the parsed settings.
        if (!engine::ParseTextureImportSettings(settings, parsed, reason)) {
            error = Quoted(asset) + ": its import settings do not apply: " + reason;
            return false;
        }
        if (!engine::DecodeTexture(bytes, parsed, reason)) {
            error = Quoted(asset) + " is not an image that decodes: " + reason;
            return false;
        }
    }
    if (rules.type == "Mesh") {
        std::string reason;
        if (!engine::DecodeObjMesh(bytes, reason)) {
            error = Quoted(asset) + " is not a model that imports: " + reason;
            return false;
        }
    }
    return true;
}

} // namespace

bool CheckAsset(const AssetSource& asset, std::span<const uint8_t> bytes, std::string& error) {
    std::string reason;
    const nlohmann::json settings =
        engine::ParseJson(asset.settingsJson.empty() ? "{}" : asset.settingsJson, reason);
    // Valid JSON of another kind, such as [] or 3, is refused as well, since the check of the
    // names needs members with keys.
    if (settings.is_discarded() || !settings.is_object()) {
        error = Quoted(asset) + ": its import settings are not a JSON object";
        return false;
    }
    for (const TypeRules& rules : EngineTypes())
        if (rules.type == asset.type)
            return CheckSettings(asset, rules, settings, error) &&
                   CheckContent(asset, rules, settings, bytes, error);
    // A type that is not in the table passes with any settings object, and its bytes are not
    // looked at.
    return true;
}

} // namespace shellpack
