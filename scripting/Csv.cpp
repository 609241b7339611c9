// CSV decoding, one character at a time with a current cell, a current row, a cell-start flag and a
// quoted flag. A lone line feed is cell text; an empty line gives a row with one empty cell.
#include "scripting/Csv.h"

namespace shell {

std::optional<CsvRows> CSV::Decode(std::optional<std::string_view> text) {
    if (!text)
        return std::nullopt;
    std::string_view s = *text;
    CsvRows rows;
    std::vector<std::string> row;
    std::string cell;
    bool cellStart = true;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '\r') {
            if (!cell.empty() || cellStart) {
                row.push_back(std::move(cell));
                cell.clear();
            }
            rows.push_back(std::move(row));
            row.clear();
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            cellStart = true;
        } else if (c == '"' && cellStart) {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
            cellStart = true;
        } else {
            cell += c;
            cellStart = false;
        }
    }
    if (!cell.empty() || (cellStart && !row.empty()))
        row.push_back(std::move(cell));
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

} // namespace shell
