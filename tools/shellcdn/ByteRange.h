// The Range request header of the dev resource server: which bytes of a file of a given size a
// request asks for. One range is answered 206 with those bytes; a range that starts past the end, an
// empty suffix or a malformed byte range is unsatisfiable (416); several ranges or another unit are
// ignored and the whole file is served (200), as HTTP allows. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shellcdn {

struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    uint64_t first = 0;  // the first byte served
    uint64_t length = 0; // bytes served (Part; the file size for Whole)
};

// header: the Range header's value ("" when absent).
ByteRange ResolveByteRange(std::string_view header, uint64_t size);

// "bytes 0-99/1000" for a part, "bytes */1000" for an unsatisfiable range.
std::string ContentRange(const ByteRange& range, uint64_t size);

} // namespace shellcdn
