// The source layout of asset bundles, as `shellpack bundle` reads it:
//
//   SRC_DIR/<bundle>/...            every folder directly under SRC_DIR is one bundle, written as
//                                   "<bundle in lower case>.shell3d"; every file below it, at any
//                                   depth, is one asset named by its path inside the folder
//   <file>.lua                      a script: a "TextAsset" named "<path>.lua.bytes"
//   <file>.txt .json .bytes .csv .xml   a "TextAsset" named "<path>"
//   .png .jpg .jpeg -> "Texture2D", .wav .ogg -> "AudioClip", .prefab -> "Prefab", .mat -> "Material",
//   .sprite -> "Sprite"; any other extension needs a sidecar that names the type
//   <file>.import.json              the file's sidecar: a JSON object whose "type" and "name" (both
//                                   optional) replace the defaults; its other members are the
//                                   asset's import settings
//   <bundle>/deps.json              the bundle's direct dependencies: a JSON array of bundle names
//                                   ("comm" or "comm.shell3d"), in load order
//
// Files and folders whose names start with "." are skipped, as are files directly in SRC_DIR, links
// to folders and anything that is not a regular file; a symbolic link to a file is packed when it
// stays inside SRC_DIR and refused when it leaves it or does not resolve.
// Reads the file system only; any single thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shellpack {

struct AssetSource {
    std::filesystem::path file;
    std::string name;
    std::string type;
    std::string settingsJson; // a JSON object
};

struct BundleSource {
    std::string name; // "ui.shell3d"
    std::filesystem::path folder;
    std::vector<std::string> dependencies; // bundle names as written, normalised to "x.shell3d"
    std::vector<AssetSource> assets;       // ordered by file path
};

// The bundles under source, ordered by name, or nullopt with the reason; `skipped` receives what
// was left out, "path: reason" (paths relative to source), sorted.
std::optional<std::vector<BundleSource>> ReadBundleSources(const std::filesystem::path& source,
                                                           std::string& error,
                                                           std::vector<std::string>* skipped = nullptr);

// "Comm" and "comm.shell3d" both name the bundle file "comm.shell3d".
std::string BundleFileName(std::string_view name);

} // namespace shellpack
