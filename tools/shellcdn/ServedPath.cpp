// Confinement of request paths to the served folder.
#include "tools/shellcdn/ServedPath.h"

#include <algorithm>

namespace shellcdn {
namespace {

// Turns a request path into a regular file under the root in two stages. Checks on the text refuse
// parent segments, backslashes and null characters, then the file system resolves links and the
// result is compared with the root.
bool HasParentSegment(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    // Compares whole path components, so the root /srv/cdn does not admit /srv/cdn2/a as a string
    // prefix test would.
    return std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end()).first == root.end();
}

} // namespace

ServedPath ResolveServedPath(const std::filesystem::path& root, std::string_view requestPath) {
    if (requestPath.starts_with('/'))
        requestPath.remove_prefix(1);
    if (requestPath.empty())
        return {PathVerdict::NotFound, {}};
    if (requestPath.starts_with('/') || requestPath.find('\0') != std::string_view::npos ||
        requestPath.find('\\') != std::string_view::npos || HasParentSegment(requestPath))
        return {PathVerdict::Forbidden, {}};

    std::error_code error;
    // A missing tail is no error for weakly_canonical, so an absent file gets through to the
    // regular file check and ends as NotFound.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(root / requestPath, error);
    if (error)
        return {PathVerdict::NotFound, {}};
    if (!IsInside(root, resolved))
        return {PathVerdict::Forbidden, {}};
    if (!std::filesystem::is_regular_file(resolved, error))
        return {PathVerdict::NotFound, {}};
    return {PathVerdict::File, resolved};
}

} // namespace shellcdn
