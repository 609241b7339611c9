// Reading the bundle source layout: folder walk, asset descriptions (engine/bundle/AssetSource.h)
// and deps.json.
#include "tools/shellpack/BundleSources.h"

#include "engine/bundle/AssetSource.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonText.h"
#include "engine/io/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace shellpack {
namespace {

namespace fs = std::filesystem;

// Turns a source tree into a name-ordered list of bundles, each with its dependencies and
// described assets. ReadBundleSources collects the folders and hands each to ReadBundle, which
// reads the dependencies, walks the files and describes them in path order. IsPackable tells apart
// packing, skipping and refusing through its result and two strings. The first refusal ends the
// whole read, while skips gather in one list shared by all bundles. Callers must pass an empty
// error string, because the walk takes a non-empty one for a refusal.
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
    std::string reason;
    nlohmann::json value = engine::ParseJson(*text, reason);
    if (value.is_discarded()) {
        error = "'" + file.string() + "' is not valid JSON: " + reason;
        return std::nullopt;
    }
    return value;
}

// Fills name, type and settings of an asset from its defaults and its sidecar (if any).
bool DescribeAsset(AssetSource& asset, const std::string& relative, std::string& error) {
    std::string name = relative;
    // The extension is compared in lower case but the name keeps its spelling: "ui/Main.LUA"
    // becomes "ui/Main.LUA.bytes".
    if (engine::text::Lower(asset.file.extension().string()) == ".lua")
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
    std::error_code ec;
    if (!fs::exists(file, ec))
        return true;
    auto value = ReadJson(file, error);
    if (!value)
        return false;
    // An empty array passes, as all_of holds for no elements. An empty string does not:
    // BundleFileName would turn it into the bare extension.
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

// Compares whole path parts, not characters: with the root /a/src, /a/src/x is inside and
// /a/src2/x is not, because "src" and "src2" differ. Both paths must be canonical, or a ".." part
// or a link could make an outside file look inside.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    return std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end()).first == root.end();
}

// Whether an entry of a bundle folder is packed: true for a regular file (a link to one inside the
// source tree included); false with a reason in `skip` for what is left out, or in `error` for a link
// that leaves the tree or does not resolve.
bool IsPackable(const fs::directory_entry& entry, const fs::path& root, std::string& skip,
                std::string& error) {
    std::error_code ec;
    if (entry.is_symlink(ec)) {
        const fs::path target = fs::canonical(entry.path(), ec);
        if (ec) {
            error =
                "'" + entry.path().string() + "' is a symbolic link that does not resolve: " + ec.message();
            return false;
        }
        if (!IsInside(root, target)) {
            error = "'" + entry.path().string() + "' is a symbolic link leaving the source tree (to '" +
                    target.string() + "')";
            return false;
        }
        // Tested on the resolved target before the plain file test below, where a linked folder
        // would count as a folder and be left out without a reason.
        if (fs::is_directory(target, ec)) {
            skip = "a linked folder is not followed";
            return false;
        }
    }
    if (!entry.is_regular_file(ec)) {
        // A real folder gets no reason: it is no asset itself, and the walk goes on to its files.
        if (!entry.is_directory(ec))
            skip = "not a regular file";
        return false;
    }
    return true;
}

