// The nesting check is one pass over the bytes (strings skipped) before nlohmann's parser, which
// builds values iteratively but copies, prints and compares them recursively.
#include "engine/io/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Parses outside JSON in two steps and makes short texts for error messages. A byte scan first
// measures the nesting and refuses a text that is too deep before a value is built; the library
// then parses it, and its exceptions become an error text with a discarded value. Previews are
// built by a recursion that stops soon after its limit, then escaped and cut by the same routine
// that cleans plain text.
std::string Location(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the bracket that goes past the limit, or npos.
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets after it are
            // still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With 513 opening brackets the last one, at offset 512, raises depth to 513 and is
            // reported as column 513.
            if (++depth > kMaxJsonDepth)
                return i;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket takes depth below zero; the parser then rejects the text.
            --depth;
        }
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." without the
// library's tag.
std::string WithoutTag(const char* what) {
    std::string_view text(what);
    if (!text.empty() && text.front() == '[')
        if (size_t end = text.find("] "); end != std::string_view::npos)
            text.remove_prefix(end + 2);
    return std::string(text);
}

// Gives the length of the multi-byte sequence at i, or 0 to make PrintableText escape this single
// byte.
size_t Utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    // Leads from 0xf5 up were given length 3 above and are refused here. The size test keeps the
    // reads below inside the text.
    if (lead >= 0xf5 || length == 0 || i + length > text.size())
        return 0;
    if (lead == 0xc2 && byte(i + 1) < 0xa0)
        return 0; // C1 control characters

    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
    return length;
}

// Compact JSON like dump(), stopping once the limit is reached (so it never goes deeper than the
// limit either).
void AppendPreview(const nlohmann::json& value, std::string& out, size_t limit) {
    auto scalar = [](const nlohmann::json& v) {
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    // Each level adds at least its bracket, so the recursion ends after about limit levels. Going
    // one byte past the limit is intended: it lets PrintableText see that something was cut.
    if (out.size() > limit)
        return;
    if (!value.is_structured()) {
        out += scalar(value);
        return;
    }
    out += value.is_array() ? '[' : '{';
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
        if (it != value.begin())
            out += ',';
        // The key is turned into a JSON value so that it is quoted and escaped like other texts.
        if (value.is_object())
            out += scalar(it.key()) + ':';
        AppendPreview(*it, out, limit);
    }
    out += value.is_array() ? ']' : '}';
}

} // namespace

nlohmann::json ParseJson(std::string_view text, std::string& error) {
    if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
        error =
            "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels (at " + Location(text, at) + ")";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // parse throws on failure by default; catching the library's base exception covers its
        // number range errors as well as syntax errors.
        error = WithoutTag(e.what());
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

std::string JsonPreview(const nlohmann::json& value) {
    constexpr size_t kLimit = 64;
    std::string out;
    AppendPreview(value, out, kLimit);
    return PrintableText(out, kLimit);
}

std::string PrintableText(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    // The length is tested before each step and a step adds up to four bytes, so a result of 63
    // bytes can still grow to 67 with a limit of 64.
    for (; i < text.size() && out.size() < maxBytes;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
        } else if (size_t length = c >= 0x80 ? Utf8Length(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Writes the high and then the low four bits: byte 0x1b becomes \x1b.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    if (i < text.size())
        out += "...";
    return out;
}

} // namespace engine
