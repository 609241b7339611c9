// File lists (NAME + ".txt": "relative path|md5" lines, LF): the installed list read leniently, a list
// from the server checked before anything is fetched (every line of 3+ characters needs a "|", a
// 32-digit lower-case hexadecimal MD5 and a path inside the data folder), and its entries. Pure; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class FileList {
public:
    struct Line {
        std::string name; // the part before the first "|"
        std::string md5;  // the second part, white space trimmed
    };

    // The installed list: every line longer than 2 characters split at "|" (a later line wins).
    static std::map<std::string, std::string> ReadOld(std::string_view text);
    // The lines of at least 3 characters of a list that passed Check.
    static std::vector<Line> Entries(std::string_view text);
    // Nothing when the list is usable; otherwise why not (the first bad line).
    static std::optional<std::string> Check(std::string_view text);
    // The lines as received (split at line feeds).
    static std::vector<std::string> Split(std::string_view text);

    static bool IsMd5(std::string_view text);
    static std::string Trim(std::string_view text);
};

} // namespace shell