std::optional<BundleSource> ReadBundle(const fs::path& folder, const fs::path& root,
                                       std::vector<std::string>& skipped, std::string& error) {
    BundleSource bundle{BundleFileName(folder.filename().string()), folder, {}, {}};
    if (!ReadDependencies(bundle, error))
        return std::nullopt;
    std::vector<std::pair<std::string, fs::path>> files; // (relative path, file)
    std::set<std::string> sidecars;
    std::error_code ec;
    // ec belongs to the listing alone: an error ends the loop and is reported after it. The checks
    // on single entries use their own error codes, so that one entry cannot stop the walk.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path relative = it->path().lexically_relative(folder);
        if (IsHidden(relative)) {
            skipped.push_back((folder.filename() / relative).generic_string() + ": hidden");
            std::error_code kindError;
            // Stopping the descent lists a hidden folder once instead of once for each entry below
            // it. Links need no such step, since the walk does not enter linked folders.
            if (it->is_directory(kindError) && !it->is_symlink(kindError))
                it.disable_recursion_pending();
            continue;
        }
        std::string skip;
        if (!IsPackable(*it, root, skip, error)) {
            if (!error.empty())
                return std::nullopt;
            if (!skip.empty())
                skipped.push_back((folder.filename() / relative).generic_string() + ": " + skip);
            continue;
        }
        std::string path = relative.generic_string();
        // Only the deps.json at the top of the bundle is meant; "sub/deps.json" has another
        // relative path and is packed as an asset.
        if (path == kDepsFile)
            continue;
        // Sidecars are kept under the name of the file they describe, "icon.png.import.json" as
        // "icon.png", to be matched once all files are known.
        if (engine::IsImportSidecar(it->path()))
            sidecars.insert(path.substr(0, path.size() - engine::kImportSidecarSuffix.size()));
        else
            files.emplace_back(path, it->path());
    }
    if (ec) {
        error = "cannot list '" + folder.string() + "': " + ec.message();
        return std::nullopt;
    }
    // Directory order is unspecified; sorting by relative path gives the same tree the same asset
    // order on every run.
    std::sort(files.begin(), files.end());
    for (auto& [relative, file] : files) {
        sidecars.erase(relative);
        AssetSource asset{file, {}, {}, {}};
        if (!DescribeAsset(asset, relative, error))
            return std::nullopt;
        bundle.assets.push_back(std::move(asset));
    }
    // Each described file took its own sidecar out of the set, so a name still left has no asset
    // to belong to. The first in name order is reported.
    if (!sidecars.empty()) {
        error = "'" + (folder / (*sidecars.begin() + std::string(engine::kImportSidecarSuffix))).string() +
                "' is the sidecar of a file that does not exist";
        return std::nullopt;
    }
    return bundle;
}

} // namespace

// Lowering comes first so that "UI.SHELL3D" matches the extension and does not get it twice. A
// name that is already normalised comes back unchanged.
std::string BundleFileName(std::string_view name) {
    std::string lower = engine::text::Lower(name);
    if (!lower.ends_with(engine::bundle::kBundleExtension))
        lower += engine::bundle::kBundleExtension;
    return lower;
}

std::optional<std::vector<BundleSource>> ReadBundleSources(const fs::path& source, std::string& error,
                                                           std::vector<std::string>* skipped) {
    std::error_code ec;
    // The root is resolved because IsInside compares it with resolved link targets; a source
    // folder given through a link would otherwise seem to hold none of them.
    const fs::path root = fs::canonical(source, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "'" + source.string() + "' is not a folder" + (ec ? ": " + ec.message() : "");
        return std::nullopt;
    }
    std::vector<std::string> ignored;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // The link test has to come before is_directory, which follows links and would take a
        // linked folder for a real one.
        if (name.starts_with("."))
            ignored.push_back(name + ": hidden");
        else if (it->is_symlink(kindError))
            ignored.push_back(name + ": a linked folder or file is not followed");
        else if (it->is_directory(kindError))
            folders.push_back(it->path());
        else
            ignored.push_back(name + ": files directly in the source folder are not packed");
    }
    if (ec) {
        error = "cannot list '" + source.string() + "': " + ec.message();
        return std::nullopt;
    }
    std::vector<BundleSource> bundles;
    for (const fs::path& folder : folders) {
        auto bundle = ReadBundle(folder, root, ignored, error);
        if (!bundle)
            return std::nullopt;
        bundles.push_back(std::move(*bundle));
    }
    std::sort(bundles.begin(), bundles.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::sort(ignored.begin(), ignored.end());
    if (skipped)
        *skipped = std::move(ignored);
    // After the sort equal names are neighbours, so comparing each with the one before finds them.
    // Folders "UI" and "ui" clash, as do "ui" and "ui.shell3d".
    for (size_t i = 1; i < bundles.size(); ++i)
        if (bundles[i].name == bundles[i - 1].name) {
            error = "the folders '" + bundles[i - 1].folder.string() + "' and '" +
                    bundles[i].folder.string() + "' both make the bundle '" + bundles[i].name + "'";
            return std::nullopt;
        }
    return bundles;
}

} // namespace shellpack
