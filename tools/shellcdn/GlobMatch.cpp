// Glob matching for rule patterns: "*" matches any run of characters, "?" any one character.
#include "tools/shellcdn/CdnRule.h"

namespace shellcdn {

// Walks pattern and path with two cursors and remembers only the latest star, so a mismatch backs
// up to that star instead of recursing.
bool GlobMatch(std::string_view pattern, std::string_view path) {
    size_t p = 0, s = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (s < path.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = s;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
            ++p;
            ++s;
        } else if (starAt != std::string_view::npos) {
            // The star takes one more character: "*b" on "ab" fails at 'a', then retries from 'b'
            // and matches.
            p = starAt + 1;
            s = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace shellcdn
