// The base of the download handlers that need a whole response body before they can make anything
// of it (an image, a sound, an asset bundle): the buffer handler collects the body, and once the
// transfer has ended well it is handed over. Owns the body until then. Main thread only.
#pragma once

#include "engine/net/DownloadHandlerBuffer.h"

#include <cstdint>
#include <vector>

namespace engine {

class BodyDownloadHandler : public DownloadHandlerBuffer {
protected:
    // The whole body; the handler makes its object here or calls Fail with the reason.
    virtual void UseBody(std::vector<uint8_t> body) = 0;

private:
    void CompleteContent() final;
};

} // namespace engine
