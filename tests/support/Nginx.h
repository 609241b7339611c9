// Test fixture: nginx started by the test on a free 127.0.0.1 port with a configuration of its own
// (one server serving a folder as static files, no compression), in the foreground as a child process
// of the test, stopped again on destruction. Available() is false when nginx is not installed. Owns
// the child process and its prefix folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace shelltest {

class Nginx {
public:
    // Serves root; the prefix folder (configuration, logs, temporary files) lives beside it.
    explicit Nginx(std::filesystem::path root);
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;
    ~Nginx();

    static bool Installed();
    // True once nginx answers on its port.
    bool Running() const { return m_running; }
    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:PORT/" + path.
    std::string Url(std::string_view path) const;

private:
    std::filesystem::path m_root, m_prefix;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_running = false;
};

} // namespace shelltest
