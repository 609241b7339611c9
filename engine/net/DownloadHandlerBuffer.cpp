// In-memory body buffer.
#include "engine/net/DownloadHandlerBuffer.h"

#include <algorithm>

namespace engine {

// The announced length only sizes the first allocation; a lying server cannot make it huge.
constexpr uint64_t kMaxReserve = 64ull << 20;

float DownloadHandlerBuffer::GetProgress() const {
    if (m_complete)
        return 1.0f;
    if (m_expected == 0)
        return 0.0f;
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(m_data.size()) / static_cast<double>(m_expected)));
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length) {
    m_expected = length;
    m_data.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
}

bool DownloadHandlerBuffer::ReceiveData(const uint8_t* data, size_t length) {
    m_data.insert(m_data.end(), data, data + length);
    return true;
}

} // namespace engine
