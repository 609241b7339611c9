// The manifest's JSON format and its dependency walks.
#include "engine/bundle/AssetBundleManifest.h"

#include "engine/bundle/BundleIndex.h"
#include "engine/io/JsonText.h"
#include "engine/io/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

// Converts the manifest between JSON text and a list of entries, and answers dependency queries
// over that list. Parse is all or nothing: one malformed entry rejects the document with a reason
// in error. Queries find entries through FindEntry, which folds case, yet they return names as the
// manifest spells them. A dependency that has no entry of its own is still reported; it merely
// leads no further.
SHELL_DEFINE_TYPE(AssetBundleManifest) {}

std::optional<std::vector<AssetBundleManifest::Entry>> AssetBundleManifest::Parse(std::string_view json,
                                                                                  std::string& error) {
    std::string parseError;
    nlohmann::json document = ParseJson(json, parseError);
    auto bundles = document.is_object() ? document.find("bundles") : document.end();
    if (document.is_discarded() || !document.is_object() || bundles == document.end() ||
        !bundles->is_array()) {
        error = "the manifest is not an object with a \"bundles\" list";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const nlohmann::json& item : *bundles) {
        auto name = item.is_object() ? item.find("name") : item.end();
        if (!item.is_object() || name == item.end() || !name->is_string()) {
            // Entries are numbered from 1. Each accepted item has added one entry, so if the third
            // item is bad, two are stored and the message says #3.
            error = "manifest entry #" + std::to_string(entries.size() + 1) + " has no bundle name";
            return std::nullopt;
        }
        Entry entry{name->get<std::string>(), {}};
        auto dependencies = item.find("dependencies");
        // Leaving the key out means no dependencies, whereas an explicit null is not an array and
        // is rejected below.
        if (dependencies != item.end()) {
            bool valid = dependencies->is_array() && std::all_of(dependencies->begin(), dependencies->end(),
                                                                 [](auto& d) { return d.is_string(); });
            if (!valid) {
                error = "the dependencies of '" + entry.bundle + "' are not a list of names";
                return std::nullopt;
            }
            for (const nlohmann::json& dependency : *dependencies)
                entry.dependencies.push_back(dependency.get<std::string>());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string AssetBundleManifest::Serialize(const std::vector<Entry>& entries) {
    nlohmann::json bundles = nlohmann::json::array();
    for (const Entry& entry : entries)
        bundles.push_back({{"name", entry.bundle}, {"dependencies", entry.dependencies}});
    return nlohmann::json{{"bundles", std::move(bundles)}}.dump(2);
}

// Scans in recorded order, so the first of several entries whose names differ only in case wins.
// The pointer refers into m_entries and holds only while that vector is unchanged.
const AssetBundleManifest::Entry* AssetBundleManifest::FindEntry(std::string_view bundle) const {
    std::string key = text::Lower(bundle);
    for (const Entry& entry : m_entries)
        if (text::Lower(entry.bundle) == key)
            return &entry;
    return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_entries)
        names.push_back(entry.bundle);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Entry* entry = FindEntry(bundle);
    return entry ? entry->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> result;
    // Starting with the queried bundle itself is what keeps it out of the result when a cycle
    // leads back to it. Keys are lower case, so spellings that differ in case count as one bundle.
    std::vector<std::string> seen{text::Lower(bundle)};
    auto addDependenciesOf = [&](std::string_view name) {
        const Entry* entry = FindEntry(name);
        if (!entry)
            return;
        for (const std::string& dependency : entry->dependencies) {
            std::string key = text::Lower(dependency);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                seen.push_back(std::move(key));
                result.push_back(dependency);
            }
        }
    };
    addDependenciesOf(bundle);
    // The result doubles as the work queue, growing while it is walked. If a needs b and c, b
    // needs d and c needs a, it starts as b, c; visiting b appends d, and visiting c adds nothing
    // since a is already seen. No name enters twice, so the loop ends.
    for (size_t i = 0; i < result.size(); ++i) {
        std::string name = result[i]; // a copy: the walk appends to result
        addDependenciesOf(name);
    }
    return result;
}

} // namespace engine
