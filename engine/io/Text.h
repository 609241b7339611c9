// Text helpers for ASCII protocol and file-name text (header names, schemes, asset and bundle
// names): case-insensitive comparison, lower-casing and trimming. Bytes outside ASCII compare and
// copy as they are. Plain functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine::text {

// 'A'..'Z' as 'a'..'z'; every other byte as it is.
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
std::string Lower(std::string_view text);
// Without the white space (space, tab, line breaks, vertical tab, form feed) at both ends.
std::string_view Trim(std::string_view text);

} // namespace engine::text
