// Many requests on the one multi handle, and how requests end early: abort, dispose, shutdown of
// the system, sending without a system.
#include "NetTest.h"
#include "engine/net/DownloadHandler.h"

#include <vector>

namespace nettest {
namespace {

using engine::WebRequest;
using engine::WebRequestResult;

// Twelve requests stall at 1000 of their 50000 bytes while four others run to the end, so a system
// that served requests one after another could not pass.
TEST_F(WebRequestTest, CarriesManyRequestsAtOnce) {
    shellcdn::Rule stall = RuleFor("stall/*");
    stall.stallAfterBytes = 1000;
    cdn.AddRule(stall);
    std::vector<std::unique_ptr<WebRequest>> stalled, quick;
    std::vector<std::string> quickContent;
    for (int i = 0; i < 12; ++i) {
        cdn.WriteFile("stall/" + std::to_string(i), RandomBytes(50000, 100 + i));
        stalled.push_back(WebRequest::Get(cdn.Url("stall/" + std::to_string(i))));
        stalled.back()->SendWebRequest(system);
    }
    for (int i = 0; i < 4; ++i) {
        // The sizes 30000, 31111, 32222 and 33333 all differ, so a body delivered to the wrong
        // request fails the comparison below.
        quickContent.push_back(RandomBytes(30000 + i * 1111, 200 + i));
        cdn.WriteFile("quick/" + std::to_string(i), quickContent.back());
        quick.push_back(WebRequest::Get(cdn.Url("quick/" + std::to_string(i))));
        quick.back()->SendWebRequest(system);
    }
    // Sending registers a request at once: the count is already 12 + 4 = 16 before the first poll.
    EXPECT_EQ(system.ActiveCount(), 16u);

    // Every stalled request holds its first bytes at the same time, and the others finish meanwhile.
    ASSERT_TRUE(PollUntil(system, [&] {
        bool all = true;
        // The test for exactly 1000 bytes must hold for all twelve within a single check, so they
        // have to be in flight together.
        for (const auto& request : stalled)
            all = all && request->DownloadedBytes() == 1000;
        for (const auto& request : quick)
            all = all && request->IsDone();
        return all;
    }));
    for (size_t i = 0; i < quick.size(); ++i) {
        EXPECT_EQ(quick[i]->Result(), WebRequestResult::Success) << quick[i]->Error();
        EXPECT_EQ(BodyOf(*quick[i]), quickContent[i]);
    }
    for (const auto& request : stalled)
        EXPECT_FALSE(request->IsDone());
    // Finished requests drop out of the count without being disposed: 16 - 4 = 12.
    EXPECT_EQ(system.ActiveCount(), 12u);

    for (const auto& request : stalled) {
        // Abort takes effect within the call. Nothing is polled before the result, the error and
        // the count are read.
        request->Abort();
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), "Request aborted");
        EXPECT_EQ(BodyOf(*request).size(), 1000u); // the handler stays after an abort
    }
    EXPECT_EQ(system.ActiveCount(), 0u);
    // One more poll with all aborted request objects still alive checks that the system copes with
    // having nothing left to run.
    system.Poll();
}

TEST_F(WebRequestTest, ParallelBodiesArriveIntact) {
    std::vector<std::unique_ptr<WebRequest>> requests;
    std::vector<std::string> contents;
    for (int i = 0; i < 16; ++i) {
        // Sizes run from 10000 to 10000 + 15 * 37000 = 565000 bytes, so the transfers end at
        // different times and bodies of very different length are pieced together side by side.
        contents.push_back(RandomBytes(10000 + i * 37000, 300 + i));
        cdn.WriteFile("files/" + std::to_string(i) + ".bin", contents.back());
        requests.push_back(WebRequest::Get(cdn.Url("files/" + std::to_string(i) + ".bin")));
        requests.back()->SendWebRequest(system);
    }
    ASSERT_TRUE(PollUntil(system, [&] {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
    }));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->Result(), WebRequestResult::Success) << requests[i]->Error();
        EXPECT_EQ(BodyOf(*requests[i]), contents[i]) << i;
    }
    // One log entry per request: a transfer that was repeated would push the count above 16.
    EXPECT_EQ(cdn.Log().size(), 16u);
}

// Counts bytes and says when it is destroyed.
class WatchedHandler final : public engine::DownloadHandler {
public:
    // Only a reference is kept, so the flag must outlive the handler. The test declares the flag
    // before the request that owns the handler, and locals are destroyed in reverse order.
    explicit WatchedHandler(bool& destroyed) : m_destroyed(destroyed) {}
    ~WatchedHandler() override { m_destroyed = true; }

protected:
    // Accepts each chunk and drops it. The test reads its progress from the request's
    // DownloadedBytes, so nothing needs storing here.
    bool ReceiveData(const uint8_t*, size_t) override { return true; }

private:
    bool& m_destroyed;
};

