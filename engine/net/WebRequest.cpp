// Web request state, outcome classification and hand-over of the body to the download handler.
#include "engine/net/WebRequest.h"

#include "engine/io/Text.h"
#include "engine/log/Log.h"
#include "engine/net/CurlTransfer.h"
#include "engine/net/DownloadHandlerBuffer.h"
#include "engine/net/FileTransfer.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequestSystem.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool IsHeaderName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Visible ASCII only. The ";" is refused as well because libcurl's header list reads
        // "Name;" as a header with an empty value.
        return u > 32 && u < 127 && c != ':' && c != ';';
    });
}

bool IsHeaderValue(std::string_view value) {
    // The explicit length of 3 keeps the NUL in the searched set; a view built from the bare
    // literal would end before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress:
        return "InProgress";
    case WebRequestResult::Success:
        return "Success";
    case WebRequestResult::ConnectionError:
        return "ConnectionError";
    case WebRequestResult::ProtocolError:
        return "ProtocolError";
    case WebRequestResult::DataProcessingError:
        return "DataProcessingError";
    }
    return "Unknown";
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), std::make_unique<DownloadHandlerBuffer>());
}

WebRequest::WebRequest(std::string url, std::unique_ptr<DownloadHandler> handler)
    : m_url(std::move(url)), m_handler(std::move(handler)) {}

WebRequest::~WebRequest() {
    Dispose();
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (m_sent) {
        Log::Error("Failed to set request header '" + std::string(name) + "': the request was already sent.");
        return false;
    }
    if (!IsHeaderName(name) || !IsHeaderValue(value)) {
        Log::Error("Failed to set request header '" + std::string(name) + "': invalid name or value.");
        return false;
    }
    // Setting a name again replaces its value but keeps its position and first spelling: "Accept"
    // followed by "accept" leaves one entry named "Accept".
    auto existing = std::find_if(m_requestHeaders.begin(), m_requestHeaders.end(),
                                 [&](const auto& header) { return text::EqualsNoCase(header.first, name); });
    if (existing != m_requestHeaders.end())
        existing->second = std::string(value);
    else
        m_requestHeaders.emplace_back(std::string(name), std::string(value));
    return true;
}

void WebRequest::SetTimeout(int seconds) {
    if (m_sent) {
        Log::Error("Failed to set the time-out of '" + m_url + "': the request was already sent.");
        return;
    }
    // A negative time-out becomes 0, which means no limit.
    m_timeoutSeconds = std::max(0, seconds);
}

void WebRequest::SetConnectTimeout(int seconds) {
    if (m_sent || seconds <= 0) {
        Log::Error("Failed to set the connect time-out of '" + m_url +
                   "': " + (m_sent ? "the request was already sent." : "it must be at least a second."));
        return;
    }
    m_connectTimeoutSeconds = seconds;
}

void WebRequest::SetLowSpeedLimit(int bytesPerSecond, int seconds) {
    if (m_sent || bytesPerSecond <= 0 || seconds <= 0) {
        Log::Error("Failed to set the low-speed limit of '" + m_url + "': " +
                   (m_sent ? "the request was already sent."
                           : "it must be at least a byte a second over a second."));
        return;
    }
    m_lowSpeedBytes = bytesPerSecond;
    m_lowSpeedSeconds = seconds;
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
    if (m_sent) {
        Log::Error("Failed to set the download handler of '" + m_url + "': the request was already sent.");
        return;
    }
    m_handler = std::move(handler);
}

void WebRequest::SendWebRequest() {
    WebRequestSystem* system = WebRequestSystem::Current();
    if (!system) {
        // The request is ended rather than left unsent, so a caller polling IsDone() does not wait
        // forever. One already sent or disposed is left as it is.
        if (!m_sent && !m_disposed) {
            m_sent = true;
            Log::Error("Failed to send web request '" + m_url + "': no web request system is running.");
            End(WebRequestResult::ConnectionError, "No web request system is running.");
        }
        return;
    }
    SendWebRequest(*system);
}

void WebRequest::SendWebRequest(WebRequestSystem& system) {
    if (m_disposed) {
        Log::Error("Failed to send web request '" + m_url + "': the request was disposed.");
        return;
    }
    if (m_sent) {
        Log::Warning("Web request '" + m_url + "' was already sent.");
        return;
    }
    // Set before the transfer starts and kept when the start fails: from here on the setters
    // refuse changes and the request cannot be sent again.
    m_sent = true;
    switch (ClassifyUrl(m_url)) {
    case UrlKind::Http:
    case UrlKind::Https: {
        std::string error;
        m_transfer = CurlTransfer::Start(system, *this, error);
        if (!m_transfer)
            End(WebRequestResult::ConnectionError, error);
        break;
    }
    case UrlKind::File:
    case UrlKind::LocalPath:
        // ClassifyUrl returns these two kinds only when LocalPathOfUrl has a value, so the
        // dereference holds. The file is opened in the first Step(), so a missing file is reported
        // by a later poll and not by this call.
        m_transfer = std::make_unique<FileTransfer>(system, *this, *LocalPathOfUrl(m_url));
        break;
    case UrlKind::Unsupported:
        End(WebRequestResult::ConnectionError,
            "Unsupported URL '" + m_url +
                "': only http, https and file URLs and local paths can be requested.");
        break;
    }
}

