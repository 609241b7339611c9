// Where a web request's response body goes. A handler receives the final response's length (when the
// server announces one), the body in chunks as it arrives, and a completion call once the transfer
// has ended well; it may fail the request with an error text. The hooks run inside the web request
// system's Poll(): they must not abort, dispose or destroy any web request. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class DownloadHandler {
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;
    virtual ~DownloadHandler() = default;

    // Fraction of the body this handler has taken in, 0 to 1; 0 when it cannot tell.
    virtual float GetProgress() const { return 0.0f; }

    // The largest body this handler takes: a longer one (announced or arriving) fails the request
    // with a data-processing error saying so. Each kind starts with a limit fitting it; set it before
    // sending to change it for one request (kNoLimit for none).
    static constexpr uint64_t kDefaultMaxBytes = 64ull << 20;
    static constexpr uint64_t kNoLimit = UINT64_MAX;
    uint64_t MaxBytes() const { return m_maxBytes; }
    void SetMaxBytes(uint64_t bytes) { m_maxBytes = bytes; }
    // The reason this handler failed its request; empty while it has not.
    const std::string& Error() const { return m_error; }

protected:
    // The final response announced a body of this many bytes (not called when it announced none).
    virtual void ReceiveContentLength(uint64_t length);
    // A chunk of the body (never empty). Returning false stops the transfer, which then ends with a
    // data-processing error carrying Error() (or a generic text when the handler set none).
    virtual bool ReceiveData(const uint8_t* data, size_t length) = 0;
    // The transfer ended without a transport error and every body byte was delivered. A handler that
    // cannot use what it received (a broken image, say) calls Fail here.
    virtual void CompleteContent();

    // Records why the handler fails its request; returns false so ReceiveData can `return Fail(...)`.
    bool Fail(std::string error);

private:
    friend class WebRequest;
    // How the request hands over a chunk; handlers that reshape delivery (through a fixed buffer, say)
    // override it and still end in ReceiveData.
    virtual bool Deliver(const uint8_t* data, size_t length) { return ReceiveData(data, length); }

    std::string m_error;
    uint64_t m_maxBytes = kDefaultMaxBytes;
};

} // namespace engine
