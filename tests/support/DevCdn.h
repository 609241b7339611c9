// Test fixture: an in-process dev resource server on an ephemeral 127.0.0.1 port, serving a fresh
// temporary folder (removed again) or a given one, with fault rules and the request log. Owns the
// server and the temporary folder; the server answers on its own threads until destruction.
#pragma once

#include "tools/shellcdn/CdnRule.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shellcdn {
class CdnServer;
}

namespace shelltest {

class DevCdn {
public:
    DevCdn();                                    // serves a new temporary folder
    explicit DevCdn(std::filesystem::path root); // serves an existing folder, left in place
    DevCdn(const DevCdn&) = delete;
    DevCdn& operator=(const DevCdn&) = delete;
    ~DevCdn();

    const std::filesystem::path& Root() const { return m_root; }
    uint16_t Port() const;
    // "http://127.0.0.1:PORT/" + path (a leading "/" in path is dropped).
    std::string Url(std::string_view path) const;
    // Writes a file under the root, creating its folders; returns its full path.
    std::filesystem::path WriteFile(std::string_view path, std::string_view content) const;

    void AddRule(shellcdn::Rule rule);
    void ClearRules();
    std::vector<shellcdn::LogEntry> Log() const;
    void ClearLog();

private:
    std::filesystem::path m_root;
    bool m_ownsRoot = false;
    std::unique_ptr<shellcdn::CdnServer> m_server;
};

} // namespace shelltest
