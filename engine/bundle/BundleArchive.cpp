// libzip behind BundleArchive. Archives open with ZIP_CHECKCONS so that truncated and inconsistent
// files fail at open; the entry names are checked once there, so no later read can name a path that
// escapes the archive.
#include "engine/bundle/BundleArchive.h"

#include "engine/bundle/BundleIndex.h"
#include "engine/io/JsonText.h"

#include <algorithm>
#include <system_error>
#include <zip.h>

namespace engine::bundle {
namespace {

// Opens a ZIP from disk or memory, checks its directory once and then serves whole entries by
// name. OpenFile and OpenBytes each obtain a libzip handle and pass it to Adopt, which wraps it
// before checking anything, so a refused archive is closed by the destructor. Read finds an entry
// by its raw name and inflates it in chunks, bounded by the size the directory declares. Failures
// come back as text in the caller's error string.
std::string OpenErrorText(zip_error_t& error) {
    switch (zip_error_code_zip(&error)) {
    case ZIP_ER_NOZIP:
        return "not a ZIP archive (or a truncated one)";
    case ZIP_ER_INCONS:
        return "the ZIP archive is inconsistent (truncated or damaged)";
    case ZIP_ER_NOENT:
        return "no such file";
    case ZIP_ER_EXISTS: // libzip's "File already exists"
        return "the ZIP archive holds two entries of the same name";
    default:
        return std::string("cannot open the ZIP archive: ") + zip_error_strerror(&error);
    }
}

} // namespace

BundleArchive::BundleArchive(zip* archive, std::vector<uint8_t> bytes)
    : m_archive(archive), m_bytes(std::move(bytes)) {}

// The body runs before the members are destroyed, so the handle is gone before m_bytes, which it
// may read from, is freed.
BundleArchive::~BundleArchive() {
    zip_discard(m_archive);
}

std::unique_ptr<BundleArchive> BundleArchive::OpenFile(const std::filesystem::path& path,
                                                       std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        error = "no such file";
        return nullptr;
    }
    // Folders, pipes and devices are turned away before libzip opens them. A symbolic link to a
    // regular file passes, since status follows links.
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return nullptr;
    }
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t zipError;
        // zip_open reports a bare code; wrapping it in a zip_error_t lets both ways of opening
        // share OpenErrorText.
        zip_error_init_with_code(&zipError, code);
        error = OpenErrorText(zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    return Adopt(archive, {}, error);
}

std::unique_ptr<BundleArchive> BundleArchive::OpenBytes(std::vector<uint8_t> bytes, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The archive reads from the vector's heap block, which stays put when the vector is moved.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!archive) {
        // libzip takes over the source only when the open succeeds, so after a failure it must be
        // freed here.
        if (source)
            zip_source_free(source);
        error = OpenErrorText(zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    // The source was created with a free flag of 0, so libzip neither copies nor frees the buffer.
    // It has to travel with the handle and live as long.
    return Adopt(archive, std::move(bytes), error);
}

std::unique_ptr<BundleArchive> BundleArchive::Adopt(zip* archive, std::vector<uint8_t> bytes,
                                                    std::string& error) {
    std::unique_ptr<BundleArchive> result(new BundleArchive(archive, std::move(bytes)));
    zip_int64_t count = zip_get_num_entries(archive, 0);
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // A null name becomes an empty path, which the path check below refuses.
        std::string_view path = name ? name : "";
        zip_stat_t stat;
        // An entry without a known size adds nothing to the total; Read refuses such an entry as
        // well.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE))
            total += std::min<uint64_t>(stat.size, kMaxEntryBytes + 1); // a larger entry is refused on read
        // Testing after each addition, with each addend capped, keeps the sum far from overflow.
        // Four entries of 256 MiB make exactly 1 GiB and pass; one byte more is refused.
        if (total > kMaxTotalBytes) {
            error = "the archive's entries inflate to more than " + std::to_string(kMaxTotalBytes) +
                    " bytes in total (a bundle may hold at most that)";
            return nullptr;
        }
        // Folder entries ("ui/") carry no data; their names are checked without the final slash.
        if (path.size() > 1 && path.back() == '/')
            path.remove_suffix(1);
        // "ui/" is checked as "ui", while a lone "/" keeps its slash and fails. "ui//" becomes
        // "ui/" and fails on its empty last part.
        if (!IsSafeEntryPath(path)) {
            error = "the archive holds the unsafe entry path '" + PrintableText(name ? name : "") + "'";
            return nullptr;
        }
    }
    return result;
}

bool BundleArchive::Contains(std::string_view path) const {
    // The copy supplies the terminator libzip needs. Names are compared raw, as in Adopt, so the
    // bytes matched here are the bytes that were checked at open.
    return zip_name_locate(m_archive, std::string(path).c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::optional<std::vector<uint8_t>> BundleArchive::Read(std::string_view path, std::string& error) const {
    std::string name(path);
    zip_int64_t index = zip_name_locate(m_archive, name.c_str(), ZIP_FL_ENC_RAW);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        error = "the archive has no entry '" + name + "'";
        return std::nullopt;
    }
    if (stat.size > kMaxEntryBytes) {
        error = "the entry '" + name + "' is too large (" + std::to_string(stat.size) + " bytes)";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        error = "cannot read the entry '" + name + "': " + zip_strerror(m_archive);
        return std::nullopt;
    }
    // The buffer grows with the data actually read, so a forged size in the directory costs nothing;
    // reading to the end makes libzip compare the CRC.
    constexpr size_t kChunk = 64 * 1024;
    std::vector<uint8_t> data;
    zip_int64_t n = 0;
    // The loop goes on when the size is exactly reached, because the end is only seen by a read
    // that returns 0. With full reads, 100000 bytes arrive as 65536, then 34464, then 0. Data
    // longer than declared stops the loop within one chunk of the limit.
    do {
        size_t filled = data.size();
        data.resize(filled + kChunk);
        n = zip_fread(file, data.data() + filled, kChunk);
        // Cuts the buffer back to what arrived; an error result of -1 counts as no bytes.
        data.resize(filled + static_cast<size_t>(std::max<zip_int64_t>(n, 0)));
    } while (n > 0 && data.size() <= stat.size);
    // Length alone is not enough: a CRC mismatch found at the end gives the right length but a
    // negative n.
    bool ok = n == 0 && data.size() == stat.size;
    if (!ok)
        error = "the entry '" + name + "' is damaged: " +
                (n < 0 ? std::string(zip_file_strerror(file)) : std::string("its data has the wrong length"));
    // Closing frees the file handle, so its error text has to be taken before this.
    zip_fclose(file);
    if (!ok)
        return std::nullopt;
    return data;
}

} // namespace engine::bundle
