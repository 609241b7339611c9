// Read-only access to the ZIP behind an asset bundle (libzip), opened from a file or from bytes that
// the archive keeps. Every entry name is checked when the archive opens, entries are read whole with
// their CRC verified and a size cap, and failures come back as reasons. Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace engine::bundle {

class BundleArchive {
public:
    // The largest entry read into memory; a bigger one is refused rather than allocated.
    static constexpr uint64_t kMaxEntryBytes = 256ull << 20;
    // The entries of one archive together may inflate to this much; a bundle declaring more is
    // refused when it opens (each read is held to its entry's declared size, so the sum holds).
    static constexpr uint64_t kMaxTotalBytes = 1ull << 30;

    static std::unique_ptr<BundleArchive> OpenFile(const std::filesystem::path& path, std::string& error);
    static std::unique_ptr<BundleArchive> OpenBytes(std::vector<uint8_t> bytes, std::string& error);
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    bool Contains(std::string_view path) const;
    // The whole entry, or nullopt with the reason (missing, too large, damaged data).
    std::optional<std::vector<uint8_t>> Read(std::string_view path, std::string& error) const;

private:
    BundleArchive(zip* archive, std::vector<uint8_t> bytes);
    static std::unique_ptr<BundleArchive> Adopt(zip* archive, std::vector<uint8_t> bytes, std::string& error);

    zip* m_archive;
    std::vector<uint8_t> m_bytes; // the buffer a memory archive reads from (empty for a file)
};

} // namespace engine::bundle
