// File-list parsing and the checks on a list from the server.
#include "update/FileList.h"

#include "update/ZipUtility.h"

namespace shell {

// The text after the last line feed counts as a line too, even when empty: "a\nb\n" gives "a", "b"
// and "", and an empty text gives one empty line. The callers here skip such short lines.
std::vector<std::string> FileList::Split(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string FileList::Trim(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    // Text made up only of blanks has no first character to keep and comes back empty.
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

bool FileList::IsMd5(std::string_view text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::map<std::string, std::string> FileList::ReadOld(std::string_view text) {
    std::map<std::string, std::string> old;
    for (const std::string& line : Split(text)) {
        if (line.size() <= 2)
            continue;
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        // A second "|" ends the value and the rest is ignored: "a|xyz|12" has bars at 1 and 5, so
        // 5 - 1 - 1 = 3 characters are kept, "xyz".
        const size_t next = line.find('|', bar + 1);
        old[line.substr(0, bar)] =
            line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    }
    return old;
}

std::vector<FileList::Line> FileList::Entries(std::string_view text) {
    std::vector<Line> entries;
    for (const std::string& line : Split(text)) {
        if (line.size() < 3)
            continue;
        // No test for a missing "|" is made here, so Check must have accepted the text first.
        const size_t bar = line.find('|');
        const size_t next = line.find('|', bar + 1);
        entries.push_back(
            {line.substr(0, bar),
             Trim(line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1))});
    }
    return entries;
}

std::optional<std::string> FileList::Check(std::string_view text) {
    int number = 0;
    for (const std::string& line : Split(text)) {
        // Counted before short lines are skipped, so the number reported matches the line's place
        // in the list, starting from 1.
        ++number;
        if (line.size() < 3)
            continue;
        // At most 80 characters of the line are quoted, which keeps the message short when the
        // server sends something that is not a list.
        const std::string where = "line " + std::to_string(number) + " \"" + line.substr(0, 80) + "\"";
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            return where + ": no \"|\"";
        const size_t next = line.find('|', bar + 1);
        if (!IsMd5(
                Trim(line.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1))))
            return where + ": not an MD5";
        if (!ZipUtility::SafeRelativePath(Trim(line.substr(0, bar))))
            return where + ": the path leaves the data folder";
    }
    return std::nullopt;
}

} // namespace shell
