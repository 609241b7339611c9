// The download primitives against the dev resource server: what reaches the file, the error rule
// (only 200 succeeds), progress with and without a length, stalls, disposal in mid-transfer, and the
// whole-body download.
#include "update/CustomDownloader.h"

#include "tests/update/UpdateTest.h"
#include "update/Md5Stream.h"

#include <filesystem>
#include <optional>

namespace shelltest {
namespace {

using shell::CustomDownloader::SimpleDownload;
using shell::CustomDownloader::SingleStreamingWebRequest;

// Each test puts a body on the dev server, may add a rule that bends the answer, and builds a
// request from URL, local path and expected size, where 0 means the caller knows no size. Stall
// limits and rules are set before the request is built. The request is then polled through
// KeepWaiting until it returns false, and Dispose comes before the file is read back.
class CustomDownloaderTest : public UpdateTest {
protected:
    std::string Local(const std::string& name) const { return (DataFolder() / name).string(); }

    // Runs the streaming download to its end (recording progress), disposes it and returns it.
    void RunToEnd(SingleStreamingWebRequest& request, std::vector<float>* progress = nullptr) {
        if (progress)
            request.OnProgress = [progress](float p) { progress->push_back(p); };
        // A fatal assertion needs a void function and leaves only this helper: on a timeout
        // Dispose is skipped and the calling test goes on.
        ASSERT_TRUE(RunUntil([&] { return !request.KeepWaiting(); }));
        request.Dispose();
    }
};

TEST_F(CustomDownloaderTest, StreamsTheBodyToTheFileAndHashesIt) {
    const std::string body = RandomBytes(300000, 1);
    cdn.WriteFile("pack/a.zip", body);
    // These 24 bytes catch a download that appends: the file would then hold 300024 bytes and
    // differ from the body.
    WriteFile(Local("a.zip"), "old content that must go");
    SingleStreamingWebRequest request(cdn.Url("pack/a.zip"), Local("a.zip"), 0);
    std::vector<float> progress;
    RunToEnd(request, &progress);
    EXPECT_FALSE(request.IsError());
    EXPECT_EQ(ReadFile(Local("a.zip")), body);
    EXPECT_EQ(request.Md5(), Md5Hex(body));
    ASSERT_FALSE(progress.empty());
    // The caller gave size 0, so the fraction can only come from the length the server sent.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    const auto entries = cdn.Log();
    // Fatal, because entries[0] is read next. It also shows that one download costs exactly one
    // request, with no probe before it.
    ASSERT_EQ(entries.size(), 1u);
    // The empty "Accept-Encoding" goes out (the dev server does not log empty values): no encoding is
    // asked for.
    for (const auto& [name, value] : entries[0].headers)
        EXPECT_FALSE(name == "Accept-Encoding" && !value.empty()) << value;
}

TEST_F(CustomDownloaderTest, EveryAnswerButA200IsAnError) {
    const std::string body = RandomBytes(200000, 2);
    cdn.WriteFile("f.bin", body);
    shell::StallGuard::SetStallSeconds(1.0);
    struct Case {
        const char* name;
        shellcdn::Rule rule;
        bool error;
    };
    // Starts from a plain rule for f.bin and lets each row change just the field it is about, so
    // every case differs from "plain" in one respect.
    auto rule = [](auto edit) {
        shellcdn::Rule r = RuleFor("f.bin");
        edit(r);
        return r;
    };
    // The length cases turn on the count of bytes: "truncated" ends after 1000 of 200000, and
    // "longer length" announces 250000, so 50000 never come. A missing length alone is no error.
    const Case cases[] = {
        {"plain", rule([](auto&) {}), false},
        {"no length", rule([](auto& r) { r.noLength = true; }), false},
        {"redirect", rule([](auto& r) { r.redirectTo = "g.bin"; }), false},
        {"404", rule([](auto& r) { r.status = 404; }), true},
        {"500", rule([](auto& r) { r.status = 500; }), true},
        {"206", rule([](auto& r) { r.status = 206; }), true},
        {"reset", rule([](auto& r) { r.reset = true; }), true},
        {"truncated", rule([](auto& r) { r.truncateAfterBytes = 1000; }), true},
        {"longer length", rule([](auto& r) { r.contentLength = 250000; }), true},
        {"stall", rule([](auto& r) { r.stallAfterBytes = 1000; }), true},
    };
    // The redirect target holds the same body, so the content check below serves the redirected
    // case too.
    cdn.WriteFile("g.bin", body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules would otherwise pile up from case to case, and all of them match the same path.
        cdn.ClearRules();
        cdn.AddRule(c.rule);
        // Every case uses the same URL, so a failure line left from an earlier case would satisfy
        // the check for this one.
        log.Clear();
        SingleStreamingWebRequest request(cdn.Url("f.bin"), Local("f.bin"), 0);
        RunToEnd(request);
        EXPECT_EQ(request.IsError(), c.error);
        EXPECT_EQ(log.Contains("SingleStreamingWebRequest fail:" + cdn.Url("f.bin")), c.error);
        if (!c.error) {
            EXPECT_EQ(ReadFile(Local("f.bin")), body);
        }
    }
}

TEST_F(CustomDownloaderTest, ProgressUsesTheCallersSizeUntilTheServerGivesOne) {
    const std::string body = RandomBytes(400000, 3);
    cdn.WriteFile("slow.bin", body);
    shellcdn::Rule slow = RuleFor("slow.bin");
    // Without a length from the server the caller's size is the only base for a fraction. At
    // 1000000 bytes per second the body takes about 0.4 seconds, which leaves time for reports on
    // the way.
    slow.noLength = true;
    slow.bytesPerSecond = 1000000;
    cdn.AddRule(slow);
    {
        SingleStreamingWebRequest request(cdn.Url("slow.bin"), Local("slow.bin"), 800000);
        std::vector<float> progress;
        RunToEnd(request, &progress);
        ASSERT_FALSE(request.IsError());
        // Halfway through the body is a quarter of the caller's estimate; the end is 1.
        float highest = 0;
        // Leaves out the last report, which jumps to 1 whatever the estimate. Writing i + 1 <
        // size() also holds for an empty list, where size() - 1 would wrap around.
        for (size_t i = 0; i + 1 < progress.size(); ++i)
            highest = std::max(highest, progress[i]);
        EXPECT_GT(highest, 0.0f);
        // The whole body against the estimate is 400000 / 800000 = 0.5; the small margin is for
        // float rounding.
        EXPECT_LE(highest, 0.5f + 1e-6f);
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    }
    {
        SingleStreamingWebRequest request(cdn.Url("slow.bin"), Local("slow2.bin"), 0);
        std::vector<float> progress;
        RunToEnd(request, &progress);
        ASSERT_FALSE(request.IsError());
        // Covers the final report as well: with no size known, even a finished download does not
        // jump to 1.
        for (float p : progress)
            EXPECT_EQ(p, 0.0f) << "neither length: the download cannot tell";
    }
}

TEST_F(CustomDownloaderTest, ASlowTransferThatKeepsMovingIsNoStall) {
    // Longer in all than the stall limit, but never a second without bytes.
    const std::string body = RandomBytes(250000, 5);
    cdn.WriteFile("steady.bin", body);
    shellcdn::Rule steady = RuleFor("steady.bin");
    // 250000 bytes at this rate take about 2.5 seconds, against a limit of 1 second.
    steady.bytesPerSecond = 100000;
    cdn.AddRule(steady);
    shell::StallGuard::SetStallSeconds(1.0);
    SingleStreamingWebRequest streaming(cdn.Url("steady.bin"), Local("steady.bin"), 0);
    SimpleDownload whole(cdn.Url("steady.bin"));
    // The && stops at the first false operand, so the whole-body download is polled only once the
    // streaming one has ended.
    ASSERT_TRUE(RunUntil([&] { return !streaming.KeepWaiting() && !whole.KeepWaiting(); }));
    streaming.Dispose();
    EXPECT_FALSE(streaming.IsError());
    EXPECT_EQ(ReadFile(Local("steady.bin")), body);
    EXPECT_FALSE(whole.isError());
    EXPECT_EQ(whole.Data().size(), body.size());
}

TEST_F(CustomDownloaderTest, DisposingInMidTransferClosesTheFileAndKeepsItsBytes) {
    const std::string body = RandomBytes(600000, 4);
    cdn.WriteFile("big.bin", body);
    shellcdn::Rule slow = RuleFor("big.bin");
    slow.bytesPerSecond = 400000;
    cdn.AddRule(slow);
    SingleStreamingWebRequest request(cdn.Url("big.bin"), Local("big.bin"), 0);
    // KeepWaiting is called for its effect and its result dropped; the wait ends on progress
    // instead. Above 0.1 means more than 60000 of 600000 bytes have come, with most of the 1.5
    // second transfer still ahead.
    ASSERT_TRUE(RunUntil([&] {
        request.KeepWaiting();
        return request.Progress() > 0.1f;
    }));
    request.Dispose();
    const auto size = std::filesystem::file_size(Local("big.bin"));
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, body.size());
    // What was written must be an unbroken start of the body, whatever its length.
    EXPECT_EQ(ReadFile(Local("big.bin")), body.substr(0, size));
    EXPECT_FALSE(request.KeepWaiting());
}

TEST_F(CustomDownloaderTest, AFileThatCannotBeCreatedIsAnErrorAtOnce) {
    cdn.WriteFile("x.bin", "x");
    // The server does have x.bin, so the error can only come from the local path, whose folders do
    // not exist.
    SingleStreamingWebRequest request(cdn.Url("x.bin"), Local("missing/folder/x.bin"), 0);
    // Asked without running a frame first: the request has already ended when its constructor
    // returns.
    EXPECT_FALSE(request.KeepWaiting());
    EXPECT_TRUE(request.IsError());
}

TEST_F(CustomDownloaderTest, SimpleDownloadKeepsTheBodyOnlyFromA200) {
    cdn.WriteFile("small.txt", "hello|world");
    cdn.AddRule([] {
        shellcdn::Rule r = RuleFor("gone.txt");
        r.status = 404;
        return r;
    }());
    cdn.AddRule([] {
        shellcdn::Rule r = RuleFor("part.txt");
        r.status = 206;
        return r;
    }());
    // The 206 comes with a real body, so the status alone makes it an error.
    cdn.WriteFile("part.txt", "a part only");
    SimpleDownload ok(cdn.Url("small.txt"));
    SimpleDownload gone(cdn.Url("gone.txt"));
    SimpleDownload partial(cdn.Url("part.txt"));
    // Nothing normally listens on port 1, so this one fails without any HTTP status.
    SimpleDownload refused("http://127.0.0.1:1/none");
    ASSERT_TRUE(RunUntil([&] {
        return !ok.KeepWaiting() && !gone.KeepWaiting() && !partial.KeepWaiting() && !refused.KeepWaiting();
    }));
    EXPECT_FALSE(ok.isError());
    EXPECT_EQ(std::string(ok.Data().begin(), ok.Data().end()), "hello|world");
    EXPECT_TRUE(gone.isError());
    EXPECT_TRUE(partial.isError()) << "206 is no whole body";
    EXPECT_TRUE(refused.isError());
    // Dispose empties the data, so a caller has to take the body before it.
    ok.Dispose();
    EXPECT_TRUE(ok.Data().empty());
    EXPECT_FALSE(ok.KeepWaiting());
    EXPECT_FALSE(ok.isError()) << "the flag survives Dispose";
}

} // namespace
} // namespace shelltest
