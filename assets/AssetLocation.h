// Where the asset managers find a file: whether a downloaded copy lies in the persistent data folder,
// the direct read of a location (a folder path or a file:// URL), and the two forms of an image file
// (the plain file and NAME + ".txt" holding its bytes in reverse order) in the order the caller
// prefers. Pure functions over the file system; main thread. Depends on engine/io and engine/net (the
// buffer download's size limit).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// True when persistent data folder + "/" + relativePath is a file.
bool PersistentFileExists(std::string_view relativePath);

// The largest file a direct read takes: the limit of the buffer download that reads the same
// location by web request, so both ways refuse the same files.
uint64_t MaxDirectReadBytes();

// The file's bytes, the location stripped of "file://" (or "file:///"); nothing when it does not exist
// or cannot be read, and nothing with *error saying why when it is larger than MaxDirectReadBytes().
std::optional<std::vector<uint8_t>> ReadLocation(std::string_view location, std::string* error = nullptr);

struct FileForm {
    std::string location;
    bool reversed = false; // the ".txt" form: bytes in reverse order
};

// {plain, ".txt"} or, with encryptedFirst, {".txt", plain}.
std::array<FileForm, 2> FileForms(const std::string& location, bool encryptedFirst);

// Reverses the bytes in place and returns them (the first byte ends up last).
std::vector<uint8_t>& ReverseBytes(std::vector<uint8_t>& bytes);

} // namespace shell
