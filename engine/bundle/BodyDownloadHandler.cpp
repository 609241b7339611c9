// Body collection for the whole-body download handlers.
#include "engine/bundle/BodyDownloadHandler.h"

#include <algorithm>

namespace engine {

// The announced length only sizes the first allocation; a lying server cannot make it huge.
constexpr uint64_t kMaxReserve = 64ull << 20;

float BodyDownloadHandler::GetProgress() const {
    if (m_complete)
        return 1.0f;
    if (m_expected == 0)
        return 0.0f;
    return std::min(1.0f, float(double(m_body.size()) / double(m_expected)));
}

void BodyDownloadHandler::ReceiveContentLength(uint64_t length) {
    m_expected = length;
    m_body.reserve(size_t(std::min(length, kMaxReserve)));
}

bool BodyDownloadHandler::ReceiveData(const uint8_t* data, size_t length) {
    m_body.insert(m_body.end(), data, data + length);
    return true;
}

void BodyDownloadHandler::CompleteContent() {
    m_complete = true;
    UseBody(std::move(m_body));
    m_body = {};
}

} // namespace engine
