// The manifest of a folder of bundles: every bundle file name of the build ("ui.shell3d") with the
// bundles it depends on, in the order the build recorded. Held in the manifest bundle as the asset
// "AssetBundleManifest" (a JSON entry whose format Parse and Serialize define). Main thread.
#pragma once

#include "engine/core/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundleManifest : public Object {
    SHELL_OBJECT(AssetBundleManifest, Object)
public:
    static constexpr const char* kAssetName = "AssetBundleManifest";

    struct Entry {
        std::string bundle;                    // file name, e.g. "mainapp_comm.shell3d"
        std::vector<std::string> dependencies; // direct ones, in recorded order
    };

    AssetBundleManifest() = default;
    explicit AssetBundleManifest(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    // {"bundles": [{"name": "a.shell3d", "dependencies": ["b.shell3d"]}]}
    static std::optional<std::vector<Entry>> Parse(std::string_view json, std::string& error);
    static std::string Serialize(const std::vector<Entry>& entries);

    // Names are matched case-insensitively (bundle names are lower case). Unknown bundles have none.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct and indirect dependencies, each once: the direct ones in recorded order, then theirs
    // (breadth first). The bundle itself never appears, even when the recorded graph has a cycle.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

private:
    const Entry* FindEntry(std::string_view bundle) const;

    std::vector<Entry> m_entries;
};

} // namespace engine
