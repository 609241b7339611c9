// The base of the download handlers that need a whole response body before they can make anything
// of it (an image, a sound, an asset bundle): the body is collected in memory and handed over once
// the transfer has ended well. Owns the body until then. Main thread only.
#pragma once

#include "engine/net/DownloadHandler.h"

#include <cstdint>
#include <vector>

namespace engine {

class BodyDownloadHandler : public DownloadHandler {
public:
    float GetProgress() const override;

protected:
    // The whole body; the handler makes its object here or calls Fail with the reason.
    virtual void UseBody(std::vector<uint8_t> body) = 0;

private:
    void ReceiveContentLength(uint64_t length) final;
    bool ReceiveData(const uint8_t* data, size_t length) final;
    void CompleteContent() final;

    std::vector<uint8_t> m_body;
    uint64_t m_expected = 0;
    bool m_complete = false;
};

} // namespace engine
