// Default asset types and sidecar reading.
#include "engine/bundle/AssetSource.h"

#include "engine/bundle/BundleIndex.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonText.h"
#include "engine/io/Text.h"

#include <map>
#include <nlohmann/json.hpp>

namespace engine {

// Works out the name, type and settings text of the asset made from one file. The extension picks
// a default type from a fixed table, then an optional JSON file beside the source may replace type
// and name and supply the settings. DescribeAssetSource does this in one pass and fills its output
// as it goes, so the output may hold partial values when it returns false.
std::string DefaultAssetType(std::string_view extension) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".lua", "TextAsset"},  {".txt", "TextAsset"}, {".json", "TextAsset"}, {".bytes", "TextAsset"},
        {".csv", "TextAsset"},  {".xml", "TextAsset"}, {".png", "Texture2D"},  {".jpg", "Texture2D"},
        {".jpeg", "Texture2D"}, {".wav", "AudioClip"}, {".ogg", "AudioClip"},  {".prefab", "Prefab"},
        {".mat", "Material"},   {".sprite", "Sprite"}, {".obj", "Mesh"},
    };
    auto it = types.find(text::Lower(extension));
    return it == types.end() ? std::string() : it->second;
}

bool IsImportSidecar(const std::filesystem::path& file) {
    return file.filename().string().ends_with(kImportSidecarSuffix);
}

bool DescribeAssetSource(const std::filesystem::path& file, std::string defaultName,
                         AssetSourceDescription& out, std::string& error) {
    out.name = std::move(defaultName);
    out.type = DefaultAssetType(file.extension().string());
    nlohmann::json settings = nlohmann::json::object();
    // The suffix follows the whole file name, extension included: "ui/Button.png" pairs with
    // "ui/Button.png.import.json".
    std::filesystem::path sidecar = file.string() + std::string(kImportSidecarSuffix);
    std::error_code ec;
    if (std::filesystem::exists(sidecar, ec)) {
        std::string readError;
        auto text = AtomicFile::ReadText(sidecar, &readError);
        if (!text) {
            error = readError;
            return false;
        }
        std::string parseError;
        settings = ParseJson(*text, parseError);
        if (settings.is_discarded() || !settings.is_object()) {
            error =
                "'" + sidecar.string() +
                (settings.is_discarded() ? "' is not valid JSON: " + parseError : "' is not a JSON object");
            return false;
        }
        for (auto [key, target] : {std::pair{"type", &out.type}, {"name", &out.name}}) {
            auto it = settings.find(key);
            if (it == settings.end())
                continue;
            if (!it->is_string()) {
                error = "\"" + std::string(key) + "\" in '" + sidecar.string() + "' is not a string";
                return false;
            }
            *target = it->get<std::string>();
            // Removing the two keys leaves just the import settings for the dump below: {"type":
            // "Sprite", "size": 2} becomes {"size": 2}. The string is copied out first, since
            // erase destroys it.
            settings.erase(it);
        }
    }
    // Tested after the sidecar, so a file with an unlisted extension passes when its sidecar names
    // a type. An empty "type" string in the sidecar ends here too.
    if (out.type.empty()) {
        error = "'" + file.string() + "' has no asset type: add {\"type\": \"...\"} in its " +
                std::string(kImportSidecarSuffix) + " sidecar";
        return false;
    }
    out.settingsJson = settings.dump();
    return true;
}

} // namespace engine
