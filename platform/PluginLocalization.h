// The plugin manager's localization files: UTF-8 text of key=value lines, read into a map. Pure;
// any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace shell {

// Lines are split at line feeds only (a carriage return stays in the line); lines of 0 or 1
// characters and lines without "=" are skipped; otherwise the text before the first "=" is the key
// and the text up to the second "=" the value. No trimming. A key seen again replaces its value.
void ParseLocalization(std::string_view text, std::map<std::string, std::string>& entries);

// True for the language names that load the Chinese file.
bool IsChineseLanguage(std::string_view language);

} // namespace shell
