// A download handler that keeps the whole body in memory, for small files, texts and probes, and
// the base of handlers that make something of a whole body (they take it when it is complete).
// Owns the body bytes. Main thread only.
#pragma once

#include "engine/net/DownloadHandler.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class DownloadHandlerBuffer : public DownloadHandler {
public:
    const std::vector<uint8_t>& Data() const { return m_data; }
    std::string Text() const { return std::string(m_data.begin(), m_data.end()); }
    float GetProgress() const override;

protected:
    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(const uint8_t* data, size_t length) override;
    void CompleteContent() override { m_complete = true; }
    // Moves the body out (Data() is empty afterwards).
    std::vector<uint8_t> TakeData() { return std::exchange(m_data, {}); }

private:
    std::vector<uint8_t> m_data;
    uint64_t m_expected = 0;
    bool m_complete = false;
};

} // namespace engine
