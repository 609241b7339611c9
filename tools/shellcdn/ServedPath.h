// Maps a request path onto a file inside the served folder and refuses anything that would leave it
// ("..", absolute paths, symbolic links pointing outside). Any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace shellcdn {

enum class PathVerdict { File, NotFound, Forbidden };

struct ServedPath {
    PathVerdict verdict = PathVerdict::NotFound;
    std::filesystem::path file; // set for PathVerdict::File
};

// `root` must be canonical; `requestPath` is the decoded request path ("/a/b.zip").
ServedPath ResolveServedPath(const std::filesystem::path& root, std::string_view requestPath);

} // namespace shellcdn
