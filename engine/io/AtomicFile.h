// Whole-file reads and crash-safe writes. A write goes to a temporary file in the target's folder, is
// flushed to disk and renamed over the target, so readers see the old file or the new one, never a
// part. Stateless; safe from any thread. Failures return false / nullopt with the reason in *error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AtomicFile {
public:
    // Replaces (or creates) the file; creates missing parent folders. On failure the previous file
    // is untouched and no temporary file is left behind.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr);
    static bool WriteText(const std::filesystem::path& path, std::string_view text,
                          std::string* error = nullptr);

    // The whole content of a regular file.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path,
                                                              std::string* error = nullptr);
    static std::optional<std::string> ReadText(const std::filesystem::path& path,
                                               std::string* error = nullptr);

    // Removes the temporary files that writes of this file left when their process was killed
    // mid-write (a live writer's are kept). Write does it first; stores call it when they open.
    static void RemoveStaleTemporaries(const std::filesystem::path& path);

    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);
};

} // namespace engine
