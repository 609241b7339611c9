// Fault rules of the dev resource server and the entries of its request log: plain data, shared by
// the server, the rules-file reader and tests. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shellcdn {

// How to answer requests whose path (relative to the served folder, no leading "/") matches
// `pattern`. The first live rule that matches wins; the fields combine (a delay, then the answer).
struct Rule {
    std::string pattern;                        // glob: "*" any run of characters ("/" included), "?" one
    int status = 0;                             // answer with this status and a short text body; 0 = serve
    int delayMs = 0;                            // wait before answering
    std::optional<uint64_t> stallAfterBytes;    // send this many body bytes, then hold the connection silent
    std::optional<uint64_t> truncateAfterBytes; // send this many body bytes, then close
    bool reset = false;                         // reset the connection instead of answering
    bool noLength = false;                      // chunked transfer, no Content-Length
    std::optional<uint64_t> contentLength;      // announce this Content-Length whatever the body's size
    uint64_t bytesPerSecond = 0;                // bandwidth cap; 0 = none
    std::string redirectTo; // answer 302 (or `status` if 3xx): a path here, or a URL with "://"
    int times = 0;          // 0 = every request; N = the next N matches, then spent
};

struct LogEntry {
    std::string method; // "GET" or "HEAD"
    std::string path;   // as requested, percent-decoded, query removed
    std::string query;  // the text after "?", if any
    std::vector<std::pair<std::string, std::string>> headers;
    int status = 0;         // the status answered; 0 when the connection was reset instead
    uint64_t bytesSent = 0; // body bytes written so far
    bool finished = false;  // the answer is over (fully sent, cut, reset or abandoned by the client)
};

bool GlobMatch(std::string_view pattern, std::string_view path);

} // namespace shellcdn
