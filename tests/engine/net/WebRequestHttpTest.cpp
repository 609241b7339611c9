// Web requests over http against the dev resource server: bodies with and without a length, error
// statuses, time-outs, stalls, cut and reset connections, wrong lengths, redirects, headers, progress.
#include "NetTest.h"

#include <algorithm>

namespace nettest {
namespace {

using engine::WebRequestResult;

TEST_F(WebRequestTest, DeliversTheWholeBodyWithItsLength) {
    const std::string content = RandomBytes(200 * 1024 + 7, 1);
    cdn.WriteFile("packs/main.zip", content);

    auto request = Fetch(cdn.Url("packs/main.zip"));

    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(BodyOf(*request), content);
    EXPECT_EQ(request->DownloadedBytes(), content.size());
    // The odd spelling checks that response headers are found whatever their case.
    EXPECT_EQ(request->GetResponseHeader("content-LENGTH"), std::to_string(content.size()));
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_FLOAT_EQ(request->GetDownloadHandler()->GetProgress(), 1.0f);
}

TEST_F(WebRequestTest, DeliversAChunkedBodyWithoutLength) {
    const std::string content = RandomBytes(150 * 1024, 2);
    cdn.WriteFile("chunked/list.txt", content);
    shellcdn::Rule rule = RuleFor("chunked/*");
    rule.noLength = true;
    cdn.AddRule(rule);

    auto request = Fetch(cdn.Url("chunked/list.txt"));

    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(BodyOf(*request), content);
    // A header that was not sent reads as an empty string, so here it shows that the server
    // announced no length.
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), "");
    EXPECT_EQ(request->GetResponseHeader("Transfer-Encoding"), "chunked");
}

