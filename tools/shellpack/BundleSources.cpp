// Reading the bundle source layout: folder walk, default asset types by extension, sidecars and
// deps.json.
#include "tools/shellpack/BundleSources.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/bundle/BundleIndex.h"
#include "engine/io/AtomicFile.h"

namespace shellpack {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSidecarSuffix = ".import.json";
constexpr std::string_view kDepsFile = "deps.json";

std::string DefaultType(const std::string& extension) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".lua", "TextAsset"},  {".txt", "TextAsset"}, {".json", "TextAsset"}, {".bytes", "TextAsset"},
        {".csv", "TextAsset"},  {".xml", "TextAsset"}, {".png", "Texture2D"},  {".jpg", "Texture2D"},
        {".jpeg", "Texture2D"}, {".wav", "AudioClip"}, {".ogg", "AudioClip"},  {".prefab", "Prefab"},
        {".mat", "Material"},   {".sprite", "Sprite"},
    };
    auto it = types.find(engine::bundle::AsciiLower(extension));
    return it == types.end() ? std::string() : it->second;
}

bool IsHidden(const fs::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const fs::path& part) { return part.string().starts_with("."); });
}

std::optional<nlohmann::json> ReadJson(const fs::path& file, std::string& error) {
    std::string readError;
    auto text = engine::AtomicFile::ReadText(file, &readError);
    if (!text) {
        error = readError;
        return std::nullopt;
    }
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        error = "'" + file.string() + "' is not valid JSON";
        return std::nullopt;
    }
    return value;
}

// Fills name, type and settings of an asset from its defaults and its sidecar (if any).
bool DescribeAsset(AssetSource& asset, const std::string& relative, std::string& error) {
    asset.name = relative;
    if (engine::bundle::AsciiLower(asset.file.extension().string()) == ".lua")
        asset.name += ".bytes";
    asset.type = DefaultType(asset.file.extension().string());
    nlohmann::json settings = nlohmann::json::object();
    fs::path sidecar = asset.file.string() + std::string(kSidecarSuffix);
    if (fs::exists(sidecar)) {
        auto value = ReadJson(sidecar, error);
        if (!value)
            return false;
        if (!value->is_object()) {
            error = "'" + sidecar.string() + "' is not a JSON object";
            return false;
        }
        for (auto [key, target] : {std::pair{"type", &asset.type}, {"name", &asset.name}}) {
            auto it = value->find(key);
            if (it == value->end())
                continue;
            if (!it->is_string()) {
                error = "\"" + std::string(key) + "\" in '" + sidecar.string() + "' is not a string";
                return false;
            }
            *target = it->get<std::string>();
            value->erase(it);
        }
        settings = std::move(*value);
    }
    if (asset.type.empty()) {
        error = "'" + asset.file.string() + "' has no asset type: add {\"type\": \"...\"} in its " +
                std::string(kSidecarSuffix) + " sidecar";
        return false;
    }
    asset.settingsJson = settings.dump();
    return true;
}

bool ReadDependencies(BundleSource& bundle, std::string& error) {
    fs::path file = bundle.folder / kDepsFile;
    if (!fs::exists(file))
        return true;
    auto value = ReadJson(file, error);
    if (!value)
        return false;
    bool valid = value->is_array() && std::all_of(value->begin(), value->end(), [](auto& d) {
                     return d.is_string() && !d.template get_ref<const std::string&>().empty();
                 });
    if (!valid) {
        error = "'" + file.string() + "' is not a JSON array of bundle names";
        return false;
    }
    for (const nlohmann::json& dependency : *value)
        bundle.dependencies.push_back(BundleFileName(dependency.get<std::string>()));
    return true;
}

std::optional<BundleSource> ReadBundle(const fs::path& folder, std::string& error) {
    BundleSource bundle{BundleFileName(folder.filename().string()), folder, {}, {}};
    if (!ReadDependencies(bundle, error))
        return std::nullopt;
    std::vector<std::pair<std::string, fs::path>> files; // (relative path, file)
    std::set<std::string> sidecars;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path relative = it->path().lexically_relative(folder);
        if (IsHidden(relative)) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        std::string path = relative.generic_string();
        if (path == kDepsFile)
            continue;
        if (path.ends_with(kSidecarSuffix))
            sidecars.insert(path.substr(0, path.size() - kSidecarSuffix.size()));
        else
            files.emplace_back(path, it->path());
    }
    if (ec) {
        error = "cannot list '" + folder.string() + "': " + ec.message();
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    for (auto& [relative, file] : files) {
        sidecars.erase(relative);
        AssetSource asset{file, {}, {}, {}};
        if (!DescribeAsset(asset, relative, error))
            return std::nullopt;
        bundle.assets.push_back(std::move(asset));
    }
    if (!sidecars.empty()) {
        error = "'" + (folder / (*sidecars.begin() + std::string(kSidecarSuffix))).string() +
                "' is the sidecar of a file that does not exist";
        return std::nullopt;
    }
    return bundle;
}

} // namespace

std::string BundleFileName(std::string_view name) {
    std::string lower = engine::bundle::AsciiLower(name);
    if (!lower.ends_with(engine::bundle::kBundleExtension))
        lower += engine::bundle::kBundleExtension;
    return lower;
}

std::optional<std::vector<BundleSource>> ReadBundleSources(const fs::path& source, std::string& error) {
    if (!fs::is_directory(source)) {
        error = "'" + source.string() + "' is not a folder";
        return std::nullopt;
    }
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory() && !it->path().filename().string().starts_with("."))
            folders.push_back(it->path());
    if (ec) {
        error = "cannot list '" + source.string() + "': " + ec.message();
        return std::nullopt;
    }
    std::vector<BundleSource> bundles;
    for (const fs::path& folder : folders) {
        auto bundle = ReadBundle(folder, error);
        if (!bundle)
            return std::nullopt;
        bundles.push_back(std::move(*bundle));
    }
    std::sort(bundles.begin(), bundles.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (size_t i = 1; i < bundles.size(); ++i)
        if (bundles[i].name == bundles[i - 1].name) {
            error = "the folders '" + bundles[i - 1].folder.string() + "' and '" +
                    bundles[i].folder.string() + "' both make the bundle '" + bundles[i].name + "'";
            return std::nullopt;
        }
    return bundles;
}

} // namespace shellpack
