// One GET of a URL: http and https through libcurl (certificates always verified, redirects followed
// up to kMaxRedirects, only to http and https), file:// URLs and plain paths read from disk. The
// request owns its download handler and its transfer; it is sent to the web request system, which
// advances it once per frame, and is polled with IsDone(). Main thread only.
#pragma once

#include "engine/net/DownloadHandler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Transfer;
class WebRequestSystem;

enum class WebRequestResult {
    InProgress,          // not sent yet, or not finished
    Success,             // the whole body arrived with a status below 400
    ConnectionError,     // transport failure: no connection, time-out, reset, truncated body, aborted
    ProtocolError,       // the whole response arrived with an HTTP status of 400 or more
    DataProcessingError, // the download handler refused or could not use the body
};

const char* WebRequestResultName(WebRequestResult result);

class WebRequest {
public:
    static constexpr int kMaxRedirects = 8;

    // A GET whose body is kept in a DownloadHandlerBuffer.
    static std::unique_ptr<WebRequest> Get(std::string url);

    // A GET with the given handler; without one the body is counted and dropped.
    explicit WebRequest(std::string url, std::unique_ptr<DownloadHandler> handler = nullptr);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest(); // disposes

    const std::string& Url() const { return m_url; }

    // Before sending. An empty value sends the header with an empty value. Names and values that
    // would break the header block (line breaks, colons or spaces in the name) are refused.
    bool SetRequestHeader(std::string_view name, std::string_view value);
    const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const {
        return m_requestHeaders;
    }
    // Real-time limit for the whole request in seconds, 0 for none. Before sending.
    void SetTimeout(int seconds);
    int Timeout() const { return m_timeoutSeconds; }
    // Every http(s) transfer gives up when connecting takes longer than the connect time-out, or
    // when fewer than lowSpeedBytes a second arrive for lowSpeedSeconds in a row (a server that
    // stalls before or during the response). Before sending; seconds > 0.
    static constexpr int kDefaultConnectTimeout = 15;
    static constexpr int kDefaultLowSpeedBytes = 1;
    static constexpr int kDefaultLowSpeedSeconds = 30;
    void SetConnectTimeout(int seconds);
    void SetLowSpeedLimit(int bytesPerSecond, int seconds);
    int ConnectTimeout() const { return m_connectTimeoutSeconds; }
    int LowSpeedBytes() const { return m_lowSpeedBytes; }
    int LowSpeedSeconds() const { return m_lowSpeedSeconds; }
    // Before sending; the request owns the handler and disposes it with itself.
    void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
    DownloadHandler* GetDownloadHandler() const { return m_handler.get(); }

    // Starts the transfer on the current web request system (or the given one). A request is sent
    // once; a URL that cannot be fetched ends it at once with a connection error.
    void SendWebRequest();
    void SendWebRequest(WebRequestSystem& system);

    bool IsSent() const { return m_sent; }
    bool IsDone() const { return m_result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return m_result; }
    // Empty on success; otherwise what went wrong ("HTTP/1.1 404 Not Found", curl's text, ...).
    const std::string& Error() const { return m_error; }
    // The final response's status once its headers are in (200 for a local file); 0 before that and
    // after a transport failure, whose response did not arrive whole.
    long ResponseCode() const { return m_responseCode; }
    uint64_t DownloadedBytes() const { return m_downloadedBytes; }
    // Body bytes against the announced length, 1 on success; 0 while the length is unknown.
    float DownloadProgress() const;
    // Headers of the final response, in arrival order; names are matched without regard to case.
    const std::vector<std::pair<std::string, std::string>>& ResponseHeaders() const {
        return m_responseHeaders;
    }
    std::string GetResponseHeader(std::string_view name) const;

    // Stops a transfer in flight; it ends with the connection error "Request aborted". The handler stays.
    void Abort();
    // Aborts and releases the handler (closing whatever it holds). The outcome stays readable.
    void Dispose();
    bool IsDisposed() const { return m_disposed; }

private:
    friend class CurlTransfer;
    friend class FileTransfer;
    friend class Transfer;

    // Transport side, called by the transfer while it runs.
    void BeginResponse(std::string statusLine);
    void AddResponseHeader(std::string name, std::string value);
    // False when the handler cannot take the announced body (the transfer must stop).
    bool AcceptResponse(long code, int64_t contentLength);
    bool RefuseLargerThan(uint64_t bytes);
    bool ReceiveBody(const uint8_t* data, size_t length);
    void CompleteTransfer(long code);
    void FailTransfer(std::string error);
    void End(WebRequestResult result, std::string error);

    std::string m_url;
    std::unique_ptr<DownloadHandler> m_handler;
    std::unique_ptr<Transfer> m_transfer;
    std::vector<std::pair<std::string, std::string>> m_requestHeaders;
    int m_timeoutSeconds = 0;
    int m_connectTimeoutSeconds = kDefaultConnectTimeout;
    int m_lowSpeedBytes = kDefaultLowSpeedBytes;
    int m_lowSpeedSeconds = kDefaultLowSpeedSeconds;

    bool m_sent = false;
    bool m_disposed = false;
    bool m_handlerRefused = false;
    WebRequestResult m_result = WebRequestResult::InProgress;
    std::string m_error;
    std::string m_statusLine;
    long m_responseCode = 0;
    int64_t m_contentLength = -1;
    uint64_t m_downloadedBytes = 0;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;
};

} // namespace engine
