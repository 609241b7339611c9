// Starting and stopping the nginx fixture.
#include "tests/support/Nginx.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace shelltest {
namespace {

// Runs an nginx child process for the lifetime of an Nginx object. The constructor picks a port,
// writes the configuration, forks, and polls until the port accepts a connection; the destructor
// ends the child and then removes its folder. When this path is not executable the constructor
// returns early, leaving port 0, no child and Running() false.
constexpr const char* kNginx = "/usr/sbin/nginx";

// Binding to port 0 makes the kernel choose a free port, which getsockname reads back. The socket
// is closed so that nginx can bind the port itself; a failure gives 0.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool Answers(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool Nginx::Installed() {
    return ::access(kNginx, X_OK) == 0;
}

Nginx::Nginx(std::filesystem::path root) : m_root(std::move(root)), m_prefix(m_root.string() + ".nginx") {
    if (!Installed())
        return;
    std::filesystem::create_directories(m_prefix / "tmp");
    m_port = FreePort();
    const std::string prefix = m_prefix.string();
    // The temporary stream closes at the end of this statement, before the fork, so the child
    // reads a complete file.
    std::ofstream(m_prefix / "nginx.conf")
        << "worker_processes 1;\ndaemon off;\nmaster_process off;\npid " << prefix << "/nginx.pid;\n"
        << "error_log " << prefix << "/error.log warn;\nevents { worker_connections 512; }\n"
        << "http {\n  access_log off;\n  sendfile on;\n  gzip off;\n  default_type "
           "application/octet-stream;\n"
        << "  client_body_temp_path " << prefix << "/tmp/body;\n  proxy_temp_path " << prefix
        << "/tmp/proxy;\n"
        << "  fastcgi_temp_path " << prefix << "/tmp/fastcgi;\n  uwsgi_temp_path " << prefix
        << "/tmp/uwsgi;\n"
        << "  scgi_temp_path " << prefix << "/tmp/scgi;\n"
        << "  server {\n    listen 127.0.0.1:" << m_port << ";\n    root " << m_root.string() << ";\n"
        << "    location / { }\n  }\n}\n";
    m_pid = ::fork();
    // execl returns only on failure; _exit then ends the child without running the test process's
    // cleanup in it.
    if (m_pid == 0) {
        ::execl(kNginx, kNginx, "-p", prefix.c_str(), "-c", (prefix + "/nginx.conf").c_str(), nullptr);
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(m_running = Answers(m_port)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

Nginx::~Nginx() {
    // m_pid stays -1 without a child, and kill(-1) would signal every process it may.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting reaps the child and ensures it has ended before its folder is deleted.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_prefix, ec);
}

std::string Nginx::Url(std::string_view path) const {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::string(path);
}

} // namespace shelltest
