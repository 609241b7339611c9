// File checks and reads with std::filesystem; failures read as "not there".
#include "assets/AssetLocation.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/net/DownloadHandler.h"

#include <algorithm>
#include <filesystem>

namespace shell {

// Checks, reads and names asset files, reporting trouble through error codes and empty results.
// ReadLocation reduces a location to a plain path, then tests that it is a file and within the
// size limit before reading it. FileForms gives the two names to try in order, and its flag tells
// the caller when the bytes need ReverseBytes.
bool PersistentFileExists(std::string_view relativePath) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(
        engine::AppFolders::PersistentDataPath() + "/" + std::string(relativePath), ignored);
}

uint64_t MaxDirectReadBytes() {
    return engine::DownloadHandler::kDefaultMaxBytes;
}

std::optional<std::vector<uint8_t>> ReadLocation(std::string_view location, std::string* error) {
    // "file:///abs/path" and "file://abs/path" both leave the path.
    if (location.starts_with("file://"))
        location.remove_prefix(7);
    std::error_code failed;
    std::filesystem::path path{std::string(location)};
    if (!std::filesystem::is_regular_file(path, failed))
        return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path, failed);
    // The file can vanish between the two checks; the size is then meaningless and must not be
    // compared.
    if (failed)
        return std::nullopt;
    // Testing before the read keeps an oversized file out of memory. A file of exactly the limit
    // passes.
    if (size > MaxDirectReadBytes()) {
        if (error)
            *error = "the file is " + std::to_string(size) + " bytes, larger than the " +
                     std::to_string(MaxDirectReadBytes()) + " bytes an asset may take";
        return std::nullopt;
    }
    return engine::AtomicFile::ReadBytes(path);
}

std::array<FileForm, 2> FileForms(const std::string& location, bool encryptedFirst) {
    // The suffix follows the whole name: "a/b.png" gives "a/b.png.txt".
    FileForm plain{location, false}, reversed{location + ".txt", true};
    if (encryptedFirst)
        return {reversed, plain};
    return {plain, reversed};
}

std::vector<uint8_t>& ReverseBytes(std::vector<uint8_t>& bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace shell
