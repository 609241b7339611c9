// The moving part of a sent web request: reads a response from the network or from disk and reports
// it to its request. Registered with the web request system from creation until it ends, so the
// system can advance it and end it on shutdown. Internal to engine/net; main thread only.
#pragma once

namespace engine {

class WebRequest;
class WebRequestSystem;

class Transfer {
public:
    Transfer(WebRequestSystem& system, WebRequest& request);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    virtual ~Transfer();

    // Bounded work the system does on the transfer's behalf once per poll.
    virtual void Step() {}
    // The system is going away: the request ends with a connection error.
    virtual void Shutdown();

protected:
    // Leaves the system's list; a transfer does this when it ends.
    void Detach();
    WebRequestSystem* System() const { return m_system; }
    WebRequest& Request() const { return m_request; }

private:
    WebRequestSystem* m_system;
    WebRequest& m_request;
};

} // namespace engine
