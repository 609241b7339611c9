// The few file operations of the update routines that must never throw: existence, removal and the
// MD5 of a file ("" when it cannot be read). Errors read as "no" and are otherwise ignored, as the
// flows decide from what is on disk afterwards. Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shell::fileops {

bool Exists(const std::filesystem::path& path);
void Remove(const std::filesystem::path& path);
std::string Md5(const std::string& path);
// Writes the bytes to path + ".tmp" and renames that over path (creating the folder), so the file
// under its name is never partial; no flush to disk, for files that are checked before use.
bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error);

} // namespace shell::fileops
