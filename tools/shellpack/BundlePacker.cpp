// Packing: read sources, check the dependency graph, write the bundles, then the manifest.
#include "tools/shellpack/BundlePacker.h"

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Text.h"
#include "tools/shellpack/AssetCheck.h"
#include "tools/shellpack/BundleSources.h"

#include <algorithm>
#include <map>

namespace shellpack {
namespace {

namespace fs = std::filesystem;

// Every dependency is a bundle of the build and the graph has no cycle.
bool CheckDependencies(const std::vector<BundleSource>& bundles, std::string& error) {
    // Maps names to the bundles themselves, so the walk below can go from a dependency's name to
    // its own dependencies. Names are unique by then: ReadBundleSources refuses two folders that
    // make the same one.
    std::map<std::string, const BundleSource*> byName;
    for (const BundleSource& bundle : bundles)
        byName[bundle.name] = &bundle;
    // Missing names are ruled out for the whole build first, because visit looks them up with
    // byName[dependency], which would insert a null pointer for an unknown name and then
    // dereference it.
    for (const BundleSource& bundle : bundles)
        for (const std::string& dependency : bundle.dependencies)
            if (!byName.count(dependency)) {
                error = "the bundle '" + bundle.name + "' depends on '" + dependency +
                        "', which is not in the source tree";
                return false;
            }
    // A depth-first walk: Visiting marks a bundle whose dependencies are still being walked, Done
    // one from which no cycle can be reached, so a bundle that many others depend on is walked
    // once.
    enum class Mark { None, Visiting, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::function<bool(const BundleSource&)> visit = [&](const BundleSource& bundle) {
        Mark& mark = marks[bundle.name];
        if (mark == Mark::Done)
            return true;
        path.push_back(bundle.name);
        // Meeting a Visiting bundle means the walk came back to one of its own ancestors. The name
        // has just been pushed a second time, so path from its first occurrence is the cycle: for
        // a -> b -> c -> b, path is a, b, c, b and the message ends in "b -> c -> b".
        if (mark == Mark::Visiting) {
            auto first = std::find(path.begin(), path.end(), bundle.name);
            error = "the bundle dependencies form a cycle:";
            for (auto it = first; it != path.end(); ++it)
                error += (it == first ? " " : " -> ") + *it;
            return false;
        }
        mark = Mark::Visiting;
        for (const std::string& dependency : bundle.dependencies)
            if (!visit(*byName[dependency]))
                return false;
        marks[bundle.name] = Mark::Done;
        // path holds just the chain down to the current bundle. A finished bundle has to leave it,
        // or a later cycle message would name bundles that are not in the cycle.
        path.pop_back();
        return true;
    };
    return std::all_of(bundles.begin(), bundles.end(), visit);
}

// The name a bundle carries: its path from the root of the bundle build, the build's folder (named
// like its manifest) included, so that equal file names in two folders name two bundles. The
// manifest "StreamingAssets" stands for the root itself, whose bundles have no folder.
std::string BundlePath(const std::string& manifestName, const std::string& fileName) {
    if (engine::text::Lower(manifestName) == "streamingassets")
        return fileName;
    return manifestName + "/" + fileName;
}

// The bundle's archive, every asset checked; nullopt with the reason.
std::optional<std::vector<uint8_t>> BuildBundle(const BundleSource& bundle, const std::string& manifestName,
                                                std::string& error) {
    engine::BundleWriter writer(BundlePath(manifestName, bundle.name));
    for (const AssetSource& asset : bundle.assets) {
        std::string readError;
        auto bytes = engine::AtomicFile::ReadBytes(asset.file, &readError);
        if (!bytes) {
            error = readError;
            return std::nullopt;
        }
        if (!CheckAsset(asset, *bytes, error))
            return std::nullopt;
        // The writer's reason gets the file's path added here; CheckAsset above already names the
        // file itself.
        if (!writer.Add(asset.name, asset.type, *bytes, asset.settingsJson, error)) {
            error = "'" + asset.file.string() + "': " + error;
            return std::nullopt;
        }
    }
    auto archive = writer.Build(error);
    if (!archive)
        error = "cannot build the bundle '" + bundle.name + "': " + error;
    return archive;
}

// An explicit name is returned as given and judged by the caller. Otherwise the name is the last
// part of the output path, so out/lua gives "lua".
std::string ManifestName(const BundlePackOptions& options) {
    if (!options.manifestName.empty())
        return options.manifestName;
    fs::path output = options.output.lexically_normal();
    // A trailing slash leaves an empty last part: out/lua/ has to step up to out/lua before the
    // name can be read.
    if (output.filename().empty())
        output = output.parent_path();
    if (output.filename().empty() || output.filename() == "." || output.filename() == "..")
        output = fs::absolute(output).lexically_normal();
    return output.filename().string();
}

} // namespace

// Goes from reading to checking to building, and only then to writing. All archives are held in
// memory at once between the last two steps, so memory use grows with the size of the whole build.
std::optional<BundlePackResult> PackBundles(const BundlePackOptions& options, const ProgressFn& progress,
                                            std::string& error) {
    std::string manifestName = ManifestName(options);
    if (manifestName.empty() || !engine::bundle::IsSafeEntryPath(manifestName) ||
        manifestName.find('/') != std::string::npos) {
        error = "the manifest name '" + manifestName + "' is not a file name";
        return std::nullopt;
    }
    BundlePackResult result;
    auto bundles = ReadBundleSources(options.source, error, &result.skipped);
    if (!bundles)
        return std::nullopt;
    if (bundles->empty()) {
        error = "'" + options.source.string() + "' holds no bundle folders";
        return std::nullopt;
    }
    // Bundle names are lower case, so the manifest name is lowered for the comparison:
    // "UI.shell3d" is refused beside "ui.shell3d", which would be the same file where file names
    // ignore case.
    for (const BundleSource& bundle : *bundles)
        if (bundle.name == engine::text::Lower(manifestName)) {
            error = "the manifest name '" + manifestName + "' is also a bundle's file name";
            return std::nullopt;
        }
    if (!CheckDependencies(*bundles, error))
        return std::nullopt;

    // Every bundle is built and checked before the first file is written.
    std::vector<std::vector<uint8_t>> archives;
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (const BundleSource& bundle : *bundles) {
        auto archive = BuildBundle(bundle, manifestName, error);
        if (!archive)
            return std::nullopt;
        // The write loop relies on archives[i] belonging to (*bundles)[i], so this list must grow
        // once per bundle and in the same order.
        archives.push_back(std::move(*archive));
        entries.push_back({bundle.name, bundle.dependencies});
    }
    // Only the last part is lowered: the manifest "Lua" is named "Lua/lua" in its archive, while
    // its file keeps the spelling "Lua".
    engine::BundleWriter manifest(BundlePath(manifestName, engine::text::Lower(manifestName)));
    auto manifestArchive =
        manifest.Add(engine::AssetBundleManifest::kAssetName, engine::AssetBundleManifest::kAssetName,
                     engine::AssetBundleManifest::Serialize(entries), "", error)
            ? manifest.Build(error)
            : std::nullopt;
    result.manifest = options.output / manifestName;
    if (!manifestArchive) {
        error = "cannot build the manifest '" + result.manifest.string() + "': " + error;
        return std::nullopt;
    }

    for (size_t i = 0; i < bundles->size(); ++i) {
        const BundleSource& bundle = (*bundles)[i];
        std::string writeError;
        if (!engine::AtomicFile::Write(options.output / bundle.name, archives[i], &writeError)) {
            error = "cannot write the bundle '" + bundle.name + "': " + writeError;
            return std::nullopt;
        }
        if (progress)
            progress("[" + std::to_string(i + 1) + "/" + std::to_string(bundles->size()) + "] " +
                     bundle.name + ": " + std::to_string(bundle.assets.size()) + " assets");
        result.bundles.push_back(bundle.name);
    }
    // The manifest waits until every bundle is written, so a failed bundle write returns before a
    // new manifest can list a file that is not there. Bundles written before a failure stay in
    // place.
    std::string writeError;
    if (!engine::AtomicFile::Write(result.manifest, *manifestArchive, &writeError)) {
        error = "cannot write the manifest '" + result.manifest.string() + "': " + writeError;
        return std::nullopt;
    }
    if (progress)
        progress("manifest " + manifestName + ": " + std::to_string(entries.size()) + " bundles");
    return result;
}

} // namespace shellpack
