// The dev resource server over cpp-httplib: one GET handler that applies the first matching fault
// rule, resolves the path inside the served folder and sends the body through a content provider
// that can throttle, stall, cut or mislabel it.
#include "tools/shellcdn/CdnServer.h"

#include "tools/shellcdn/ByteRange.h"
#include "tools/shellcdn/Connection.h"
#include "tools/shellcdn/ServedPath.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace shellcdn {
namespace {

using Clock = std::chrono::steady_clock;

// A worker stays with its connection through delays, throttling and stalls, so this bounds how
// many connections are answered at once.
constexpr size_t kWorkerThreads = 32;
constexpr size_t kChunkSize = 64 * 1024;
// PeerHungUp's poll is not woken by stopSignal, so this is also about how long a held connection
// takes to notice Stop.
constexpr int kHangUpCheckMs = 20;
const char* const kContentType = "application/octet-stream";

// httplib listens with a small backlog; tests open many connections at once.
class HttpServer final : public httplib::Server {
public:
    // The socket is a protected member of httplib's server, hence the subclass. Listening again on
    // a bound socket only changes its backlog, so this must come after the bind.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// The short body of a status answer, "404 Not Found" and the like.
std::string StatusText(int status) {
    static const std::pair<int, const char*> kReasons[] = {
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {410, "Gone"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto& [code, reason] : kReasons) {
        if (code == status)
            return std::to_string(status) + " " + reason + "\n";
    }
    // A code outside the table gets the bare number, so 418 gives "418" and a newline.
    return std::to_string(status) + "\n";
}

// How a body ends once its limit is reached: normally, held open in silence, or closed at once.
enum class Fault { None, Stall, Truncate };

// Set while a request of this worker thread went through the handler, so that the server's logger
// can tell the requests answered before routing (a malformed Range header: 416).
thread_local bool t_handled = false;

} // namespace

// State shared by the public methods, the listening thread and the workers. stopMutex guards
// `stopping` alone and `mutex` guards the rules, log entries and listener; no method holds both,
// so there is no lock order to keep.
struct CdnServer::Impl {
    std::filesystem::path root;
    HttpServer server;
    std::thread thread;
    uint16_t port = 0;
    bool started = false; // httplib servers do not restart

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;

    struct LiveRule {
        Rule rule;
        int remaining; // -1: unlimited
    };
    mutable std::mutex mutex; // rules, log, listener
    std::vector<LiveRule> rules;
    // Shared with the answers in progress, so ClearLog can drop an entry that a worker is still
    // updating.
    std::vector<std::shared_ptr<LogEntry>> log;
    std::function<void(const LogEntry&)> listener;

    // Sleeps until `deadline`; false when the server is stopping.
    bool WaitUntil(Clock::time_point deadline) {
        std::unique_lock lock(stopMutex);
        // With a predicate, wait_until returns the predicate's last value, true meaning stopping,
        // hence the negation. A deadline already past returns without sleeping.
        return !stopSignal.wait_until(lock, deadline, [&] { return stopping; });
    }
    bool IsStopping() {
        std::lock_guard lock(stopMutex);
        return stopping;
    }

    // Returns a copy, so the handler can work without the lock while other threads add or clear
    // rules.
    std::optional<Rule> TakeRule(std::string_view path) {
        std::lock_guard lock(mutex);
        for (LiveRule& live : rules) {
            // Spent rules stay in the list at 0 and are passed over, which lets a later matching
            // rule take effect. With times = 2 the count goes 2, 1, 0, and the third match falls
            // through.
            if (live.remaining == 0 || !GlobMatch(live.rule.pattern, path))
                continue;
            if (live.remaining > 0)
                --live.remaining;
            return live.rule;
        }
        return std::nullopt;
    }

    std::shared_ptr<LogEntry> BeginLog(const httplib::Request& request) {
        auto entry = std::make_shared<LogEntry>();
        entry->method = request.method;
        entry->path = request.path;
        // The query is cut from the raw target because httplib's path no longer has it; "/a?x=1"
        // gives "x=1".
        const size_t question = request.target.find('?');
        if (question != std::string::npos)
            entry->query = request.target.substr(question + 1);
        entry->headers.assign(request.headers.begin(), request.headers.end());
        // The entry is filled in before the lock, as no other thread can see it until it is in the
        // log.
        std::lock_guard lock(mutex);
        log.push_back(entry);
        return entry;
    }
    void SetStatus(LogEntry& entry, int status) {
        std::lock_guard lock(mutex);
        entry.status = status;
    }
    void AddSent(LogEntry& entry, uint64_t bytes) {
        std::lock_guard lock(mutex);
        entry.bytesSent += bytes;
    }
    // Marks the entry finished, then calls the listener on a copy with the lock released, so a
    // listener may itself call Log or AddRule without deadlock.
    void FinishLog(LogEntry& entry) {
        std::function<void(const LogEntry&)> notify;
        LogEntry copy;
        {
            std::lock_guard lock(mutex);
            entry.finished = true;
            notify = listener;
            copy = entry;
        }
        if (notify)
            notify(copy);
    }

