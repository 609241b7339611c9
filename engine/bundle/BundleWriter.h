// Builds a .shell3d bundle: asset entries (name, type, bytes, import settings) collected in order,
// then written as one ZIP with its bundle.json, atomically (temporary file, then rename). The output
// is reproducible: same entries, same bytes. Used by the content tools; any single thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace bundle {
struct Index;
}

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName);
    ~BundleWriter();
    BundleWriter(const BundleWriter&) = delete;
    BundleWriter& operator=(const BundleWriter&) = delete;

    // Adds an asset stored under its own name. False, with the reason, for a name that is empty,
    // unsafe as a path, reserved ("bundle.json") or already added, an empty type, or settings that
    // are not a JSON object ("" means none).
    bool Add(std::string name, std::string type, std::span<const uint8_t> bytes,
             std::string_view settingsJson, std::string& error);
    bool Add(std::string name, std::string type, std::string_view text, std::string_view settingsJson,
             std::string& error);
    size_t Count() const;

    // The archive's bytes, or nullopt with the reason.
    std::optional<std::vector<uint8_t>> Build(std::string& error) const;
    // Build, then replace the file at path (creating its folder).
    bool Write(const std::filesystem::path& path, std::string& error) const;

private:
    std::unique_ptr<bundle::Index> m_index;
    std::vector<std::vector<uint8_t>> m_files; // per asset, in order
};

} // namespace engine
