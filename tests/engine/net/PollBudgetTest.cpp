// Each poll takes in a bounded amount of response data: a large body from a fast server arrives over
// many polls, whole and in order, and requests that end while their transfer is paused end cleanly.
#include "NetTest.h"
#include "engine/net/DownloadHandlerScript.h"

#include <functional>
#include <vector>

namespace nettest {
namespace {

using engine::WebRequest;
using engine::WebRequestResult;

constexpr size_t kBudget = 256 * 1024;
// libcurl hands at most its receive buffer (64 KiB) per call; the call that starts under the budget
// is taken whole.
constexpr size_t kLargestChunk = 64 * 1024;

class PollBudgetTest : public WebRequestTest {
protected:
    void SetUp() override { system.SetPollBudget(kBudget, std::chrono::seconds(10)); }

    // Polls until `request` has some body and is not done (its transfer is then paused).
    void PollUntilPaused(const WebRequest& request) {
        ASSERT_TRUE(PollUntil(system, [&] { return request.DownloadedBytes() >= kBudget; }));
        ASSERT_FALSE(request.IsDone());
    }
};

TEST_F(PollBudgetTest, ALargeBodyArrivesOverManyPollsWhole) {
    const std::string content = RandomBytes(8 << 20, 41);
    cdn.WriteFile("big.bin", content);
    auto request = WebRequest::Get(cdn.Url("big.bin"));
    request->SetTimeout(0);
    request->SendWebRequest(system);
    int polls = 0;
    uint64_t before = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        system.Poll();
        ++polls;
        EXPECT_LE(request->DownloadedBytes() - before, kBudget + kLargestChunk) << "poll " << polls;
        before = request->DownloadedBytes();
    }
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_EQ(BodyOf(*request), content); // every byte once, in order
    EXPECT_GE(polls, static_cast<int>(content.size() / (kBudget + kLargestChunk)));
}

TEST_F(PollBudgetTest, TheBudgetIsSharedAndParallelBodiesArriveWhole) {
    std::vector<std::unique_ptr<WebRequest>> requests;
    std::vector<std::string> contents;
    for (int i = 0; i < 4; ++i) {
        contents.push_back(RandomBytes((2 << 20) + i * 4099, 50 + i));
        cdn.WriteFile("p" + std::to_string(i), contents.back());
        requests.push_back(WebRequest::Get(cdn.Url("p" + std::to_string(i))));
        requests.back()->SendWebRequest(system);
    }
    auto total = [&] {
        uint64_t sum = 0;
        for (const auto& request : requests)
            sum += request->DownloadedBytes();
        return sum;
    };
    auto allDone = [&] {
        return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
    };
    uint64_t before = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        system.Poll();
        // Each resumed transfer hands back the one chunk it held, then the budget holds.
        EXPECT_LE(total() - before, kBudget + requests.size() * kLargestChunk);
        before = total();
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_EQ(requests[i]->Result(), WebRequestResult::Success) << requests[i]->Error();
        EXPECT_EQ(BodyOf(*requests[i]), contents[i]) << i;
    }
}

TEST_F(PollBudgetTest, RequestsEndCleanlyWhilePaused) {
    cdn.WriteFile("big.bin", RandomBytes(4 << 20, 42));
    const std::vector<std::function<void(std::unique_ptr<WebRequest>&)>> endings = {
        [](auto& request) { request->Abort(); },
        [](auto& request) { request->Dispose(); },
        [](auto& request) { request.reset(); },
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        auto request = WebRequest::Get(cdn.Url("big.bin"));
        request->SendWebRequest(system);
        PollUntilPaused(*request);
        endings[i](request);
        EXPECT_EQ(system.ActiveCount(), 0u) << i;
        if (request) {
            EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << i;
        }
        for (int poll = 0; poll < 5; ++poll)
            system.Poll(); // nothing resumes a transfer that is gone (ASan)
    }
}

TEST_F(PollBudgetTest, AbortingOnePausedTransferLeavesTheOtherRunning) {
    const std::string content = RandomBytes(8 << 20, 43);
    cdn.WriteFile("big.bin", content);
    auto first = WebRequest::Get(cdn.Url("big.bin"));
    auto second = WebRequest::Get(cdn.Url("big.bin"));
    first->SendWebRequest(system);
    second->SendWebRequest(system);
    PollUntilPaused(*first);
    PollUntilPaused(*second);
    first->Abort();
    EXPECT_EQ(system.ActiveCount(), 1u);
    ASSERT_TRUE(PollUntilDone(system, *second));
    EXPECT_EQ(second->Result(), WebRequestResult::Success) << second->Error();
    EXPECT_EQ(BodyOf(*second), content);
}

// Refuses every chunk once armed.
class RefusingHandler final : public engine::DownloadHandlerScript {
public:
    RefusingHandler() : DownloadHandlerScript(std::vector<uint8_t>(64 * 1024)) {}
    bool armed = false;
    int chunksAfterArming = 0;

protected:
    bool ReceiveData(const uint8_t*, size_t) override {
        if (!armed)
            return true;
        ++chunksAfterArming;
        return false;
    }
};

TEST_F(PollBudgetTest, ARefusalOfTheBytesHeldByAPauseStopsTheTransfer) {
    // The first bytes of a poll are the ones a pause held, handed over when the poll resumes the
    // transfer: a handler refusing them ends the request as a refusal anywhere else does.
    cdn.WriteFile("big.bin", RandomBytes(4 << 20, 44));
    auto owned = std::make_unique<RefusingHandler>();
    RefusingHandler& handler = *owned;
    WebRequest request(cdn.Url("big.bin"), std::move(owned));
    request.SendWebRequest(system);
    PollUntilPaused(request);
    handler.armed = true;
    ASSERT_TRUE(PollUntilDone(system, request));
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError) << request.Error();
    EXPECT_EQ(request.Error(), "The download handler stopped the transfer.");
    EXPECT_EQ(handler.chunksAfterArming, 1) << "nothing reaches the handler after its refusal";
    EXPECT_EQ(system.ActiveCount(), 0u);
}

} // namespace
} // namespace nettest
