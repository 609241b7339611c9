// In-process dev resource server fixture.
#include "tests/support/DevCdn.h"

#include "tools/shellcdn/CdnServer.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace shelltest {
namespace {

// mkdtemp writes the chosen name over the X's, so it needs a buffer it may change. An empty path
// reports failure.
std::filesystem::path MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shell-devcdn-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

// The other constructor runs first and leaves m_ownsRoot false. It is set here only if a folder
// was really made, so the destructor never removes a folder the caller passed in.
DevCdn::DevCdn() : DevCdn(MakeTemporaryFolder()) {
    m_ownsRoot = !m_root.empty();
}

DevCdn::DevCdn(std::filesystem::path root)
    : m_root(std::move(root)), m_server(std::make_unique<shellcdn::CdnServer>(m_root)) {
    std::string error;
    // Port 0 lets the system choose a free port. A failed start is recorded as a test failure, and
    // the object still exists.
    if (!m_server->Start(0, error))
        ADD_FAILURE() << "DevCdn could not start: " << error;
}

DevCdn::~DevCdn() {
    // The server stops before its folder is removed.
    m_server->Stop();
    if (m_ownsRoot) {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

uint16_t DevCdn::Port() const {
    return m_server->Port();
}

std::string DevCdn::Url(std::string_view path) const {
    if (path.starts_with('/'))
        path.remove_prefix(1);
    return m_server->BaseUrl() + std::string(path);
}

std::filesystem::path DevCdn::WriteFile(std::string_view path, std::string_view content) const {
    // path must be relative: joined to the root, an absolute path would replace it.
    const std::filesystem::path file = m_root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

void DevCdn::AddRule(shellcdn::Rule rule) {
    m_server->AddRule(std::move(rule));
}

void DevCdn::ClearRules() {
    m_server->ClearRules();
}

std::vector<shellcdn::LogEntry> DevCdn::Log() const {
    return m_server->Log();
}

void DevCdn::ClearLog() {
    m_server->ClearLog();
}

} // namespace shelltest
