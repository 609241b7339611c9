// Per-frame driving of web transfers.
#include "engine/net/WebRequestSystem.h"

#include "engine/net/CurlMulti.h"
#include "engine/net/Transfer.h"

#include <algorithm>

namespace engine {
namespace {
WebRequestSystem* g_current = nullptr;
}

WebRequestSystem::WebRequestSystem() : m_curl(std::make_unique<CurlMulti>()) {
    if (!g_current)
        g_current = this;
}

WebRequestSystem::~WebRequestSystem() {
    while (!m_transfers.empty())
        m_transfers.back()->Shutdown(); // detaches itself
    if (g_current == this)
        g_current = nullptr;
}

WebRequestSystem* WebRequestSystem::Current() {
    return g_current;
}

void WebRequestSystem::Poll() {
    m_curl->Perform();
    // A request's handler may dispose other requests while it runs, so walk a copy and skip the gone.
    const std::vector<Transfer*> transfers = m_transfers;
    for (Transfer* transfer : transfers) {
        if (std::find(m_transfers.begin(), m_transfers.end(), transfer) != m_transfers.end())
            transfer->Step();
    }
}

void WebRequestSystem::SetPollBudget(size_t bytes, std::chrono::microseconds time) {
    m_curl->SetPollBudget(bytes, time);
}

void WebRequestSystem::Attach(Transfer* transfer) {
    m_transfers.push_back(transfer);
}

void WebRequestSystem::Detach(Transfer* transfer) {
    std::erase(m_transfers, transfer);
}

} // namespace engine
