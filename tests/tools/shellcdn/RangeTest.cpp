// The dev resource server as libcurl sees it: byte ranges (one range answered 206 with exactly those
// bytes, unsatisfiable and malformed ranges 416, several ranges the whole file), HEAD logged as HEAD,
// and rules that only set a status.
#include "tests/support/DevCdn.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <thread>

namespace cdntest {
namespace {

// Fetches files from a DevCdn through libcurl and compares status, body, headers and log. One
// callback gathers both body and headers into the answer, and HeaderValue picks single headers out
// of it. Tests that read the log go through FinishedLog. The status stays 0 when a transfer fails,
// though the bytes that came before the failure are kept.
struct CurlAnswer {
    long status = 0;
    std::string body;
    std::string headers;
};

// libcurl aborts the transfer when the callback returns a number other than the bytes it was
// handed, so the full size * count is returned.
size_t Append(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

CurlAnswer Fetch(const std::string& url, const std::string& range = {}, bool head = false) {
    CurlAnswer answer;
    CURL* curl = curl_easy_init();
    // The range goes out as a plain header, so malformed values such as "bytes=abc" reach the
    // server unchanged; an empty range adds no header at all.
    curl_slist* headers = range.empty() ? nullptr : curl_slist_append(nullptr, ("Range: " + range).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // libcurl does not copy this list, so it may be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// The log once its first `count` answers are over: the client may have its bytes before the server
// has counted them.
std::vector<shellcdn::LogEntry> FinishedLog(const shelltest::DevCdn& cdn, size_t count) {
    // Polls for about five seconds (500 waits of 10 ms), then returns the log as it is, so that
    // the caller's size check fails instead of the test hanging. The size is compared first
    // because begin() + count needs that many entries.
    for (int wait = 0; wait < 500; ++wait) {
        auto log = cdn.Log();
        if (log.size() >= count &&
            std::all_of(log.begin(), log.begin() + count, [](auto& e) { return e.finished; }))
            return log;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cdn.Log();
}

// The value runs from behind the colon and space to the line's end: "Content-Length" has 14
// letters, so it starts 16 past the match. An absent header gives an empty string, which the range
// table uses to say that no Content-Range is expected.
std::string HeaderValue(const std::string& headers, const std::string& name) {
    const size_t at = headers.find(name + ": ");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 2;
    return headers.substr(start, headers.find("\r\n", start) - start);
}

TEST(CdnRanges, AnswersEachRangeAsHttpSays) {
    shelltest::DevCdn cdn;
    std::string file;
    // Each run of 26 letters starts one later than the last, over three runs, so the content
    // repeats after 78 bytes and not 26; a slice from a wrong offset is then more likely to show.
    for (int i = 0; i < 1000; ++i)
        file += static_cast<char>('a' + i % 26 + (i / 26) % 3);
    cdn.WriteFile("pack/f.bin", file);
    struct Case {
        const char* range;
        long status;
        std::string body;
        const char* contentRange;
    } cases[] = {
        {"bytes=10-19", 206, file.substr(10, 10), "bytes 10-19/1000"},
        {"bytes=990-", 206, file.substr(990), "bytes 990-999/1000"},
        {"bytes=-5", 206, file.substr(995), "bytes 995-999/1000"},
        {"bytes=995-5000", 206, file.substr(995), "bytes 995-999/1000"},
        {"bytes=-5000", 206, file, "bytes 0-999/1000"},
        {"bytes=1000-", 416, "416 Range Not Satisfiable\n", "bytes */1000"},
        {"bytes=-0", 416, "416 Range Not Satisfiable\n", "bytes */1000"},
        {"bytes=5-2", 416, "", ""}, // malformed: refused before the file is looked at
        {"bytes=abc", 416, "", ""},
        {"bytes=0-1,5-6", 200, file, ""}, // several ranges: the whole file
        {"", 200, file, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const CurlAnswer answer = Fetch(cdn.Url("pack/f.bin"), c.range);
        EXPECT_EQ(answer.status, c.status);
        // A 416 with no contentRange in the table is a malformed range; only its status is
        // checked.
        if (c.status != 416 || *c.contentRange) {
            EXPECT_EQ(answer.body, c.body);
            EXPECT_EQ(HeaderValue(answer.headers, "Content-Range"), c.contentRange);
        }
    }
    const auto log = FinishedLog(cdn, std::size(cases));
    ASSERT_EQ(log.size(), std::size(cases)); // malformed ranges are logged too
    EXPECT_EQ(log[0].status, 206);
    EXPECT_EQ(log[0].bytesSent, 10u);
    EXPECT_EQ(log[7].status, 416);
}

TEST(CdnRanges, RangesApplyFaultsToThePartSent) {
    shelltest::DevCdn cdn;
    cdn.WriteFile("f.bin", "0123456789");
    shellcdn::Rule cut;
    cut.pattern = "f.bin";
    cut.truncateAfterBytes = 2;
    cdn.AddRule(cut);
    // The limit counts from the start of the range, not of the file: bytes 4 to 7 are "4567", and
    // two of them arrive. libcurl reports the short transfer as an error, so the status stays 0
    // and is not compared.
    const CurlAnswer answer = Fetch(cdn.Url("f.bin"), "bytes=4-7");
    EXPECT_EQ(answer.body, "45"); // cut short of the announced four bytes
}

TEST(CdnRequests, LogsHeadAsHeadAndSendsNoBody) {
    shelltest::DevCdn cdn;
    cdn.WriteFile("a.txt", "hello");
    const CurlAnswer head = Fetch(cdn.Url("a.txt"), "", true);
    EXPECT_EQ(head.status, 200);
    // A HEAD answer announces the length a GET would have, here 5, while its log entry counts 0
    // bytes sent.
    EXPECT_EQ(HeaderValue(head.headers, "Content-Length"), "5");
    EXPECT_EQ(HeaderValue(head.headers, "Accept-Ranges"), "bytes");
    Fetch(cdn.Url("a.txt"));
    const auto log = FinishedLog(cdn, 2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "HEAD");
    EXPECT_EQ(log[0].bytesSent, 0u);
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_EQ(log[1].bytesSent, 5u);
}

TEST(CdnRequests, RuleWithOnlyAStatusAnswersThatStatus) {
    shelltest::DevCdn cdn;
    cdn.WriteFile("a.txt", "hello");
    for (long status : {201L, 204L, 302L, 304L, 404L, 503L}) {
        SCOPED_TRACE(status);
        // The first matching rule wins, so without this the 201 rule of the first round would
        // answer the later rounds too.
        cdn.ClearRules();
        shellcdn::Rule rule;
        rule.pattern = "a.txt";
        rule.status = static_cast<int>(status);
        cdn.AddRule(rule);
        // libcurl does not follow redirects unless told to, so the 302 itself is what arrives.
        const CurlAnswer answer = Fetch(cdn.Url("a.txt"));
        EXPECT_EQ(answer.status, status);
        EXPECT_NE(answer.body, "hello");
        // HTTP allows no body with 204 and 304; for the other statuses it is enough that the
        // file's content is not served.
        if (status == 204 || status == 304) {
            EXPECT_EQ(answer.body, "");
        }
    }
}

} // namespace
} // namespace cdntest
