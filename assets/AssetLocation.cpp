// File checks and reads with std::filesystem; failures read as "not there".
#include "assets/AssetLocation.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"

#include <algorithm>
#include <filesystem>

namespace shell {

bool PersistentFileExists(std::string_view relativePath) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(
        engine::AppFolders::PersistentDataPath() + "/" + std::string(relativePath), ignored);
}

std::optional<std::vector<uint8_t>> ReadLocation(std::string_view location) {
    // "file:///abs/path" and "file://abs/path" both leave the path.
    if (location.starts_with("file://"))
        location.remove_prefix(7);
    std::error_code ignored;
    std::filesystem::path path{std::string(location)};
    if (!std::filesystem::is_regular_file(path, ignored))
        return std::nullopt;
    return engine::AtomicFile::ReadBytes(path);
}

std::array<FileForm, 2> FileForms(const std::string& location, bool encryptedFirst) {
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
