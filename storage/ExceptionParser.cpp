// Frame patterns compiled once with PCRE2 and matched line by line.
#include "storage/ExceptionParser.h"

// Turns stack-trace text into frame records: the first line decides which of two patterns applies,
// then each line is matched on its own and its named groups become a record. Patterns come from
// one mutex-guarded cache, while the match data, which matching writes to, is created per call. A
// pattern that does not compile gives an empty result, not an error. The define must precede
// pcre2.h, which takes its code unit width from it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <memory>
#include <mutex>
#include <pcre2.h>

namespace Orb::ExceptionParser {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;
using Match = std::unique_ptr<pcre2_match_data, MatchDeleter>;

// The compiled pattern, kept for the process (compiled code is read-only and shared by threads).
const pcre2_code* Compiled(const std::string& regex) {
    static std::mutex mutex;
    static std::map<std::string, Code> cache;
    std::lock_guard lock(mutex);
    // A new pattern gets a null entry, filled below; if compiling fails it stays null and the next
    // call tries again. Entries are never erased, so the returned pointer outlives the lock.
    Code& code = cache[regex];
    if (!code) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex.data()), regex.size(), PCRE2_UTF, &error,
                                 &offset, nullptr));
    }
    return code.get();
}

// Non-overlapping matches of the pattern in the text.
int CountMatches(const std::string& regex, const std::string& text) {
    const pcre2_code* code = Compiled(regex);
    if (!code)
        return 0;
    Match data(pcre2_match_data_create_from_pattern(code, nullptr));
    int count = 0;
    PCRE2_SIZE start = 0;
    while (start <= text.size() && pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                               start, 0, data.get(), nullptr) >= 0) {
        ++count;
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        // An empty match has equal offsets, so the search steps on by one; otherwise it would find
        // the same match forever.
        start = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
    }
    return count;
}

std::optional<std::string> Group(pcre2_match_data* data, const char* name) {
    PCRE2_SIZE length = 0;
    PCRE2_UCHAR* text = nullptr;
    // Fails for a name the pattern lacks as well as for a group left unset by the match.
    if (pcre2_substring_get_byname(data, reinterpret_cast<PCRE2_SPTR>(name), &text, &length) != 0)
        return std::nullopt;
    std::string value(reinterpret_cast<const char*>(text), length);
    pcre2_substring_free(text);
    return value;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(StringDelimiters, start);
        if (end == std::string::npos) {
            // The remainder is kept even when empty, so there is at least one line and the
            // caller's front() is valid: "a\n" gives "a" and "".
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + StringDelimiters.size();
    }
}

} // namespace

std::optional<Frame> ParseFrameString(const std::string& regex, const std::string& frameString) {
    const pcre2_code* code = Compiled(regex);
    if (!code)
        return std::nullopt;
    Match data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(frameString.data()), frameString.size(), 0, 0,
                    data.get(), nullptr) < 0)
        return std::nullopt;
    std::optional<std::string> className = Group(data.get(), "class");
    std::optional<std::string> method = Group(data.get(), "method");
    if (!className || !method)
        return std::nullopt;
    // With the plain pattern, "A.B.Run (int x)" gives class "A.B", as the class group runs to the
    // last dot, and method "Run"; having no file group, it gets file "A.B" and line "0".
    std::string file = Group(data.get(), "file").value_or(*className);
    std::string line = Group(data.get(), "line").value_or("0");
    if (file == UnknownFile) {
        file = *className;
        line = "0";
    }
    return Frame{{"class", *className}, {"method", *method}, {"file", file}, {"line", line}};
}

std::vector<Frame> ParseStackTraceString(const std::string& stackTraceString) {
    std::vector<std::string> lines = SplitLines(stackTraceString);
    std::string regex;
    // The longer pattern goes first because a line with file information matches the shorter one
    // too. The choice holds for the whole trace: once the longer one is picked, later lines
    // without file information are dropped.
    if (CountMatches(FrameRegexWithFileInfo, lines.front()) == 1)
        regex = FrameRegexWithFileInfo;
    else if (CountMatches(FrameRegexWithoutFileInfo, lines.front()) == 1)
        regex = FrameRegexWithoutFileInfo;
    else
        return {};
    std::vector<Frame> frames;
    for (const std::string& line : lines)
        if (std::optional<Frame> frame = ParseFrameString(regex, line))
            frames.push_back(std::move(*frame));
    return frames;
}

} // namespace Orb::ExceptionParser
