// The streaming and whole-body downloads and their error rule: anything but a 200 answer (206
// included), a transport error, a refused write or a stall ends the download in error.
#include "update/CustomDownloader.h"

#include "engine/log/Log.h"
#include "engine/net/DownloadHandlerBuffer.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace shell::CustomDownloader {
namespace {

// Covers failures of the transfer itself. An HTTP answer such as 404 is judged separately, by the
// response code, in both KeepWaiting methods.
bool IsTransportError(const engine::WebRequest& request) {
    return request.Result() == engine::WebRequestResult::ConnectionError ||
           request.Result() == engine::WebRequestResult::DataProcessingError;
}

// Static, so that the reference SimpleDownload::Data returns stays valid even when there is no
// request or buffer to refer to.
const std::vector<uint8_t>& NoBytes() {
    static const std::vector<uint8_t> empty;
    return empty;
}

} // namespace

void AskForIdentityBody(engine::WebRequest& request) {
    request.SetRequestHeader("Accept-Encoding", "");
}

// ---- SingleStreamingDownloader ----------------------------------------------------------------------

SingleStreamingDownloader::SingleStreamingDownloader(std::FILE* fs, std::vector<uint8_t> buffer,
                                                     int64_t totalSize)
    : DownloadHandlerScript(std::move(buffer)), _fs(fs), _total(totalSize), m_writer(fs) {}

// The length the server announces replaces the totalSize given to the constructor, and progress is
// measured against it from then on.
void SingleStreamingDownloader::ReceiveContentLength(uint64_t contentLength) {
    _total = static_cast<int64_t>(contentLength);
}

bool SingleStreamingDownloader::ReceiveData(const uint8_t* bytes, size_t dataLength) {
    if (!bytes || dataLength == 0)
        return false;
    if (!_fs || !m_writer.Append(bytes, dataLength))
        return Fail("cannot write the downloaded file (disk full?)");
    // Both counters move only after the writer has accepted the chunk, so a refused one never
    // shows up as progress.
    _receivedLen += static_cast<int64_t>(dataLength);
    m_written += static_cast<int64_t>(dataLength);
    return true;
}

// Finish has to succeed before the download counts as complete. Setting _receivedLen to _total
// then brings progress to 1 even when the expected size was larger than the body; with a _total of
// 0 it stays 0.
void SingleStreamingDownloader::CompleteContent() {
    if (!_fs || !m_writer.Finish()) {
        Fail("cannot write the downloaded file (disk full?)");
        return;
    }
    _receivedLen = _total;
}

// An unknown or zero total gives 0 and avoids the division. With a total of 65536, 16384 received
// bytes give 0.25, and receiving more than the total is capped at 1.
float SingleStreamingDownloader::GetProgress() const {
    if (_total <= 0)
        return 0.0f;
    if (_receivedLen < _total)
        return static_cast<float>(static_cast<double>(_receivedLen) / static_cast<double>(_total));
    return 1.0f;
}

// ---- SingleStreamingWebRequest -----------------------------------------------------------------------

SingleStreamingWebRequest::SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile,
                                                     int64_t totalSize)
    : m_url(webUrl) {
    std::error_code ec;
    // The "x" mode below refuses a file that already exists, so the old one must go first. The
    // error code keeps a missing file from throwing, and a removal that fails shows up as a failed
    // fopen.
    std::filesystem::remove(localFile, ec);
    _fs.reset(std::fopen(localFile.c_str(), "wbx"));
    if (!_fs) {
        engine::Log::Error("SingleStreamingWebRequest fail:" + webUrl + " (cannot create " + localFile + ")");
        // _request stays null here, so the first KeepWaiting ends the wait with IsError already
        // true.
        _isError = true;
        return;
    }
    _request = std::make_unique<engine::WebRequest>(webUrl);
    AskForIdentityBody(*_request);
    auto handler =
        std::make_unique<SingleStreamingDownloader>(_fs.get(), std::vector<uint8_t>(kBufferSize), totalSize);
    // The plain pointer has to be taken before the move, which leaves the local handler empty.
    m_handler = handler.get();
    _request->SetDownloadHandler(std::move(handler));
    _request->SendWebRequest();
}