TEST_F(WebRequestTest, DisposeStopsTheTransferAndReleasesTheHandler) {
    cdn.WriteFile("stall.bin", RandomBytes(20000, 6));
    shellcdn::Rule stall = RuleFor("stall.bin");
    stall.stallAfterBytes = 500;
    cdn.AddRule(stall);
    bool destroyed = false;
    WebRequest request(cdn.Url("stall.bin"), std::make_unique<WatchedHandler>(destroyed));
    request.SendWebRequest(system);
    // Waiting for the 500 bytes makes sure that Dispose hits a running transfer and not one that
    // has yet to start.
    ASSERT_TRUE(PollUntil(system, [&] { return request.DownloadedBytes() == 500; }));

    // The checks below follow without a poll, so the handler's destruction, the error result and
    // the deregistration must all be complete when Dispose returns.
    request.Dispose();

    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(request.IsDisposed());
    EXPECT_EQ(request.GetDownloadHandler(), nullptr);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(system.ActiveCount(), 0u);
    system.Poll();
    request.SendWebRequest(system); // refused: disposed
    EXPECT_EQ(system.ActiveCount(), 0u);
}

TEST_F(WebRequestTest, DestroyingARequestInFlightDeregistersIt) {
    cdn.WriteFile("stall.bin", RandomBytes(20000, 7));
    shellcdn::Rule stall = RuleFor("stall.bin");
    stall.stallAfterBytes = 100;
    cdn.AddRule(stall);
    auto request = WebRequest::Get(cdn.Url("stall.bin"));
    request->SendWebRequest(system);
    ASSERT_TRUE(PollUntil(system, [&] { return request->DownloadedBytes() == 100; }));
    // Destroys the request without an abort or dispose first, so its destructor alone has to take
    // it off the system.
    request.reset();
    EXPECT_EQ(system.ActiveCount(), 0u);
    // Several polls give the system the chance to touch the destroyed request, should any
    // registration have been left behind.
    for (int i = 0; i < 5; ++i)
        system.Poll();
}

TEST_F(WebRequestTest, ShuttingTheSystemDownEndsRequestsInFlight) {
    cdn.WriteFile("stall.bin", RandomBytes(20000, 8));
    cdn.WriteFile("a.txt", "a");
    shellcdn::Rule stall = RuleFor("stall.bin");
    stall.stallAfterBytes = 100;
    cdn.AddRule(stall);
    auto network = WebRequest::Get(cdn.Url("stall.bin"));
    // A plain file path instead of a URL, so that shutdown also meets a request that does not go
    // through the server.
    auto local = WebRequest::Get((cdn.Root() / "a.txt").string());
    {
        // The inner scope destroys this system at its closing brace while both requests live on
        // outside, where their results can still be read.
        engine::WebRequestSystem other;
        EXPECT_EQ(engine::WebRequestSystem::Current(), &system); // the first system stays current
        network->SendWebRequest(other);
        ASSERT_TRUE(PollUntil(other, [&] { return network->DownloadedBytes() == 100; }));
        local->SendWebRequest(other); // not polled: still unread
    }
    for (const auto* request : {network.get(), local.get()}) {
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), "The web request system was shut down.");
    }
}

TEST_F(WebRequestTest, ARequestIsSentOnce) {
    cdn.WriteFile("a.txt", "a");
    auto request = WebRequest::Get(cdn.Url("a.txt"));
    request->SendWebRequest(); // the current system: this fixture's
    // The second send must change nothing: the active count stays at 1 and the server logs one
    // request.
    request->SendWebRequest();
    EXPECT_EQ(system.ActiveCount(), 1u);
    ASSERT_TRUE(PollUntilDone(system, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(cdn.Log().size(), 1u);
}

TEST(WebRequestWithoutSystem, SendingFailsAtOnce) {
    // This test uses no fixture, so no system is created for it. The assertion makes sure that
    // none is left over from another test either.
    ASSERT_EQ(engine::WebRequestSystem::Current(), nullptr);
    auto request = WebRequest::Get("http://127.0.0.1:1/x");
    request->SendWebRequest();
    // Nothing is polled before this, so the failure has to be set inside SendWebRequest.
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "No web request system is running.");
}

} // namespace
} // namespace nettest
