// `shellpack app`: an app's packages NAMElua.zip, NAME.zip, NAMEraw.zip (paths under the data folder,
// directory entries included), their meta files "md5|size" and the file list NAME.txt ("relpath|md5",
// LF). `shellpack cdn`: one version's server tree platform/channel/[store-]version/ with every listed
// file. Files are written atomically, progress one line per step; any single thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shellpack {

struct AppPackOptions {
    std::string name; // the app ("mainapp" or a sub-app)
    // Source folders whose trees become the packages; an empty path leaves that package out. Paths
    // inside each folder are the paths under the data folder.
    std::filesystem::path lua, bundles, raw;
    std::filesystem::path output;
};

struct AppPackResult {
    std::vector<std::string> packages; // file names written
    size_t files = 0;                  // lines of the file list
};

// OUT holds the packages, their meta files, the file list and files/ (every listed file, loose).
std::optional<AppPackResult> PackApp(const AppPackOptions& options,
                                     const std::function<void(const std::string&)>& progress,
                                     std::string& error);

struct CdnLayoutOptions {
    std::filesystem::path app; // an output folder of PackApp
    std::string name;
    std::filesystem::path cdnRoot;
    std::string platform = "android"; // "android" or "ios"
    std::string channel = "test";     // "test" or "production"
    std::string store;                // the store prefix (main app on Android; "" or "gp" for none)
    int version = 1;
};

// The version's folder under cdnRoot, written.
std::optional<std::filesystem::path> LayoutCdn(const CdnLayoutOptions& options,
                                               const std::function<void(const std::string&)>& progress,
                                               std::string& error);

} // namespace shellpack