SingleStreamingWebRequest::~SingleStreamingWebRequest() {
    Dispose();
}

float SingleStreamingWebRequest::Progress() const {
    return _request && m_handler && !_request->IsDisposed() ? m_handler->Progress() : 0.0f;
}

// Asks the live handler while the request exists, and afterwards returns the value Dispose saved.
std::string SingleStreamingWebRequest::Md5() const {
    if (_request && m_handler && !_request->IsDisposed())
        return m_handler->Md5();
    return m_md5;
}

bool SingleStreamingWebRequest::KeepWaiting() {
    if (OnProgress) {
        // The callback may dispose or destroy this download (a cancel from a progress handler): it
        // runs on a copy, and nothing of this object is touched afterwards unless it still exists.
        const std::function<void(float)> progress = OnProgress;
        const std::weak_ptr<const bool> alive = m_alive;
        progress(Progress());
        if (alive.expired())
            return false;
    }
    // The progress callback may have disposed the request while this object lives on; the wait
    // then ends without setting an error.
    if (!_request || _request->IsDisposed())
        return false;
    m_stall.Check(*_request);
    const long status = _request->ResponseCode();
    // Status 0 means that no answer has arrived yet, so waiting goes on. A 206 or 404 fails at
    // once, without waiting for the rest of its body.
    if (!IsTransportError(*_request) && (status == 0 || status == 200))
        return !_request->IsDone();
    engine::Log::Error("SingleStreamingWebRequest fail:" + _request->Url());
    if (!_request->Error().empty())
        engine::Log::Warning("SingleStreamingWebRequest: " + _request->Error());
    _isError = true;
    return false;
}

void SingleStreamingWebRequest::Dispose() {
    // The hash must be read while the handler still exists, since the request takes it along. A
    // second Dispose finds no request and leaves the saved hash alone.
    if (_request && m_handler && !_request->IsDisposed())
        m_md5 = m_handler->Md5();
    // The handler's writer stops with the request, before the file closes.
    if (_request) {
        _request->Dispose();
        _request.reset();
    }
    _fs.reset();
    m_handler = nullptr;
}

// ---- SimpleDownload -------------------------------------------------------------------------------------

SimpleDownload::SimpleDownload(const std::string& url, std::function<void(float)> /*OnProgress*/) {
    _isLoading = true;
    _request = engine::WebRequest::Get(url);
    AskForIdentityBody(*_request);
    _request->SendWebRequest();
}

SimpleDownload::~SimpleDownload() {
    Dispose();
}

// Polled until it returns false. After Dispose it does so at once and leaves _isError as it was.
bool SimpleDownload::KeepWaiting() {
    if (!_request) {
        _isLoading = false;
        return false;
    }
    m_stall.Check(*_request);
    // The status is judged only once the transfer is over, so a 404 is received to its end before
    // it counts as an error.
    if (_request->IsDone() || IsTransportError(*_request)) {
        _isError = IsTransportError(*_request) || _request->ResponseCode() != 200;
        _isLoading = false;
        return false;
    }
    return _isLoading;
}

const std::vector<uint8_t>& SimpleDownload::Data() const {
    if (!_request)
        return NoBytes();
    // The reference points into the request's handler and ends with it, which is why
    // Item::Download writes the body before it calls Dispose. A missing handler or one of another
    // type casts to null and gives the empty body.
    auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(_request->GetDownloadHandler());
    return buffer ? buffer->Data() : NoBytes();
}

void SimpleDownload::Dispose() {
    if (_request) {
        _request->Dispose();
        _request.reset();
    }
}

} // namespace shell::CustomDownloader
