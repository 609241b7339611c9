// The engine's web request system: one libcurl multi handle that carries every http and https
// transfer, and the list of transfers in flight. The main loop calls Poll() once per frame; it never
// waits, and each poll takes in a bounded amount of response data. The first system created becomes
// Current(), where SendWebRequest() registers. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class CurlMulti;
class Transfer;

class WebRequestSystem {
public:
    WebRequestSystem();
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;
    // Requests still in flight end with a connection error.
    ~WebRequestSystem();

    static WebRequestSystem* Current();

    // Moves every transfer on as far as it can go without blocking and finishes those that ended.
    void Poll();
    // Bounds the body bytes and the time one Poll() spends taking in responses, across transfers
    // (default: no byte bound, 8 ms); transfers past it wait, paused, for the next poll.
    void SetPollBudget(size_t bytes, std::chrono::microseconds time);
    // Transfers in flight.
    size_t ActiveCount() const { return m_transfers.size(); }

private:
    friend class Transfer;
    friend class CurlTransfer;

    void Attach(Transfer* transfer);
    void Detach(Transfer* transfer);
    CurlMulti& Curl() { return *m_curl; }

    std::unique_ptr<CurlMulti> m_curl;
    std::vector<Transfer*> m_transfers;
};

} // namespace engine