    struct Delivery;
    void Handle(const httplib::Request& request, httplib::Response& response);
    // The body is `size` bytes of `file` from byte `first`, or `text` when `file` is empty.
    // SendBody takes over the log entry and sees that it gets finished.
    void SendBody(const httplib::Request& request, httplib::Response& response, const Rule& rule,
                  std::shared_ptr<LogEntry> entry, std::filesystem::path file, std::string text,
                  uint64_t size, uint64_t first = 0);
    void SendFile(const httplib::Request& request, httplib::Response& response, const Rule& rule,
                  std::shared_ptr<LogEntry> entry, const std::filesystem::path& file, uint64_t size);
};

// One answer's body on its way out: where the bytes come from, how far they have got, what to do at
// the end. Shared by the content provider and its releaser.
struct CdnServer::Impl::Delivery {
    Impl* server;
    std::shared_ptr<LogEntry> entry;
    std::filesystem::path file; // empty: the body is `text`
    uint64_t first = 0;         // the body starts at this byte of the file
    std::string text;
    std::ifstream stream;
    Fault fault = Fault::None;
    uint64_t limit = 0; // bytes to send before the fault (or in all)
    // The length told to the client, which a rule can make differ from what is really sent.
    uint64_t announced = 0;
    uint64_t bytesPerSecond = 0;
    // Counted from the start of the body, not of the file; Read adds `first`.
    uint64_t sent = 0;
    int localPort = -1, peerPort = -1;
    // Taken when the Delivery is made, after any rule delay, so the delay does not count towards
    // the bandwidth cap.
    Clock::time_point start = Clock::now();

    bool Read(uint64_t offset, char* into, size_t length) {
        if (file.empty()) {
            std::copy_n(text.data() + offset, length, into);
            return true;
        }
        // Opened on the first read, so an answer whose body is never asked for doesn't touch the
        // file.
        if (!stream.is_open())
            stream.open(file, std::ios::binary);
        // For a range starting at 800, body offset 64 reads from file byte 864.
        stream.seekg(static_cast<std::streamoff>(first + offset));
        stream.read(into, static_cast<std::streamsize>(length));
        // A file that couldn't be opened, or has shrunk since its size was taken, gives a short
        // count and ends the answer.
        return stream.gcount() == static_cast<std::streamsize>(length);
    }

    // Sends up to `limit`; false when the client went away, the file failed or the server stops.
    bool SendUpToLimit(httplib::DataSink& sink) {
        // A capped body goes out in about twenty pieces a second: 100000 bytes per second gives
        // pieces of 5000. The lower bound of 1 keeps the loop moving for caps under 20.
        const size_t chunk =
            bytesPerSecond > 0 ? static_cast<size_t>(std::clamp<uint64_t>(bytesPerSecond / 20, 1, kChunkSize))
                               : kChunkSize;
        std::vector<char> buffer(chunk);
        while (sent < limit) {
            if (server->IsStopping())
                return false;
            const size_t length = static_cast<size_t>(std::min<uint64_t>(chunk, limit - sent));
            if (!Read(sent, buffer.data(), length) || !sink.write(buffer.data(), length))
                return false;
            sent += length;
            server->AddSent(*entry, length);
            if (bytesPerSecond > 0) {
                // The due time comes from the total sent, not from the last piece, so slow writes
                // don't add up: at 100000 bytes per second, 25000 bytes are due 250 ms after the
                // start. The wait also follows the last piece, so the body takes its full time.
                const auto due = start + std::chrono::microseconds(sent * 1000000 / bytesPerSecond);
                if (!server->WaitUntil(due))
                    return false;
            }
        }
        return true;
    }

