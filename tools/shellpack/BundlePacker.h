// `shellpack bundle`: packs every bundle of a source tree (layout in BundleSources.h) into
// OUT_DIR/<bundle>.shell3d, named "<manifest>/<bundle>.shell3d" (no folder for "StreamingAssets"), and
// writes the folder's manifest bundle OUT_DIR/<manifest> (no extension, as loaders look for it) holding
// the "AssetBundleManifest" asset. Files are written atomically; one progress line per bundle. Any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shellpack {

struct BundlePackOptions {
    std::filesystem::path source;
    std::filesystem::path output;
    // The manifest bundle's file name; empty means the output folder's own name (so the manifest
    // of out/mainapp is out/mainapp/mainapp).
    std::string manifestName;
};

struct BundlePackResult {
    std::vector<std::string> bundles; // file names written, in manifest order
    std::filesystem::path manifest;
    std::vector<std::string> skipped; // what the source tree holds that was left out, "path: reason"
};

using ProgressFn = std::function<void(const std::string& line)>;

// Nothing is written unless the whole tree reads, every asset passes its checks (AssetCheck.h) and
// the dependencies check out (every dependency is a bundle of the tree, no bundle depends on itself,
// directly or not).
std::optional<BundlePackResult> PackBundles(const BundlePackOptions& options, const ProgressFn& progress,
                                            std::string& error);

} // namespace shellpack
