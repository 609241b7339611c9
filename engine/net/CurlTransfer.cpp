// libcurl easy-handle set-up and callbacks for http and https requests.
#include "engine/net/CurlTransfer.h"

#include "engine/io/Text.h"
#include "engine/net/CurlMulti.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

// Carries one http or https request through libcurl and reports to its WebRequest. Start creates
// the transfer, and Configure sets up the easy handle and joins the multi handle as its last step.
// While the multi handle performs, OnHeader and OnBody turn libcurl's callbacks into response
// headers and body bytes for the request. Complete ends the transfer: it leaves the multi handle
// and detaches before it tells the request, whose handler may destroy this object.
constexpr long kReceiveBufferSize = 64 * 1024;

// Other 3xx codes, 304 for example, are handed to the request as final responses.
bool IsRedirect(long code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

} // namespace

CurlTransfer::CurlTransfer(WebRequestSystem& system, WebRequest& request) : Transfer(system, request) {}

std::unique_ptr<CurlTransfer> CurlTransfer::Start(WebRequestSystem& system, WebRequest& request,
                                                  std::string& error) {
    std::unique_ptr<CurlTransfer> transfer(new CurlTransfer(system, request));
    // On failure the unique_ptr destroys the half-built transfer; the destructor copes with a
    // missing easy handle, an empty header list and a handle that never joined the multi handle.
    if (!transfer->Configure(error))
        return nullptr;
    return transfer;
}

// The order matters: an easy handle must leave the multi handle before it is cleaned up, and the
// header list must outlive the easy handle's use of it, since libcurl keeps only the pointer.
CurlTransfer::~CurlTransfer() {
    LeaveMulti();
    if (m_easy)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
}

bool CurlTransfer::Configure(std::string& error) {
    m_easy = curl_easy_init();
    if (!m_easy) {
        error = "Failed to create a libcurl handle.";
        return false;
    }
    const WebRequest& request = Request();
    for (const auto& [name, value] : request.RequestHeaders()) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // The list copies the line, so the local string may go. The result is kept apart because
        // null on failure would otherwise overwrite the list, which the destructor still has to
        // free.
        curl_slist* extended = curl_slist_append(m_headerList, line.c_str());
        if (!extended) {
            error = "Failed to build the request headers.";
            return false;
        }
        m_headerList = extended;
    }

    bool ok = true;
    // After the first failure the remaining options are skipped and ok stays false.
    // curl_easy_setopt is variadic and converts nothing, so numbers must be passed as long, hence
    // 1L and the casts.
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(m_easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, request.Url().c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, m_errorText);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kMaxRedirects));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    set(CURLOPT_USERAGENT, "Shell");
    set(CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    if (m_headerList)
        set(CURLOPT_HTTPHEADER, m_headerList);
    // Seconds become milliseconds, 30 giving 30000. Zero or less sets no limit on the whole
    // transfer; the connect and low-speed limits below still apply.
    if (request.Timeout() > 0)
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout()) * 1000L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeout()) * 1000L);
    set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.LowSpeedBytes()));
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.LowSpeedSeconds()));
    if (!ok) {
        error = "Failed to configure the libcurl handle.";
        return false;
    }
    if (!System()->Curl().Add(m_easy, error))
        return false;
    // Set only once the handle has joined, so a failed Add leaves nothing for LeaveMulti to
    // remove.
    m_inMulti = true;
    return true;
}

// Can be called repeatedly: Complete, Shutdown and the destructor all do, and the flag lets only
// the first call remove the handle.
void CurlTransfer::LeaveMulti() {
    if (m_inMulti && System())
        System()->Curl().Remove(m_easy);
    m_inMulti = false;
}

