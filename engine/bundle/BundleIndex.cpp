// The bundle.json format: validation on read (no exceptions escape: the parser runs in its
// non-throwing mode and every value is type-checked before use) and canonical output on write.
#include "engine/bundle/BundleIndex.h"

#include "engine/io/JsonText.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace engine::bundle {
namespace {

// Converts between the JSON index of a bundle and its structs, and holds the path rule that the
// index and the archive share. ParseIndex checks the document and hands each array element to
// ParseEntry; the first problem ends the parse with a reason, so a caller never receives a partial
// index. SerializeIndex writes the same shape but does not validate, which leaves the checks to
// whoever fills the Index.
std::optional<IndexEntry> ParseEntry(const nlohmann::json& value, size_t position, std::string& error) {
    // Counts from one, so the first element is "asset #1". The position identifies the entry
    // because its name may be the very thing missing.
    std::string where = "asset #" + std::to_string(position + 1);
    if (!value.is_object()) {
        error = where + " is not an object";
        return std::nullopt;
    }
    IndexEntry entry;
    for (auto [key, target] :
         {std::pair{"name", &entry.name}, {"type", &entry.type}, {"file", &entry.file}}) {
        auto it = value.find(key);
        // The order matters: get_ref throws on a value of another type, so the string test has to
        // come first.
        if (it == value.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            error = where + " has no \"" + key + "\" string";
            return std::nullopt;
        }
        *target = it->get<std::string>();
    }
    if (!IsSafeEntryPath(entry.file)) {
        error = "the asset '" + entry.name + "' has the unsafe file path '" + entry.file + "'";
        return std::nullopt;
    }
    // An explicit null is treated like a missing member.
    if (auto it = value.find("settings"); it != value.end() && !it->is_null()) {
        if (!it->is_object()) {
            error = "the settings of asset '" + entry.name + "' are not an object";
            return std::nullopt;
        }
        // Copies of the entry share this one immutable value instead of duplicating the JSON tree.
        entry.settings = std::make_shared<const nlohmann::json>(*it);
    }
    return entry;
}

} // namespace

std::optional<Index> ParseIndex(std::string_view text, std::string& error) {
    nlohmann::json document = ParseJson(text, error);
    if (document.is_discarded() || !document.is_object()) {
        error = document.is_discarded() ? "bundle.json is not valid JSON: " + error
                                        : "bundle.json is not a JSON object";
        return std::nullopt;
    }
    auto format = document.find("format");
    // Accepts integers only: neither 1.0 nor "1" counts as a version.
    if (format == document.end() || !format->is_number_integer()) {
        error = "bundle.json has no format version";
        return std::nullopt;
    }
    if (format->get<int64_t>() != kFormatVersion) {
        error = "bundle.json has the unsupported format version " + JsonPreview(*format);
        return std::nullopt;
    }
    Index index;
    auto name = document.find("name");
    if (name == document.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        error = "bundle.json has no bundle name";
        return std::nullopt;
    }
    index.name = name->get<std::string>();
    auto assets = document.find("assets");
    if (assets == document.end() || !assets->is_array()) {
        error = "bundle.json has no asset list";
        return std::nullopt;
    }
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < assets->size(); ++i) {
        std::optional<IndexEntry> entry = ParseEntry((*assets)[i], i, error);
        if (!entry)
            return std::nullopt;
        // Uniqueness covers names alone; two assets may refer to the same file.
        if (!names.insert(entry->name).second) {
            error = "bundle.json lists the asset '" + entry->name + "' twice";
            return std::nullopt;
        }
        index.assets.push_back(std::move(*entry));
    }
    return index;
}

// The fallback is static so that the reference outlives the call. Otherwise the reference points
// into the entry's shared settings and is valid while some owner of them lives.
const nlohmann::json& SettingsOf(const IndexEntry& entry) {
    static const nlohmann::json none = nlohmann::json::object();
    return entry.settings ? *entry.settings : none;
}

std::string SerializeIndex(const Index& index) {
    nlohmann::json assets = nlohmann::json::array();
    for (const IndexEntry& entry : index.assets)
        assets.push_back({{"name", entry.name},
                          {"type", entry.type},
                          {"file", entry.file},
                          {"settings", SettingsOf(entry)}});
    nlohmann::json document = {
        {"format", kFormatVersion}, {"name", index.name}, {"assets", std::move(assets)}};
    // nlohmann::json keeps object members sorted by key, so equal indexes give equal text whatever
    // order the members were listed in above.
    return document.dump(2);
}

bool IsSafeEntryPath(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // be refused as control characters.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    // Walks the parts between slashes. "ui/Button.png" passes with two parts, "ui/../a" fails at
    // its second, and "ui/" fails because its last part is empty.
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

} // namespace engine::bundle
