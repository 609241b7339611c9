// key=value lines.
#include "platform/PluginLocalization.h"

namespace shell {

// Splits the text into lines and adds each key and value to the caller's map, which is not cleared
// first.
void ParseLocalization(std::string_view text, std::map<std::string, std::string>& entries) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moves on before the skips below, so that a skipped line cannot be read forever.
        start = end + 1;
        // Also drops a blank line that holds only a carriage return.
        if (line.size() <= 1)
            continue;
        size_t first = line.find('=');
        if (first == std::string_view::npos)
            continue;
        // "a=b=c" stores "b" under "a"; "a=" stores an empty value.
        size_t second = line.find('=', first + 1);
        std::string_view value = line.substr(
            first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
        entries[std::string(line.substr(0, first))] = std::string(value);
    }
}

bool IsChineseLanguage(std::string_view language) {
    return language == "ChineseSimplified" || language == "ChineseTraditional" || language == "Chinese";
}

} // namespace shell
