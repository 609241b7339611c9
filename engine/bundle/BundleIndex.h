// The index of an asset bundle: the "bundle.json" entry of the .shell3d ZIP, its parser and writer,
// and the rules that every name inside a bundle follows (safe relative paths, lower-case matching).
// Used by the bundle reader and BundleWriter only; plain data, any thread.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::bundle {

inline constexpr const char* kIndexFile = "bundle.json";
inline constexpr int kFormatVersion = 1;
inline constexpr const char* kBundleExtension = ".shell3d";

// {"format": 1, "name": "ui.shell3d", "assets": [{"name", "type", "file", "settings": {...}}]}
struct IndexEntry {
    std::string name; // what LoadAsset looks for, e.g. "Main.lua.bytes" or "ui/Button.png"
    std::string type; // the importer that builds it, e.g. "TextAsset"
    std::string file; // the ZIP entry holding its bytes
    std::shared_ptr<const nlohmann::json> settings; // an object; null when the asset has none
};

// The entry's import settings (an empty object when it has none).
const nlohmann::json& SettingsOf(const IndexEntry& entry);

struct Index {
    std::string name;
    std::vector<IndexEntry> assets;
};

// Parses and checks the index: format version, a bundle name, unique non-empty asset names and
// types, safe file paths and object settings. On failure returns nullopt and the reason.
std::optional<Index> ParseIndex(std::string_view text, std::string& error);
std::string SerializeIndex(const Index& index);

// A path inside the archive that cannot leave it: relative, '/'-separated, no empty, "." or ".."
// components, no backslashes, drive letters or control characters.
bool IsSafeEntryPath(std::string_view path);

} // namespace engine::bundle
