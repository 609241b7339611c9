// The base of download handlers written in code: the body is handed over in chunks of at most the
// size of a buffer the caller preallocated, always through that buffer, so a handler that streams to
// disk never holds more than one buffer of the body. Owns the buffer. Main thread only.
#pragma once

#include "engine/net/DownloadHandler.h"

#include <vector>

namespace engine {

class DownloadHandlerScript : public DownloadHandler {
public:
    // An empty buffer is replaced by one of kDefaultBufferSize bytes. The body streams through the
    // buffer, so there is no body limit unless one is set (ReceiveData may also stop it).
    explicit DownloadHandlerScript(std::vector<uint8_t> buffer);

    static constexpr size_t kDefaultBufferSize = 64 * 1024;

    size_t BufferSize() const { return m_buffer.size(); }
    // ReceiveData's data pointer always points into this buffer.
    const uint8_t* Buffer() const { return m_buffer.data(); }

private:
    bool Deliver(const uint8_t* data, size_t length) final;

    std::vector<uint8_t> m_buffer;
};

} // namespace engine
