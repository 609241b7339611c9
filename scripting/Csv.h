// The CSV decoder of the app's data tables: rows end at a carriage return (alone or followed by a
// line feed), cells at a comma; a cell that starts with a double quote keeps commas and line breaks
// until the closing quote, and a doubled quote inside it stands for one. Pure function; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

using CsvRows = std::vector<std::vector<std::string>>;

class CSV {
public:
    // The rows of the text, each a list of cell strings; nothing for a missing text.
    static std::optional<CsvRows> Decode(std::optional<std::string_view> text);
};

} // namespace shell
