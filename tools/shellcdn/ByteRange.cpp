// Parsing of "bytes=FIRST-LAST", "bytes=FIRST-" and "bytes=-SUFFIX".
#include "tools/shellcdn/ByteRange.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace shellcdn {
namespace {

// Strips only spaces and tabs, and returns a view into the caller's buffer, so that buffer must
// outlive the result.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Digits only (no sign, no spaces inside), fitting 64 bits.
std::optional<uint64_t> Number(std::string_view text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check is what turns down
    // "12x".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

ByteRange ResolveByteRange(std::string_view header, uint64_t size) {
    const ByteRange whole{ByteRange::Kind::Whole, 0, size};
    header = Trim(header);
    if (!header.starts_with("bytes="))
        return whole;
    const std::string_view rangeSet = Trim(header.substr(6));
    const size_t dash = rangeSet.find('-');
    // Tested before the missing dash, so a list such as "bytes=1,2" is served whole rather than
    // answered as unsatisfiable.
    if (rangeSet.find(',') != std::string_view::npos)
        return whole;
    if (dash == std::string_view::npos)
        return {ByteRange::Kind::Unsatisfiable, 0, 0};
    const std::string_view firstText = Trim(rangeSet.substr(0, dash)),
                           lastText = Trim(rangeSet.substr(dash + 1));
    const ByteRange unsatisfiable{ByteRange::Kind::Unsatisfiable, 0, 0};
    if (firstText.empty()) { // the last SUFFIX bytes
        const auto suffix = Number(lastText);
        if (!suffix)
            return unsatisfiable;
        if (*suffix == 0 || size == 0)
            return unsatisfiable;
        // Of 1000 bytes, "-200" gives first 800 and length 200; "-5000" is cut to all 1000 bytes,
        // still as a Part.
        const uint64_t length = std::min(*suffix, size);
        return {ByteRange::Kind::Part, size - length, length};
    }
    const auto first = Number(firstText);
    // An open end becomes the largest number, which the min below brings down to the last byte.
    const auto last = lastText.empty() ? std::optional<uint64_t>(UINT64_MAX) : Number(lastText);
    if (!first || !last || *last < *first || *first >= size)
        return unsatisfiable;
    // For size 1000, "900-" gives 900 and length 100. An empty file was turned down above, so size
    // - 1 can't wrap.
    return {ByteRange::Kind::Part, *first, std::min(*last, size - 1) - *first + 1};
}

std::string ContentRange(const ByteRange& range, uint64_t size) {
    if (range.kind != ByteRange::Kind::Part)
        return "bytes */" + std::to_string(size);
    // The last byte is inclusive: first 0 and length 100 print "0-99". A Part from
    // ResolveByteRange has at least one byte.
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.first + range.length - 1) +
           "/" + std::to_string(size);
}

} // namespace shellcdn
