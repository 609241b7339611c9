// Scanning and name lookup of the built-in resources folder.
#include "engine/bundle/ResourceFolder.h"

#include "engine/bundle/AssetSource.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/io/Text.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

namespace fs = std::filesystem;

// Builds the index in two passes, then answers lookups from it. Scan first collects the files and
// sorts them, then describes each one and stores its entry with a lowercased name and path at the
// same position in three parallel vectors. Find and FindAll return positions in that order, which
// index Entries().
ResourceFolder ResourceFolder::Scan(const fs::path& folder) {
    ResourceFolder index;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return index;
    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(".")) {
            // Skipping the entry alone would still descend into a dot-named folder.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && !IsImportSidecar(it->path()))
            files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
    }
    // Files found before the error are still indexed.
    if (ec)
        Log::Warning("Resources: cannot list '" + folder.string() + "': " + ec.message() + ".");
    std::sort(files.begin(), files.end());
    for (auto& [relative, file] : files) {
        std::string name = relative;
        // The dot must come after the first character of the last path part: "v1.2/readme" keeps
        // its dot.
        if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind('/') + 1)
            name.erase(dot);
        AssetSourceDescription description;
        std::string error;
        if (!DescribeAssetSource(file, name, description, error)) {
            Log::Warning("Resources: '" + relative + "' is left out: " + error + ".");
            continue;
        }
        index.m_entries.push_back({description.name, description.type, file, description.settingsJson});
        index.m_lowerNames.push_back(text::Lower(description.name));
        index.m_lowerPaths.push_back(text::Lower(relative));
    }
    return index;
}

std::vector<size_t> ResourceFolder::Find(std::string_view path) const {
    std::string lower = text::Lower(path);
    std::vector<size_t> found;
    // An exact match also passes the looser tests, so positions already found are not added again.
    auto add = [&](auto matches) {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (matches(i) && std::find(found.begin(), found.end(), i) == found.end())
                found.push_back(i);
    };
    add([&](size_t i) { return m_entries[i].name == path; });
    add([&](size_t i) { return m_lowerNames[i] == lower; });
    add([&](size_t i) { return m_lowerPaths[i] == lower; });
    return found;
}

std::vector<size_t> ResourceFolder::FindAll(std::string_view path) const {
    std::string lower = text::Lower(path);
    while (!lower.empty() && lower.back() == '/')
        lower.pop_back();
    std::vector<size_t> found;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& name = m_lowerNames[i];
        // The slash test keeps "ui" from matching "uikit/x". The equality test comes first, so the
        // character read here exists.
        if (lower.empty() || name == lower || (name.starts_with(lower) && name[lower.size()] == '/'))
            found.push_back(i);
    }
    return found;
}

} // namespace engine
