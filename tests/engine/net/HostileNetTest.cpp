// Servers and URLs that would make a download endless or huge: bodies past the handler's limit (with
// and without a length), stalls before the headers, an interim answer only, a long announced body
// that never comes, an oversized header, and file URLs naming a device or a FIFO.
#include "NetTest.h"
#include "engine/net/DownloadHandlerScript.h"

#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nettest {
namespace {

using engine::WebRequestResult;

// A loopback server that answers one connection with canned bytes and then stays silent until it
// is destroyed.
class RawServer {
public:
    // The socket is bound and listening before the constructor returns, so a client may connect at
    // once: the kernel queues the connection until the thread reaches accept.
    explicit RawServer(std::string answer) : m_answer(std::move(answer)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname
        // reads it back below for Url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            int client = ::accept(m_listen, nullptr, nullptr);
            // accept fails when the destructor shuts the listening socket down before a client
            // came; the thread then ends and can be joined.
            if (client < 0)
                return;
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            // send may take only part of the bytes, so the loop goes on from where it stopped. An
            // empty answer skips it, which gives the server that is silent before its headers.
            for (size_t sent = 0; sent < m_answer.size();) {
                // A client that gives up early closes its end; without MSG_NOSIGNAL the next send
                // would raise SIGPIPE and kill the test process.
                ssize_t n = ::send(client, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            // The connection stays open here, because closing it would end the transfer as a cut
            // connection instead of a stall.
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::close(client);
        });
    }
    // The flag ends the silent wait and the shutdown wakes a pending accept, so both come before
    // the join. The join must finish before the members go, since the thread uses them through
    // this.
    ~RawServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/x"; }

private:
    std::string m_answer;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class HostileNetTest : public WebRequestTest {
protected:
    // The limit is set before the request is sent, so it covers the first byte. A failed wait is
    // recorded with EXPECT, as ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<engine::WebRequest> FetchLimited(const std::string& url, uint64_t maxBytes) {
        auto request = engine::WebRequest::Get(url);
        request->GetDownloadHandler()->SetMaxBytes(maxBytes);
        request->SendWebRequest(system);
        EXPECT_TRUE(PollUntilDone(system, *request)) << url;
        return request;
    }
};

TEST_F(HostileNetTest, BodiesPastTheHandlersLimitFailClearly) {
    cdn.WriteFile("big.bin", RandomBytes(300 * 1024, 4));
    cdn.WriteFile("chunked/big.bin", RandomBytes(300 * 1024, 5));
    shellcdn::Rule chunked = RuleFor("chunked/*");
    // Without an announced length the limit can only be noticed by counting the bytes that arrive.
    chunked.noLength = true;
    cdn.AddRule(chunked);
    std::string local = (cdn.Root() / "big.bin").string();
    for (const std::string& url : {cdn.Url("big.bin"), cdn.Url("chunked/big.bin"), "file://" + local}) {
        auto request = FetchLimited(url, 100 * 1024);
        EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError) << url;
        EXPECT_EQ(request->Error(),
                  "The response body is larger than the 102400 bytes this download may take.");
        // The count of received bytes may pass the limit, up to the whole body of 300 KiB, but the
        // buffer checked next must hold no more than 102400.
        EXPECT_LE(request->DownloadedBytes(), 300u * 1024) << url;
        EXPECT_LE(BodyOf(*request).size(), 100u * 1024) << url;
    }
    // The limit fits each kind; a buffer takes 64 MiB unless told otherwise.
    EXPECT_EQ(engine::WebRequest::Get("x")->GetDownloadHandler()->MaxBytes(), 64ull << 20);
    struct Streaming : engine::DownloadHandlerScript {
        Streaming() : DownloadHandlerScript({}) {}
        bool ReceiveData(const uint8_t*, size_t) override { return true; }
    };
    EXPECT_EQ(Streaming().MaxBytes(), engine::DownloadHandler::kNoLimit); // it holds one buffer at a time
    // A body of exactly the limit, 307200 bytes, still succeeds: only more than that fails.
    auto request = FetchLimited(cdn.Url("big.bin"), 300 * 1024);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
}

TEST_F(HostileNetTest, FileUrlsReadOnlyRegularFiles) {
    std::string fifo = (cdn.Root() / "pipe").string();
    // The FIFO has no writer, so a plain blocking open for reading would hang, just as reading
    // /dev/zero would go on without end. Neither may be stopped by the size limit, which is why it
    // is lifted below.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& url : {std::string("file:///dev/zero"), "file://" + fifo, fifo}) {
        auto request = FetchLimited(url, engine::DownloadHandler::kNoLimit);
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << url;
        EXPECT_NE(request->Error().find("it is not a regular file"), std::string::npos) << request->Error();
    }
}

TEST_F(HostileNetTest, ServersThatStallOrFloodTheHeadersEndTheTransfer) {
    struct Case {
        const char* what;
        std::string answer;
        const char* error;
    } cases[] = {
        {"silent before the headers", "", "Operation too slow"},
        {"100 Continue only", "HTTP/1.1 100 Continue\r\n\r\n", "Operation too slow"},
        {"a huge length, then silence", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc",
         "Operation too slow"},
        {"a header line of 1 MB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n",
         "The response headers are too large to read"},
        {"headers of 2 MB in all",
         [] {
             // Forty headers of 50000 bytes make about 2 MB, while each line stays far below the 1
             // MB line of the case above, so it is the total that is refused.
             std::string answer = "HTTP/1.1 200 OK\r\n";
             for (int i = 0; i < 40; ++i)
                 answer += "X-" + std::to_string(i) + ": " + std::string(50000, 'b') + "\r\n";
             return answer + "\r\n";
         }(),
         "Too large response headers"},
    };
    for (const Case& c : cases) {
        RawServer server(c.answer);
        auto request = engine::WebRequest::Get(server.Url());
        // With the size limit lifted, the announced 99999999999 bytes are not refused for their
        // size, and the transfer has to end through the stall check.
        request->GetDownloadHandler()->SetMaxBytes(engine::DownloadHandler::kNoLimit);
        // The smallest limits make a stall show after about a second, well inside the 30 seconds
        // that polling allows.
        request->SetLowSpeedLimit(1, 1);
        request->SendWebRequest(system);
        ASSERT_TRUE(PollUntilDone(system, *request)) << c.what;
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << c.what;
        EXPECT_NE(request->Error().find(c.error), std::string::npos) << c.what << ": " << request->Error();
    }
    // Every transfer has these limits unless its caller sets its own.
    auto request = engine::WebRequest::Get("x");
    EXPECT_EQ(request->ConnectTimeout(), engine::WebRequest::kDefaultConnectTimeout);
    EXPECT_EQ(request->LowSpeedSeconds(), engine::WebRequest::kDefaultLowSpeedSeconds);
}

} // namespace
} // namespace nettest
