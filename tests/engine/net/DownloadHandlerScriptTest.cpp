// The scripted download handler: the body arrives exactly once, in order, through the caller's
// buffer and never in pieces larger than it; returning false stops the transfer; a handler can fail
// its request when the content turns out unusable.
#include "engine/net/DownloadHandlerScript.h"

#include "NetTest.h"

#include <vector>

namespace nettest {
namespace {

using engine::WebRequest;
using engine::WebRequestResult;

// Runs requests over HTTP and from local files with a handler that records every callback. The
// request takes ownership of the handler, and PollUntilDone drives the system until the transfer
// ends. The handler may first be told the content length, then gets the body in chunks through its
// own buffer, and is told of completion only if it refused nothing. Depending on its settings it
// can refuse a given chunk or fail the request at the end. Tests keep a reference to it and read
// the records once the request is done.
class RecordingHandler final : public engine::DownloadHandlerScript {
public:
    // The base class receives the buffer, whose size limits each chunk. Chunks count from 0, so
    // the default of -1 never matches and nothing is refused.
    explicit RecordingHandler(size_t bufferSize, int refuseAtChunk = -1)
        : DownloadHandlerScript(std::vector<uint8_t>(bufferSize)), m_refuseAt(refuseAtChunk) {}

    std::string received;
    // A list instead of one value, so that a missing or repeated length report is noticed.
    std::vector<uint64_t> lengths;
    int chunks = 0;
    int completions = 0;
    bool outsideBuffer = false;
    size_t largestChunk = 0;
    std::string refusalText;      // the error set when refusing; empty refuses without one
    std::string failAtCompletion; // fails the request in CompleteContent when set

protected:
    void ReceiveContentLength(uint64_t length) override { lengths.push_back(length); }
    bool ReceiveData(const uint8_t* data, size_t length) override {
        // The count goes up even for the refused chunk, but its bytes are not recorded: refusing
        // at 3 ends with 4 chunks counted and 3 stored.
        if (chunks++ == m_refuseAt)
            return refusalText.empty() ? false : Fail(refusalText);
        // Stays true once any chunk has started somewhere other than the beginning of the
        // handler's buffer.
        outsideBuffer = outsideBuffer || data != Buffer();
        largestChunk = std::max(largestChunk, length);
        received.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void CompleteContent() override {
        ++completions;
        // This callback returns nothing, so calling Fail is the way to turn a finished transfer
        // into an error.
        if (!failAtCompletion.empty())
            Fail(failAtCompletion);
    }

private:
    int m_refuseAt;
};

struct DeliveryCase {
    const char* name;
    bool overHttp;
    bool chunked;
    size_t bufferSize;
};

class DownloadHandlerScriptTest : public WebRequestTest,
                                  public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DownloadHandlerScriptTest, SeesEveryByteOnceThroughTheBuffer) {
    const DeliveryCase& c = GetParam();
    // The size is no multiple of any buffer size used here, so the last chunk cannot fill the
    // buffer: four buffers of 65536 hold 262144 bytes and leave 37857.
    const std::string content = RandomBytes(300001, 9);
    const auto file = cdn.WriteFile("body.bin", content);
    if (c.chunked) {
        shellcdn::Rule rule = RuleFor("body.bin");
        // Makes the server send no length, so the handler must not be told one.
        rule.noLength = true;
        cdn.AddRule(rule);
    }
    auto handler = std::make_unique<RecordingHandler>(c.bufferSize);
    // Moving the unique_ptr does not move the handler itself, so this reference stays valid for as
    // long as the request owns it.
    RecordingHandler& recorded = *handler;
    WebRequest request(c.overHttp ? cdn.Url("body.bin") : "file://" + file.string(), std::move(handler));
    request.SendWebRequest(system);
    ASSERT_TRUE(PollUntilDone(system, request));

    EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    // Compares inside EXPECT_TRUE so that a failure does not print 300001 random bytes.
    EXPECT_TRUE(recorded.received == content);
    EXPECT_FALSE(recorded.outsideBuffer);
    EXPECT_LE(recorded.largestChunk, c.bufferSize);
    EXPECT_EQ(recorded.completions, 1);
    if (c.chunked)
        EXPECT_TRUE(recorded.lengths.empty());
    else
        EXPECT_EQ(recorded.lengths, std::vector<uint64_t>{content.size()});
}

// The last argument names each case after its name field; GoogleTest does not accept spaces or
// punctuation such as dashes there.
INSTANTIATE_TEST_SUITE_P(Deliveries, DownloadHandlerScriptTest,
                         ::testing::Values(DeliveryCase{"HttpWithLength64K", true, false, 65536},
                                           DeliveryCase{"HttpChunked64K", true, true, 65536},
                                           DeliveryCase{"HttpSmallBuffer", true, false, 1000},
                                           DeliveryCase{"File64K", false, false, 65536},
                                           DeliveryCase{"FileSmallBuffer", false, false, 777}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, ReturningFalseStopsTheTransfer) {
    const std::string content = RandomBytes(2 * 1024 * 1024, 10);
    const auto file = cdn.WriteFile("big.bin", content);
    for (const std::string& url : {cdn.Url("big.bin"), file.string()}) {
        for (const std::string reason : {"", "Disk full"}) {
            SCOPED_TRACE(url + " / " + reason);
            // The chunk with index 3 is refused, so three chunks of 4096 bytes are accepted first.
            auto handler = std::make_unique<RecordingHandler>(4096, 3);
            handler->refusalText = reason;
            RecordingHandler& recorded = *handler;
            WebRequest request(url, std::move(handler));
            request.SendWebRequest(system);
            ASSERT_TRUE(PollUntilDone(system, request));

            EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
            EXPECT_EQ(request.Error(),
                      reason.empty() ? "The download handler stopped the transfer." : reason);
            EXPECT_EQ(recorded.chunks, 4); // nothing after the refusal
            // Exactly 12288 bytes arrive in three chunks, so the buffer is filled before each
            // call, over HTTP as well.
            EXPECT_EQ(recorded.received, content.substr(0, 3 * 4096));
            EXPECT_EQ(recorded.completions, 0);
            // The rest of the 2 MiB is not fetched after the refusal, and the request no longer
            // counts as active.
            EXPECT_LT(request.DownloadedBytes(), content.size());
            EXPECT_EQ(system.ActiveCount(), 0u);
        }
    }
}

TEST_F(WebRequestTest, AHandlerCanFailItsRequestAtCompletion) {
    cdn.WriteFile("image.png", "not a png");
    auto handler = std::make_unique<RecordingHandler>(65536);
    handler->failAtCompletion = "Failed to decode image 'image.png': not a PNG file.";
    WebRequest request(cdn.Url("image.png"), std::move(handler));
    request.SendWebRequest(system);
    ASSERT_TRUE(PollUntilDone(system, request));

    // The transfer itself worked, as the 200 below shows; the result still reports the handler's
    // failure and its text.
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request.Error(), "Failed to decode image 'image.png': not a PNG file.");
    EXPECT_EQ(request.ResponseCode(), 200);
}

} // namespace
} // namespace nettest