float WebRequest::DownloadProgress() const {
    if (m_result == WebRequestResult::Success)
        return 1.0f;
    // Covers both an unknown length (-1) and an announced length of 0, which would divide by zero;
    // an empty body therefore goes from 0 straight to 1 on success.
    if (m_contentLength <= 0)
        return 0.0f;
    const double fraction = static_cast<double>(m_downloadedBytes) / static_cast<double>(m_contentLength);
    return static_cast<float>(std::min(1.0, fraction));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    // The first match wins when a header arrived several times. An absent header and one with an
    // empty value both give an empty string.
    for (const auto& [headerName, value] : m_responseHeaders) {
        if (text::EqualsNoCase(headerName, name))
            return value;
    }
    return {};
}

void WebRequest::Abort() {
    // The transfer holds a reference to this request, so it goes first; its destructor takes it
    // off the system's list and it is not stepped again.
    m_transfer.reset();
    // A request that was never sent ends here too, and marking it sent keeps it from starting
    // later. A finished request keeps its result, error and status.
    if (!IsDone()) {
        m_sent = true;
        m_responseCode = 0;
        End(WebRequestResult::ConnectionError, "Request aborted");
    }
}

void WebRequest::Dispose() {
    // Abort comes first so that the transfer is gone before the handler it feeds is released.
    // Repeating the call changes nothing, which lets the destructor dispose a request that already
    // was.
    Abort();
    m_handler.reset();
    m_disposed = true;
}

void WebRequest::BeginResponse(std::string statusLine) {
    m_statusLine = std::move(statusLine);
    // Leaves only the headers of the latest response, so those of an earlier one, such as a
    // redirect, do not mix with them.
    m_responseHeaders.clear();
}

void WebRequest::AddResponseHeader(std::string name, std::string value) {
    m_responseHeaders.emplace_back(std::move(name), std::move(value));
}

bool WebRequest::AcceptResponse(long code, int64_t contentLength) {
    m_responseCode = code;
    m_contentLength = contentLength;
    // A negative length means none was announced: the handler is not told, and its limit is
    // checked only as the bytes arrive in ReceiveBody.
    if (contentLength < 0 || !m_handler)
        return true;
    if (!RefuseLargerThan(uint64_t(contentLength)))
        return false;
    m_handler->ReceiveContentLength(static_cast<uint64_t>(contentLength));
    return true;
}

bool WebRequest::RefuseLargerThan(uint64_t bytes) {
    // True means carry on. A body of exactly MaxBytes() still passes. Statuses of 400 and above
    // are exempt, so a long error page ends as ProtocolError and not as a handler failure; this
    // needs m_responseCode to be set beforehand, as AcceptResponse does.
    if (!m_handler || m_responseCode >= 400 || bytes <= m_handler->MaxBytes())
        return true;
    m_handler->Fail("The response body is larger than the " + std::to_string(m_handler->MaxBytes()) +
                    " bytes this download may take.");
    m_handlerRefused = true;
    return false;
}

bool WebRequest::ReceiveBody(const uint8_t* data, size_t length) {
    if (m_handlerRefused)
        return false; // nothing reaches a handler after it stopped the transfer
    // Counted before delivery, so the chunk that crosses the limit never reaches the handler: with
    // a limit of 100, two chunks of 60 deliver the first, then 120 is refused. DownloadedBytes()
    // includes the refused chunk.
    m_downloadedBytes += length;
    if (!RefuseLargerThan(m_downloadedBytes))
        return false;
    if (m_handler && !m_handler->Deliver(data, length)) {
        m_handlerRefused = true;
        return false;
    }
    return true;
}

void WebRequest::CompleteTransfer(long code) {
    m_responseCode = code;
    // The empty text is not shown to anyone: with m_handlerRefused set, FailTransfer takes the
    // handler's own reason.
    if (m_handlerRefused) { // the transport finished what the handler had stopped
        FailTransfer({});
        return;
    }
    // An error status wins: the body of an error page is not content, so the handler is not asked to
    // complete (and decode) it.
    if (code >= 400) {
        // Without a recorded status line the error reads, for example, "HTTP 404".
        End(WebRequestResult::ProtocolError,
            m_statusLine.empty() ? "HTTP " + std::to_string(code) : m_statusLine);
        return;
    }
    if (m_handler) {
        m_handler->CompleteContent();
        // CompleteContent returns nothing, so a recorded error is the only sign that it failed. An
        // error set earlier by a handler that kept returning true is caught here as well.
        if (!m_handler->Error().empty()) {
            End(WebRequestResult::DataProcessingError, m_handler->Error());
            return;
        }
    }
    End(WebRequestResult::Success, {});
}

void WebRequest::FailTransfer(std::string error) {
    // The handler's refusal outranks the transport's text, since stopping a transfer makes the
    // transport report a failure of its own. The status code is kept in this case, unlike below.
    if (m_handlerRefused) {
        const std::string& reason = m_handler ? m_handler->Error() : std::string();
        End(WebRequestResult::DataProcessingError,
            reason.empty() ? "The download handler stopped the transfer." : reason);
        return;
    }
    m_responseCode = 0;
    End(WebRequestResult::ConnectionError, std::move(error));
}

void WebRequest::End(WebRequestResult result, std::string error) {
    // The first outcome stands; a later report cannot replace the result or its error text.
    if (IsDone())
        return;
    m_result = result;
    m_error = std::move(error);
}

} // namespace engine
