// The dev resource server's runtime behaviour: rules added and cleared while it runs, first match
// wins, rules spent after `times`, the request log and its listener, start failures, and stopping
// while an answer is stalled.
#include "tools/shellcdn/CdnServer.h"

#include "RawHttp.h"
#include "tests/support/DevCdn.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace cdntest {
namespace {

// Runs real servers on the loopback address and fetches from them with RawGet, then checks the
// answer, the log or the error. RawGet reads until the connection ends, so calls from one thread
// reach the server one after another; only the stop test fetches from several threads. RuleFor
// sets just the pattern, leaving each test to add the one fault it is about.
shellcdn::Rule RuleFor(std::string pattern) {
    shellcdn::Rule rule;
    rule.pattern = std::move(pattern);
    return rule;
}

TEST(CdnServer, AppliesTheFirstLiveRuleAndSpendsCountedOnes) {
    shelltest::DevCdn cdn;
    cdn.WriteFile("pack/a.zip", "package");
    // Both patterns match pack/a.zip, so the order of adding decides: the first rule answers
    // twice, and the third request falls through to the 404 rule.
    shellcdn::Rule twice = RuleFor("pack/*");
    twice.status = 503;
    twice.times = 2;
    cdn.AddRule(twice);
    shellcdn::Rule later = RuleFor("*.zip");
    later.status = 404;
    cdn.AddRule(later);

    EXPECT_EQ(RawGet(cdn.Port(), "/pack/a.zip").status, 503);
    EXPECT_EQ(RawGet(cdn.Port(), "/pack/a.zip").status, 503);
    EXPECT_EQ(RawGet(cdn.Port(), "/pack/a.zip").status, 404); // the counted rule is spent
    cdn.ClearRules();
    const RawAnswer served = RawGet(cdn.Port(), "/pack/a.zip");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "package");
}

TEST(CdnServer, LogsEveryRequestInOrder) {
    shelltest::DevCdn cdn;
    cdn.WriteFile("a.txt", "12345");
    shellcdn::Rule cut = RuleFor("b.txt");
    cut.truncateAfterBytes = 2;
    cdn.AddRule(cut);
    cdn.WriteFile("b.txt", "abcdef");

    RawGet(cdn.Port(), "/a.txt?v=3&x=%20");
    RawGet(cdn.Port(), "/missing");
    const RawAnswer truncated = RawGet(cdn.Port(), "/b.txt");
    // The header still announces the whole file of 6 bytes although 2 are sent; the log keeps
    // status 200 but counts the 2.
    EXPECT_NE(truncated.head.find("Content-Length: 6"), std::string::npos) << truncated.head;
    EXPECT_EQ(truncated.body, "ab");

    const auto log = cdn.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "/a.txt");
    // The query is logged as it was sent, without the question mark and with %20 still encoded.
    EXPECT_EQ(log[0].query, "v=3&x=%20");
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[0].bytesSent, 5u);
    EXPECT_EQ(log[1].path, "/missing");
    EXPECT_EQ(log[1].status, 404);
    EXPECT_EQ(log[2].status, 200);
    EXPECT_EQ(log[2].bytesSent, 2u);
    for (const auto& entry : log)
        EXPECT_TRUE(entry.finished);
    cdn.ClearLog();
    EXPECT_TRUE(cdn.Log().empty());
}

TEST(CdnServer, TellsItsListenerAboutEachFinishedAnswer) {
    shelltest::DevCdn base;
    base.WriteFile("a.txt", "hello");
    // The DevCdn only lends its folder here; the server under test is a second one, so that its
    // listener can be set before it starts.
    shellcdn::CdnServer server(base.Root());
    std::vector<shellcdn::LogEntry> heard;
    std::mutex heardMutex;
    server.SetLogListener([&](const shellcdn::LogEntry& entry) {
        std::lock_guard lock(heardMutex);
        heard.push_back(entry);
    });
    std::string error;
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(server.Start(0, error)) << error;
    RawGet(server.Port(), "/a.txt");
    // The vector is read below without the lock, so the server has to be stopped first: the test
    // relies on no listener call coming after that.
    server.Stop();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].path, "/a.txt");
    EXPECT_EQ(heard[0].bytesSent, 5u);
    EXPECT_TRUE(heard[0].finished);
}

TEST(CdnServer, ReportsWhyItCannotStart) {
    shelltest::DevCdn taken;
    std::string error;
    shellcdn::CdnServer samePort(taken.Root());
    // The DevCdn is already listening on this port, so a second server cannot have it.
    EXPECT_FALSE(samePort.Start(taken.Port(), error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(taken.Port()));

    shellcdn::CdnServer noFolder(taken.Root() / "missing");
    EXPECT_FALSE(noFolder.Start(0, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    EXPECT_FALSE(noFolder.IsRunning());
}

TEST(CdnServer, StopEndsStalledAndDelayedAnswers) {
    auto cdn = std::make_unique<shelltest::DevCdn>();
    cdn->WriteFile("stall.bin", std::string(10000, 'x'));
    cdn->WriteFile("late.bin", "late");
    shellcdn::Rule stall = RuleFor("stall.bin");
    stall.stallAfterBytes = 10;
    cdn->AddRule(stall);
    shellcdn::Rule late = RuleFor("late.bin");
    // Ten minutes: the test can end soon only if stopping breaks off the wait.
    late.delayMs = 600000;
    cdn->AddRule(late);
    const uint16_t port = cdn->Port();
    RawAnswer stalled, delayed;
    std::thread stallClient([&] { stalled = RawGet(port, "/stall.bin"); });
    std::thread delayClient([&] { delayed = RawGet(port, "/late.bin"); });
    // Stopping must hit answers already under way. The delayed one has sent nothing yet, so the 10
    // bytes come from the stalled one; they are summed because either client may be first in the
    // log.
    while (cdn->Log().size() < 2 || cdn->Log()[0].bytesSent + cdn->Log()[1].bytesSent < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    cdn.reset(); // returns only once both answers have been given up

    // The clients return only when their connections end, so they are joined after the server is
    // gone, and their answers are read only after the joins.
    stallClient.join();
    delayClient.join();
    EXPECT_EQ(stalled.status, 200);
    EXPECT_EQ(stalled.body, std::string(10, 'x'));
    EXPECT_NE(delayed.body, "late");
}

} // namespace
} // namespace cdntest
