// Chunked delivery through the preallocated buffer.
#include "engine/net/DownloadHandlerScript.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

DownloadHandlerScript::DownloadHandlerScript(std::vector<uint8_t> buffer) : m_buffer(std::move(buffer)) {
    // Deliver copies at most the buffer's size per pass, so with an empty buffer its loop would
    // never advance.
    if (m_buffer.empty())
        m_buffer.resize(kDefaultBufferSize);
    SetMaxBytes(kNoLimit);
}

bool DownloadHandlerScript::Deliver(const uint8_t* data, size_t length) {
    // With a 65536-byte buffer, 150000 bytes reach ReceiveData as 65536, 65536 and 18928; a false
    // return drops the rest.
    while (length > 0) {
        const size_t chunk = std::min(length, m_buffer.size());
        std::memcpy(m_buffer.data(), data, chunk);
        if (!ReceiveData(m_buffer.data(), chunk))
            return false;
        data += chunk;
        length -= chunk;
    }
    return true;
}

} // namespace engine
