// BundleWriter: libzip writing into an in-memory source, then the engine's atomic file write. Entry
// times are fixed so that unchanged content gives byte-identical bundles (and unchanged MD5s on the
// resource server); already compressed formats are stored, everything else deflated.
#include "engine/bundle/BundleWriter.h"

#include "engine/bundle/BundleIndex.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Text.h"

#include <nlohmann/json.hpp>
#include <zip.h>

namespace engine {
namespace {

// Collects assets in memory and turns them into a finished bundle ZIP. Add checks one asset and
// appends to two parallel lists, index entries and byte copies, where the same position means the
// same asset. Build writes the index and then the files into a memory source, closes the archive
// and reads the result back; it alters no member, so it can be called again after further
// additions. Write builds first and goes to the target path only if that succeeded.
constexpr time_t kEntryTime = 946728000; // 2000-01-01 12:00 UTC

// Judges by the end of the name, not by content, and ignores case: "ui/Button.PNG" is stored,
// "Main.lua.bytes" is deflated.
bool IsCompressedFormat(std::string_view name) {
    std::string lower = text::Lower(name);
    for (std::string_view extension : {".png", ".jpg", ".jpeg", ".ogg", ".mp3", ".zip", ".shell3d"})
        if (lower.size() >= extension.size() && lower.ends_with(extension))
            return true;
    return false;
}

// Adds one entry whose bytes must stay alive until the archive is closed.
bool AddEntry(zip_t* archive, const std::string& name, std::span<const uint8_t> bytes, std::string& error) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // The archive takes over the source only when the add succeeds, so a refused one is freed
        // here. The -1 above brings a source that could not be created down the same path.
        if (source)
            zip_source_free(source);
        error = "cannot add '" + name + "' to the archive: " + zip_strerror(archive);
        return false;
    }
    auto entry = static_cast<zip_uint64_t>(index);
    zip_int32_t method = IsCompressedFormat(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive, entry, method, 9) != 0 ||
        zip_file_set_mtime(archive, entry, kEntryTime, 0) != 0) {
        error = "cannot set up '" + name + "' in the archive: " + zip_strerror(archive);
        return false;
    }
    return true;
}

// Meant for a source whose archive has been closed, since zip_close is what writes the ZIP into
// it.
std::optional<std::vector<uint8_t>> ReadSource(zip_source_t* source, std::string& error) {
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(source) != 0) {
        error = "cannot read the built archive";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(stat.size);
    zip_int64_t n = bytes.empty() ? 0 : zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // One read has to deliver everything; a short count is a failure just like -1.
    if (n != static_cast<zip_int64_t>(bytes.size())) {
        error = "cannot read the built archive";
        return std::nullopt;
    }
    return bytes;
}

} // namespace

BundleWriter::BundleWriter(std::string bundleName) : m_index(std::make_unique<bundle::Index>()) {
    m_index->name = std::move(bundleName);
}

// A unique_ptr can delete its object only where the type is complete, as bundle::Index is here.
BundleWriter::~BundleWriter() = default;

size_t BundleWriter::Count() const {
    return m_files.size();
}

bool BundleWriter::Add(std::string name, std::string type, std::string_view text,
                       std::string_view settingsJson, std::string& error) {
    return Add(std::move(name), std::move(type), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
               settingsJson, error);
}

bool BundleWriter::Add(std::string name, std::string type, std::span<const uint8_t> bytes,
                       std::string_view settingsJson, std::string& error) {
    // The asset name doubles as the path of the ZIP entry, so it has to meet the rule
    // BundleArchive applies when it opens the result.
    if (!bundle::IsSafeEntryPath(name)) {
        error = "the asset name '" + name + "' is not a safe relative path";
        return false;
    }
    // Build stores the index under this name in the same archive.
    if (name == bundle::kIndexFile) {
        error = "the asset name 'bundle.json' is reserved";
        return false;
    }
    for (const bundle::IndexEntry& entry : m_index->assets)
        if (entry.name == name) {
            error = "the asset '" + name + "' is added twice";
            return false;
        }
    if (type.empty()) {
        error = "the asset '" + name + "' has no type";
        return false;
    }
    // Empty text means no settings and is recorded as an empty object. Anything else must parse to
    // an object, so the text "null" is refused.
    nlohmann::json settings = nlohmann::json::object();
    if (!settingsJson.empty()) {
        settings = nlohmann::json::parse(settingsJson, nullptr, false);
        if (settings.is_discarded() || !settings.is_object()) {
            error = "the settings of asset '" + name + "' are not a JSON object";
            return false;
        }
    }
    std::string file = name;
    // Every refusal returns above this point, so a rejected asset leaves both lists as they were.
    m_index->assets.push_back({std::move(name), std::move(type), std::move(file),
                               std::make_shared<const nlohmann::json>(std::move(settings))});
    // The bytes are copied, so the caller may release its buffer as soon as Add returns.
    m_files.emplace_back(bytes.begin(), bytes.end());
    return true;
}

std::optional<std::vector<uint8_t>> BundleWriter::Build(std::string& error) const {
    if (m_index->name.empty()) {
        error = "the bundle has no name";
        return std::nullopt;
    }
    // The archive reads this text when it is closed, not when the entry is added, so the string
    // has to outlive zip_close.
    std::string indexText = bundle::SerializeIndex(*m_index);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
        error = std::string("cannot create the archive: ") + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        if (source)
            zip_source_free(source);
        return std::nullopt;
    }
    zip_error_fini(&zipError);
    zip_source_keep(source); // the archive releases it on close; the bytes are read from it after
    bool added = AddEntry(archive, bundle::kIndexFile,
                          {reinterpret_cast<const uint8_t*>(indexText.data()), indexText.size()}, error);
    // Stops at the first failed entry, which keeps that entry's reason in error.
    for (size_t i = 0; added && i < m_files.size(); ++i)
        added = AddEntry(archive, m_index->assets[i].file, m_files[i], error);
    std::optional<std::vector<uint8_t>> bytes;
    if (!added) {
        zip_discard(archive);
    } else if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open. Its error text is read first, because the
        // discard then frees it.
        error = std::string("cannot write the archive: ") + zip_strerror(archive);
        zip_discard(archive);
    } else {
        bytes = ReadSource(source, error);
    }
    // Gives back the reference taken by zip_source_keep, whichever branch ran. The bytes have been
    // copied out by then.
    zip_source_free(source);
    return bytes;
}

bool BundleWriter::Write(const std::filesystem::path& path, std::string& error) const {
    auto bytes = Build(error);
    if (!bytes)
        return false;
    std::string writeError;
    if (!AtomicFile::Write(path, *bytes, &writeError)) {
        error = writeError;
        return false;
    }
    return true;
}

} // namespace engine
