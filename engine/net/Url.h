// What a web request's URL names: an http or https resource, a local file (a file:// URL or a plain
// path), or something this engine cannot fetch. Pure functions, any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

enum class UrlKind { Http, Https, File, LocalPath, Unsupported };

// Scheme names are compared without regard to case; a text without a scheme is a local path.
UrlKind ClassifyUrl(std::string_view url);

// The file named by a file:// URL (host empty or "localhost", path percent-decoded) or by a plain
// path (taken as it is). Empty for other URLs and for file URLs naming another host.
std::optional<std::filesystem::path> LocalPathOfUrl(std::string_view url);

} // namespace engine
