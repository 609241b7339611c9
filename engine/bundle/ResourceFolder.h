// The index of an app package's built-in resources: every file under <package>/Resources (names
// starting with "." and import sidecars aside) is one resource, named by its path inside the folder
// without its last extension ("ui/bg" for ui/bg.png, "Comm/Main.lua" for Comm/Main.lua.bytes) and
// typed and configured like a bundle source file (AssetSource.h: default type by extension, optional
// "<file>.import.json" sidecar). Plain data built once; any single thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ResourceEntry {
    std::string name;
    std::string type;
    std::filesystem::path file;
    std::string settingsJson;
};

class ResourceFolder {
public:
    ResourceFolder() = default;

    // Reads the folder; a missing folder holds no resources. A file that cannot be described (no
    // type, a broken sidecar) is logged as a warning and left out. Entries are ordered by file path.
    static ResourceFolder Scan(const std::filesystem::path& folder);

    const std::vector<ResourceEntry>& Entries() const { return m_entries; }

    // The entries a path names, best match first: the name exactly, then the name ignoring ASCII
    // case, then the file's path inside the folder (with its extension) ignoring case.
    std::vector<size_t> Find(std::string_view path) const;
    // The entries named path or lying below the folder path, at any depth ("" is every entry).
    std::vector<size_t> FindAll(std::string_view path) const;

private:
    std::vector<ResourceEntry> m_entries;
    std::vector<std::string> m_lowerNames, m_lowerPaths;
};

} // namespace engine
