// What goes out on the wire: the streaming download, the whole-body download and the text fetch each
// send "Accept-Encoding" with an empty value, so that a server sends the body as stored and its length
// matches the meta file's size. A loopback server records the raw request heads (the dev server drops
// headers with empty values, so it cannot show this).
#include "engine/routine/RoutineScheduler.h"
#include "tests/update/UpdateFlowTest.h"
#include "update/CustomDownloader.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace shelltest {
namespace {

// Answers every connection with a 200 of two bytes and keeps each request head.
class HeadRecorder {
public:
    HeadRecorder() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HeadRecorder() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
    }
    std::vector<std::string> Heads() const {
        std::lock_guard lock(m_mutex);
        return m_heads;
    }

private:
    void Serve() {
        while (!m_stop) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard lock(m_mutex);
                m_heads.push_back(head);
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)!::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heads;
    std::thread m_thread;
};

// The text fetch as the Android copy out of the app package runs it; marks the end.
engine::Routine CopyThenMark(shell::AppUpdateAndDownloader* updater, std::string url, std::string local,
                             bool* done) {
    engine::Routine copy = updater->CopyFile(url, local);
    co_await std::move(copy);
    *done = true;
}

using IdentityEncodingTest = UpdateFlowTest;

TEST_F(IdentityEncodingTest, EveryDownloadAsksForTheBodyAsStored) {
    HeadRecorder server;
    shell::CustomDownloader::SingleStreamingWebRequest streaming(server.Url("package.zip"),
                                                                 (DataFolder() / "package.zip").string(), 0);
    shell::CustomDownloader::SimpleDownload whole(server.Url("file.bin"));
    ASSERT_TRUE(RunUntil([&] { return !streaming.KeepWaiting() && !whole.KeepWaiting(); }));
    EXPECT_FALSE(streaming.IsError());
    EXPECT_FALSE(whole.isError());
    streaming.Dispose();
    whole.Dispose();
    bool copied = false;
    engine::StartRoutine(*updater, CopyThenMark(updater, server.Url("list.txt"),
                                                (DataFolder() / "list.txt").string(), &copied));
    ASSERT_TRUE(RunUntil([&] { return copied; }));
    EXPECT_EQ(ReadFile(DataFolder() / "list.txt"), "ok");
    const std::vector<std::string> heads = server.Heads();
    ASSERT_EQ(heads.size(), 3u);
    for (const std::string& head : heads) {
        SCOPED_TRACE(head.substr(0, head.find("\r\n")));
        EXPECT_NE(head.find("\r\nAccept-Encoding:\r\n"), std::string::npos) << head;
    }
}

} // namespace
} // namespace shelltest