    // Keeps the connection open and silent until the client hangs up or the server stops.
    void Hold() {
        // httplib doesn't hand its socket to the handler, so it is looked up by the port pair. If
        // none is found, the loop below waits in the same short steps until the server stops.
        const int socket = FindConnectionSocket(localPort, peerPort);
        while (!server->IsStopping()) {
            if (socket >= 0 ? PeerHungUp(socket, kHangUpCheckMs)
                            : !server->WaitUntil(Clock::now() + std::chrono::milliseconds(kHangUpCheckMs)))
                return;
        }
    }

    // What the provider returns once the body (up to the limit) is out: false closes the connection.
    bool AfterLimit() {
        // A stall first holds the connection and then, like a truncation, returns false so that it
        // is closed.
        if (fault == Fault::Stall)
            Hold();
        return fault == Fault::None;
    }
};

// Takes one request through the rule's steps in a fixed order: delay, reset, redirect, status,
// then the file. Each way out either finishes the log entry itself or hands it to SendBody, so a
// new branch must do one of the two.
void CdnServer::Impl::Handle(const httplib::Request& request, httplib::Response& response) {
    // Tells the logger set in Start that this request already has its log entry.
    t_handled = true;
    std::shared_ptr<LogEntry> entry = BeginLog(request);
    // The HTTP library would apply the Range header a second time, over every body sent here
    // (status texts included): ranges are answered by SendFile alone.
    const_cast<httplib::Request&>(request).ranges.clear();
    std::string_view relative = request.path;
    if (relative.starts_with('/'))
        relative.remove_prefix(1);
    // Without a matching rule the default Rule applies, whose fields ask for no fault at all.
    const Rule rule = TakeRule(relative).value_or(Rule{});

    // WaitUntil gives false only when the server is stopping, so a delayed request is then
    // answered 503 instead of being held.
    if (rule.delayMs > 0 && !WaitUntil(Clock::now() + std::chrono::milliseconds(rule.delayMs))) {
        response.status = 503;
        SetStatus(*entry, 503);
        FinishLog(*entry);
        return;
    }
    if (rule.reset) {
        const int socket = FindConnectionSocket(request.local_port, request.remote_port);
        if (socket < 0 || !ResetConnection(socket))
            std::fprintf(stderr, "shellcdn: could not reset the connection for %s\n", request.path.c_str());
        FinishLog(*entry); // status 0: nothing was answered
        return;
    }
    if (!rule.redirectTo.empty()) {
        // A rule status of 307 is kept; 0 or 404 becomes 302.
        const int status = rule.status >= 300 && rule.status < 400 ? rule.status : 302;
        const bool absolute = rule.redirectTo.find("://") != std::string::npos;
        // "a/b" and "/a/b" both give "/a/b"; a full URL is sent unchanged.
        const std::string location =
            absolute ? rule.redirectTo
                     : "/" + rule.redirectTo.substr(rule.redirectTo.starts_with('/') ? 1 : 0);
        response.status = status;
        response.set_header("Location", location);
        SetStatus(*entry, status);
        FinishLog(*entry);
        return;
    }

    // Status 200 means the same as 0 here: go on and serve the file.
    if (rule.status != 0 && rule.status != 200) {
        // 204 and 304 answers carry no body.
        std::string text = rule.status == 204 || rule.status == 304 ? "" : StatusText(rule.status);
        response.status = rule.status;
        SetStatus(*entry, rule.status);
        // Read before the call, since the text is moved in the same argument list and the order of
        // evaluation is not fixed.
        const uint64_t size = text.size();
        SendBody(request, response, rule, std::move(entry), {}, std::move(text), size);
        return;
    }
    const ServedPath served = ResolveServedPath(root, request.path);
    std::error_code error;
    // The error code keeps a file that vanishes after the path was resolved from throwing; it ends
    // as a 404 below.
    const uint64_t size =
        served.verdict == PathVerdict::File ? std::filesystem::file_size(served.file, error) : 0;
    if (served.verdict != PathVerdict::File || error) {
        const int status = served.verdict == PathVerdict::Forbidden ? 403 : 404;
        std::string text = StatusText(status);
        response.status = status;
        SetStatus(*entry, status);
        const uint64_t textSize = text.size();
        // The same rule goes along, so stalls, cuts and bandwidth caps apply to error bodies too.
        SendBody(request, response, rule, std::move(entry), {}, std::move(text), textSize);
        return;
    }
    SendFile(request, response, rule, std::move(entry), served.file, size);
}

void CdnServer::Impl::SendFile(const httplib::Request& request, httplib::Response& response, const Rule& rule,
                               std::shared_ptr<LogEntry> entry, const std::filesystem::path& file,
                               uint64_t size) {
    // With no Range header the value is empty, which resolves to the whole file and status 200.
    const ByteRange range = ResolveByteRange(request.get_header_value("Range"), size);
    response.set_header("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        std::string text = StatusText(416);
        response.status = 416;
        response.set_header("Content-Range", ContentRange(range, size));
        SetStatus(*entry, 416);
        const uint64_t textSize = text.size();
        SendBody(request, response, rule, std::move(entry), {}, std::move(text), textSize);
        return;
    }
    const int status = range.kind == ByteRange::Kind::Part ? 206 : 200;
    if (status == 206)
        response.set_header("Content-Range", ContentRange(range, size));
    response.status = status;
    SetStatus(*entry, status);
    // One call serves both cases: a whole file has first 0 and length equal to its size, while
    // "bytes=0-99" has first 0 and length 100.
    SendBody(request, response, rule, std::move(entry), file, {}, range.length, range.first);
}

void CdnServer::Impl::SendBody(const httplib::Request& request, httplib::Response& response, const Rule& rule,
                               std::shared_ptr<LogEntry> entry, std::filesystem::path file, std::string text,
                               uint64_t size, uint64_t first) {
    // The provider runs after Handle has returned, so all it needs is moved or copied into this
    // shared object; the rule and request references must not be captured.
    auto delivery = std::make_shared<Delivery>();
    delivery->server = this;
    delivery->entry = std::move(entry);
    delivery->file = std::move(file);
    delivery->first = first;
    delivery->text = std::move(text);
    delivery->bytesPerSecond = rule.bytesPerSecond;
    delivery->localPort = request.local_port;
    delivery->peerPort = request.remote_port;
    delivery->limit = size;
    // A stall wins when a rule sets both faults. For a 1000-byte body, stalling after 300 sends
    // 300 bytes; stalling after 5000 sends all 1000 and then goes silent.
    if (rule.stallAfterBytes) {
        delivery->fault = Fault::Stall;
        delivery->limit = std::min(size, *rule.stallAfterBytes);
    } else if (rule.truncateAfterBytes) {
        delivery->fault = Fault::Truncate;
        delivery->limit = std::min(size, *rule.truncateAfterBytes);
    }
    delivery->announced = rule.contentLength.value_or(size);
    // httplib calls the releaser when it lets go of the response, whether the body was sent, cut
    // or never asked for, so the log entry is finished on those paths too.
    auto release = [delivery](bool) { delivery->server->FinishLog(*delivery->entry); };

    // Chunked answers announce no length, so contentLength has no effect here. Only a body that
    // ends normally reaches done(), which writes the closing chunk; a cut one lacks it, and the
    // client can tell.
    if (rule.noLength) {
        response.set_chunked_content_provider(
            kContentType,
            [delivery](size_t, httplib::DataSink& sink) {
                if (!delivery->SendUpToLimit(sink) || !delivery->AfterLimit())
                    return false;
                sink.done();
                return true;
            },
            release);
        return;
    }
    // With nothing announced, as for a 204 or an empty file, no provider is set and so no releaser
    // will run; the log entry is finished here instead.
    if (delivery->announced == 0 && delivery->fault != Fault::Stall) {
        response.set_content("", kContentType);
        FinishLog(*delivery->entry);
        return;
    }
    if (delivery->announced != size)
        response.set_header("Connection", "close"); // the stream is out of step after a wrong length
    // httplib calls the provider until the announced length is met. With 2000 announced over a
    // 1000-byte body, the first call sends 1000 and returns true, and the second returns false,
    // which ends the connection short.
    response.set_content_provider(
        static_cast<size_t>(delivery->announced), kContentType,
        [delivery](size_t, size_t, httplib::DataSink& sink) {
            // Everything goes out in the first call; a length that promised more is then never met.
            if (delivery->sent >= delivery->limit && delivery->fault == Fault::None)
                return false;
            return delivery->SendUpToLimit(sink) && delivery->AfterLimit();
        },
        release);
}

CdnServer::CdnServer(std::filesystem::path root) : m_impl(std::make_unique<Impl>()) {
    m_impl->root = std::move(root);
}

CdnServer::~CdnServer() {
    // The threads use Impl by reference, so they must be joined before it goes; destroying a
    // joinable std::thread would also end the process.
    Stop();
}

bool CdnServer::Start(uint16_t port, std::string& error) {
    Impl& impl = *m_impl;
    if (impl.started) {
        error = "the server was started before";
        return false;
    }
    // Set before the checks, so a failed Start uses up the object as well.
    impl.started = true;
    std::error_code fsError;
    // Canonical form is absolute and free of links and dots, and a path that doesn't exist fails
    // here.
    const std::filesystem::path root = std::filesystem::canonical(impl.root, fsError);
    if (fsError || !std::filesystem::is_directory(root)) {
        error = "cannot serve " + impl.root.string() + ": not a folder";
        return false;
    }
    impl.root = root;
    // httplib takes ownership of the pool and deletes it.
    impl.server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // An idle kept-alive connection occupies a worker, so it is let go after one second.
    impl.server.set_keep_alive_timeout(1);
    // httplib's default also sets SO_REUSEPORT, which would let a second server share a taken port.
    impl.server.set_socket_options([](socket_t socket) {
        // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // httplib sends HEAD requests through the GET handlers too, so this one route covers both
    // methods.
    impl.server.Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.Handle(request, response);
    });
    impl.server.set_logger([&impl](const httplib::Request& request, const httplib::Response& response) {
        // Requests that never reached Handle get their entry here, after the answer, with the
        // status httplib chose.
        if (!t_handled) {
            std::shared_ptr<LogEntry> entry = impl.BeginLog(request);
            impl.SetStatus(*entry, response.status);
            impl.FinishLog(*entry);
        }
        // Cleared because the same worker thread goes on to serve other requests.
        t_handled = false;
    });
    // bind_to_port only tells success or failure, so the port asked for stands in as the result;
    // bind_to_any_port returns the port it picked, or a negative number.
    const int bound = port == 0 ? impl.server.bind_to_any_port("127.0.0.1")
                                : (impl.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return false;
    }
    impl.server.WidenBacklog();
    impl.port = static_cast<uint16_t>(bound);
    {
        std::lock_guard lock(impl.stopMutex);
        impl.stopping = false;
    }
    // listen_after_bind blocks until stop() is called, so it needs its own thread.
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // httplib's stop() is ignored until the listening loop runs, so Start returns only once it does.
    while (!impl.server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void CdnServer::Stop() {
    Impl& impl = *m_impl;
    // True when the server never got as far as listening or was already stopped, which makes a
    // repeated Stop do nothing.
    if (!impl.thread.joinable())
        return;
    {
        std::lock_guard lock(impl.stopMutex);
        // Set under the lock so that a worker about to sleep in WaitUntil can't miss the wake-up.
        // It must come before the join, which waits for the workers: a stalled answer ends only
        // when it sees this flag.
        impl.stopping = true;
    }
    impl.stopSignal.notify_all();
    impl.server.stop();
    impl.thread.join();
}

bool CdnServer::IsRunning() const {
    // The thread stays joinable until Stop joins it, so this means started and not yet stopped.
    return m_impl->thread.joinable();
}

uint16_t CdnServer::Port() const {
    return m_impl->port;
}

std::string CdnServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/";
}

void CdnServer::AddRule(Rule rule) {
    std::lock_guard lock(m_impl->mutex);
    // Worked out before the rule is moved away. Three times gives 3; zero or less gives -1, which
    // is never counted down.
    const int remaining = rule.times > 0 ? rule.times : -1;
    // Rules are tried in the order they were added, so an earlier match hides a later one.
    m_impl->rules.push_back({std::move(rule), remaining});
}

void CdnServer::ClearRules() {
    std::lock_guard lock(m_impl->mutex);
    // Answers in progress keep the faults they began with, as they hold copies.
    m_impl->rules.clear();
}

std::vector<LogEntry> CdnServer::Log() const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<LogEntry> copy;
    copy.reserve(m_impl->log.size());
    // Copies the entries themselves, not the pointers, because workers go on changing them after
    // the lock is released.
    for (const auto& entry : m_impl->log)
        copy.push_back(*entry);
    return copy;
}

void CdnServer::ClearLog() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

void CdnServer::SetLogListener(std::function<void(const LogEntry&)> listener) {
    std::lock_guard lock(m_impl->mutex);
    // A worker that has already copied the old listener in FinishLog may still call it after this
    // returns, so what it uses must live on until then.
    m_impl->listener = std::move(listener);
}

} // namespace shellcdn
