// The dev resource server: serves one folder over HTTP on 127.0.0.1, never outside that folder,
// with fault rules per path pattern and a request log. Owns the HTTP server, its listening thread and
// its worker threads; rules and the log may be used from any thread while it runs.
#pragma once

#include "tools/shellcdn/CdnRule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shellcdn {

class CdnServer {
public:
    explicit CdnServer(std::filesystem::path root);
    CdnServer(const CdnServer&) = delete;
    CdnServer& operator=(const CdnServer&) = delete;
    ~CdnServer(); // stops

    // Binds 127.0.0.1:port (0 = any free port) and starts answering; a server starts once. False with
    // a reason on failure.
    bool Start(uint16_t port, std::string& error);
    // Ends every answer in progress (stalls and delays included) and joins the threads.
    void Stop();
    bool IsRunning() const;
    uint16_t Port() const;
    // "http://127.0.0.1:PORT/"
    std::string BaseUrl() const;

    void AddRule(Rule rule);
    void ClearRules();

    // Every request in arrival order, with its answer as far as it has got.
    std::vector<LogEntry> Log() const;
    void ClearLog();
    // Called on a worker thread as each answer finishes.
    void SetLogListener(std::function<void(const LogEntry&)> listener);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace shellcdn
