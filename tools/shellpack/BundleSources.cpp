// Reading the bundle source layout: folder walk, asset descriptions (engine/bundle/AssetSource.h)
// and deps.json.
#include "tools/shellpack/BundleSources.h"

#include "engine/bundle/AssetSource.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/io/AtomicFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace shellpack {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDepsFile = "deps.json";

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
    std::string name = relative;
    if (engine::bundle::AsciiLower(asset.file.extension().string()) == ".lua")
        name += ".bytes";
    engine::AssetSourceDescription description;
    if (!engine::DescribeAssetSource(asset.file, std::move(name), description, error))
        return false;
    asset.name = std::move(description.name);
    asset.type = std::move(description.type);
    asset.settingsJson = std::move(description.settingsJson);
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
        if (engine::IsImportSidecar(it->path()))
            sidecars.insert(path.substr(0, path.size() - engine::kImportSidecarSuffix.size()));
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
        error = "'" + (folder / (*sidecars.begin() + std::string(engine::kImportSidecarSuffix))).string() +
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