TEST_F(WebRequestTest, ErrorStatusesAreProtocolErrorsWithTheirBody) {
    // The file exists, so the 500 can only come from the rule; missing.txt has neither a file nor
    // a rule and gets the server's own 404.
    cdn.WriteFile("broken.txt", "content that is never served");
    shellcdn::Rule broken = RuleFor("broken.txt");
    broken.status = 500;
    cdn.AddRule(broken);
    shellcdn::Rule gone = RuleFor("gone/*");
    gone.status = 410;
    cdn.AddRule(gone);

    const struct {
        const char* path;
        long status;
        const char* body;
    } cases[] = {
        {"missing.txt", 404, "404 Not Found\n"},
        {"broken.txt", 500, "500 Internal Server Error\n"},
        {"gone/a.zip", 410, "410 Gone\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Fetch(cdn.Url(c.path));
        EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_NE(request->Error().find(std::to_string(c.status)), std::string::npos) << request->Error();
        // The body of an error answer still reaches the download handler, so a caller must check
        // the result before using the text as content.
        EXPECT_EQ(BodyOf(*request), c.body);
    }
}

TEST_F(WebRequestTest, TimeOutEndsAnAnswerThatNeverComes) {
    cdn.WriteFile("slow.txt", "late");
    shellcdn::Rule rule = RuleFor("slow.txt");
    // The delay of 20 seconds is far over the request's time-out of 1 second, yet under the 30
    // seconds of polling. If the time-out did not work, the answer would arrive and the result
    // check would fail.
    rule.delayMs = 20000;
    cdn.AddRule(rule);

    auto request = Fetch(cdn.Url("slow.txt"), 1);

    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(BodyOf(*request), "");
}

TEST_F(WebRequestTest, TimeOutEndsAStalledBody) {
    const std::string content = RandomBytes(100 * 1024, 3);
    cdn.WriteFile("stall.zip", content);
    shellcdn::Rule rule = RuleFor("stall.zip");
    // The server sends 4096 of the 102400 bytes and then nothing more, so the headers and part of
    // the body are in before the time-out strikes.
    rule.stallAfterBytes = 4096;
    cdn.AddRule(rule);

    auto request = Fetch(cdn.Url("stall.zip"), 1);

    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    // The bytes that came before the time-out stay counted and readable, so a failed request can
    // hold a partial body.
    EXPECT_EQ(request->DownloadedBytes(), 4096u);
    EXPECT_EQ(BodyOf(*request), content.substr(0, 4096));
    // The status had arrived with the headers, but a request that ends in a connection error
    // reports 0 again.
    EXPECT_EQ(request->ResponseCode(), 0);
}

TEST_F(WebRequestTest, CutAndResetConnectionsAreConnectionErrors) {
    const std::string content = RandomBytes(64 * 1024, 4);
    cdn.WriteFile("cut.zip", content);
    cdn.WriteFile("cutchunked.zip", content);
    cdn.WriteFile("reset.zip", content);
    cdn.WriteFile("long.zip", content);
    shellcdn::Rule cut = RuleFor("cut.zip");
    cut.truncateAfterBytes = 5000;
    cdn.AddRule(cut);
    shellcdn::Rule cutChunked = RuleFor("cutchunked.zip");
    cutChunked.truncateAfterBytes = 5000;
    // With no announced length to compare against, the cut shows only by the missing end of the
    // chunked body.
    cutChunked.noLength = true;
    cdn.AddRule(cutChunked);
    shellcdn::Rule reset = RuleFor("reset.zip");
    reset.reset = true;
    cdn.AddRule(reset);
    shellcdn::Rule longer = RuleFor("long.zip");
    // The announced length is 65636 for a file of 65536 bytes: the whole file arrives, but the
    // last 100 bytes are missing, so this too counts as a cut.
    longer.contentLength = content.size() + 100;
    cdn.AddRule(longer);

    const struct {
        const char* path;
        uint64_t bytes;
    } cases[] = {{"cut.zip", 5000}, {"cutchunked.zip", 5000}, {"reset.zip", 0}, {"long.zip", content.size()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The time-out of 10 seconds is a backstop. Each of these faults has to be noticed when
        // the connection ends, and the check for "timed out" below tells the two apart.
        auto request = Fetch(cdn.Url(c.path), 10);
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_NE(request->Error(), "");
        EXPECT_EQ(request->Error().find("timed out"), std::string::npos)
            << request->Error(); // seen, not waited out
        EXPECT_EQ(request->DownloadedBytes(), c.bytes);
        EXPECT_EQ(request->ResponseCode(), 0);
    }
}

TEST_F(WebRequestTest, ShorterAnnouncedLengthEndsTheBodyThere) {
    cdn.WriteFile("short.txt", "0123456789abcdef");
    shellcdn::Rule rule = RuleFor("short.txt");
    // Ten of the sixteen bytes are announced. The client takes the length at its word, so the body
    // is "0123456789" and the request succeeds although the file holds more.
    rule.contentLength = 10;
    cdn.AddRule(rule);

    auto request = Fetch(cdn.Url("short.txt"));

    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(BodyOf(*request), "0123456789");
}

TEST_F(WebRequestTest, FollowsRedirectsUpToTheLimit) {
    cdn.WriteFile("new/a.txt", "moved here");
    shellcdn::Rule moved = RuleFor("old/a.txt");
    // No status is set here, and the log below shows that the server then answers with 302.
    moved.redirectTo = "new/a.txt";
    cdn.AddRule(moved);
    // hop/0 -> hop/1 -> ... -> hop/8 -> new/a.txt: nine redirects, one more than followed.
    for (int hop = 0; hop <= 8; ++hop) {
        shellcdn::Rule rule = RuleFor("hop/" + std::to_string(hop));
        // Each hop points to the next and the last one to the real file, so a start at hop/N goes
        // through 9 - N redirects.
        rule.redirectTo = hop == 8 ? "new/a.txt" : "hop/" + std::to_string(hop + 1);
        // The operators bind from left to right: hop % 2 is 0 or 1, times 6 gives 0 or 6, hence
        // 301 for even hops and 307 for odd ones.
        rule.status = 301 + hop % 2 * 6; // 301 and 307 alternate
        cdn.AddRule(rule);
    }

    auto once = Fetch(cdn.Url("old/a.txt"));
    EXPECT_EQ(once->Result(), WebRequestResult::Success) << once->Error();
    EXPECT_EQ(once->ResponseCode(), 200);
    EXPECT_EQ(BodyOf(*once), "moved here");
    const auto log = cdn.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].path, "/old/a.txt");
    EXPECT_EQ(log[0].status, 302);
    EXPECT_EQ(log[1].path, "/new/a.txt");
    EXPECT_EQ(log[1].status, 200);

    // Starting at hop/1 takes exactly eight redirects, the most that are followed, and still
    // succeeds.
    auto eight = Fetch(cdn.Url("hop/1"));
    EXPECT_EQ(eight->Result(), WebRequestResult::Success) << eight->Error();
    EXPECT_EQ(BodyOf(*eight), "moved here");

    // The earlier fetches went through the same server, so their entries must go before the
    // requests of this one are counted.
    cdn.ClearLog();
    auto nine = Fetch(cdn.Url("hop/0"));
    EXPECT_EQ(nine->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(nine->Error().find("redirect"), std::string::npos) << nine->Error();
    EXPECT_EQ(BodyOf(*nine), "");
    // Hops 0 to 8 are each asked once; new/a.txt is not requested, since reaching it would take
    // the ninth redirect.
    EXPECT_EQ(cdn.Log().size(), 9u); // the first answer and eight followed redirects
}

TEST_F(WebRequestTest, RedirectsLeadOnlyToHttpAndHttps) {
    // The target is a real file inside the server's folder, so the failure comes from the kind of
    // URL and not from a missing file. A request made directly for a file URL is allowed; only
    // being led there by a server is not.
    const std::string secret = (cdn.Root() / "secret.txt").string();
    cdn.WriteFile("secret.txt", "not for redirects");
    shellcdn::Rule rule = RuleFor("escape");
    rule.redirectTo = "file://" + secret;
    cdn.AddRule(rule);

    auto request = Fetch(cdn.Url("escape"));

    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(BodyOf(*request), "");
}

TEST_F(WebRequestTest, SendsRequestHeadersAndRefusesBrokenOnes) {
    cdn.WriteFile("h.txt", "x");
    auto request = engine::WebRequest::Get(cdn.Url("h.txt?v=12"));
    EXPECT_TRUE(request->SetRequestHeader("Accept-Encoding", ""));
    EXPECT_TRUE(request->SetRequestHeader("X-Shell", "first"));
    EXPECT_TRUE(request->SetRequestHeader("x-shell", "second")); // replaces, whatever the case
    // A line break in a value would start a header of its own on the wire, so the setter refuses
    // it and returns false. The check at the end confirms that no "Injected" header reached the
    // server.
    EXPECT_FALSE(request->SetRequestHeader("X-Bad", "a\r\nInjected: yes"));
    EXPECT_FALSE(request->SetRequestHeader("Bad Name", "a"));
    EXPECT_FALSE(request->SetRequestHeader("", "a"));
    request->SendWebRequest(system);
    ASSERT_TRUE(PollUntilDone(system, *request));
    // Once the request has been sent, headers can no longer be changed.
    EXPECT_FALSE(request->SetRequestHeader("X-Late", "a"));

    const auto log = cdn.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/h.txt");
    EXPECT_EQ(log[0].query, "v=12");
    // The lookup compares names exactly, unlike GetResponseHeader, and gives a pointer into log,
    // so null means absent and differs from an empty value. The pointer is good only while log
    // lives.
    auto header = [&](const std::string& name) -> const std::string* {
        for (const auto& [key, value] : log[0].headers) {
            if (key == name)
                return &value;
        }
        return nullptr;
    };
    // (The server's HTTP parser drops headers with empty values, so "Accept-Encoding" is not seen here.)
    ASSERT_NE(header("X-Shell"), nullptr);
    EXPECT_EQ(*header("X-Shell"), "second");
    EXPECT_EQ(header("Injected"), nullptr);
}

TEST_F(WebRequestTest, ReportsStatusAndProgressWhileTheBodyArrives) {
    const std::string content = RandomBytes(128 * 1024, 5);
    cdn.WriteFile("paced.zip", content);
    shellcdn::Rule rule = RuleFor("paced.zip");
    // 128 KiB at 256 KiB per second take about half a second, which leaves time for many polls of
    // about 1 ms to see the body half arrived.
    rule.bytesPerSecond = 256 * 1024;
    cdn.AddRule(rule);

    auto request = engine::WebRequest::Get(cdn.Url("paced.zip"));
    // A request that has not been sent yet also reads as InProgress, so this result alone does not
    // tell that a transfer runs.
    EXPECT_EQ(request->Result(), WebRequestResult::InProgress);
    request->SendWebRequest(system);
    float last = 0.0f;
    bool sawPartial = false, monotonic = true, statusBeforeEnd = false;
    // PollUntil calls the condition before each poll and once more after the last, so it samples
    // the progress of every step, including the final value.
    ASSERT_TRUE(PollUntil(system, [&] {
        const float progress = request->DownloadProgress();
        monotonic = monotonic && progress >= last;
        last = progress;
        // Only samples taken before the end count here: afterwards a progress of 1 and a status of
        // 200 would prove nothing about what is visible during the transfer.
        if (!request->IsDone()) {
            sawPartial = sawPartial || (progress > 0.0f && progress < 1.0f);
            statusBeforeEnd = statusBeforeEnd || request->ResponseCode() == 200;
        }
        return request->IsDone();
    }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_TRUE(sawPartial);
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(statusBeforeEnd);
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_EQ(BodyOf(*request), content);
}

TEST_F(WebRequestTest, NothingListeningIsAConnectionError) {
    auto request = Fetch("http://127.0.0.1:1/x", 5); // a privileged port nothing here listens on
    // A refused connection gives no HTTP answer, so the result is a connection error with a
    // message and the status stays 0.
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 0);
}

} // namespace
} // namespace nettest