// Called for finished transfers and also when resuming a paused one fails. In that second case
// libcurl still counts the transfer as running, so leaving the multi handle is what ends it.
void CurlTransfer::Complete(CURLcode code) {
    LeaveMulti();
    Detach();
    WebRequest& request = Request();
    // The request's handler runs inside these calls and may dispose the request (and this transfer):
    // nothing below touches members afterwards.
    if (code == CURLE_OK) {
        // CURLE_OK means the exchange worked, not that the server agreed: a 404 also arrives here,
        // with its status.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        request.CompleteTransfer(status);
    } else if (code == CURLE_OUT_OF_MEMORY && !m_headersDone) {
        // libcurl's text for a header line past its limit (100 KiB) is "Out of memory"; the whole
        // header block it caps itself (300 KiB, "Too large response headers").
        request.FailTransfer(
            "The response headers are too large to read (a header line of more than 100 KiB).");
    } else {
        // The error buffer holds libcurl's detailed text but may be empty; the general text for
        // the code then stands in.
        request.FailTransfer(m_errorText[0] != '\0' ? m_errorText : curl_easy_strerror(code));
    }
}

void CurlTransfer::Shutdown() {
    LeaveMulti();
    Transfer::Shutdown();
}

bool CurlTransfer::HeaderLine(std::string_view line) {
    line = text::Trim(line);
    // A status line opens a new response, so what the last one left is cleared. Otherwise the
    // Content-Length of a 302 could pass for that of the 200 after it.
    if (line.starts_with("HTTP/")) {
        m_hasLocation = false;
        m_chunked = false;
        m_contentLength = -1;
        m_headersDone = false;
        Request().BeginResponse(std::string(line));
        return true;
    }
    if (line.empty())
        return EndOfHeaders();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view name = text::Trim(line.substr(0, colon));
    const std::string_view value = text::Trim(line.substr(colon + 1));
    if (text::EqualsNoCase(name, "location")) {
        m_hasLocation = true;
    } else if (text::EqualsNoCase(name, "transfer-encoding")) {
        m_chunked = value.find("chunked") != std::string_view::npos;
    } else if (text::EqualsNoCase(name, "content-length")) {
        int64_t length = -1;
        // The whole value must be a number of zero or more: "1024" gives 1024, while "10, 10",
        // "-5" and an empty value give -1, length unknown.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        m_contentLength =
            error == std::errc() && end == value.data() + value.size() && length >= 0 ? length : -1;
    }
    Request().AddResponseHeader(std::string(name), std::string(value));
    return true;
}

bool CurlTransfer::EndOfHeaders() {
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200)
        return true; // an interim response; the real one follows
    // A redirect status without a Location header cannot be followed, so it goes on as the final
    // response.
    if (IsRedirect(status) && m_hasLocation)
        return true; // libcurl follows it (or fails on the redirect limit); its body is not delivered
    m_headersDone = true;
    // A chunked body has no length known in advance, so -1 is passed even if a Content-Length came
    // too. The request's answer decides whether the transfer goes on.
    return Request().AcceptResponse(status, m_chunked ? -1 : m_contentLength);
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    // A short count makes libcurl stop (the handler refused the announced body).
    return static_cast<CurlTransfer*>(self)->HeaderLine(std::string_view(data, size * count)) ? size * count
                                                                                              : 0;
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    const size_t length = size * count;
    // Returning 0 for no bytes is a full count, not a refusal, and leaves the poll budget alone.
    if (length == 0)
        return 0;
    auto* transfer = static_cast<CurlTransfer*>(self);
    // The budget is asked before the request sees the bytes; the other way round, a paused buffer
    // would be delivered twice.
    if (!transfer->System()->Curl().TakeBody(transfer->m_easy, length))
        return CURL_WRITEFUNC_PAUSE; // libcurl keeps these bytes and hands them again on resume
    const bool accepted = transfer->Request().ReceiveBody(reinterpret_cast<const uint8_t*>(data), length);
    return accepted ? length : 0; // a short count makes libcurl stop with CURLE_WRITE_ERROR
}

} // namespace engine
