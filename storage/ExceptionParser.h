// Stack-trace text into frame records ({"class", "method", "file", "line"}), with the named-group
// patterns below (PCRE2). Stand-alone: nothing in the app calls it. Stateless; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Orb::ExceptionParser {

using Frame = std::map<std::string, std::string>;

inline const std::string FrameArgsRegex = R"(\s?\(.*\))";
inline const std::string FrameRegexWithoutFileInfo =
    R"((?<class>[^\s]+)\.(?<method>[^\s\.]+))" + FrameArgsRegex;
inline const std::string FrameRegexWithFileInfo =
    FrameRegexWithoutFileInfo + R"( .*[/|\\](?<file>.+):(?<line>\d+))";
inline const std::string UnknownFile = "<filename unknown>";
inline const std::string StringDelimiters = "\n";

// One record per line that yields one, in order, with the pattern the first line matches exactly
// once (file information first); empty when the first line matches neither.
std::vector<Frame> ParseStackTraceString(const std::string& stackTraceString);

// The first match of the pattern in the line as a record; nothing without a match, or without the
// "class" or "method" group. A missing or unknown file becomes the class, with line "0".
std::optional<Frame> ParseFrameString(const std::string& regex, const std::string& frameString);

} // namespace Orb::ExceptionParser
