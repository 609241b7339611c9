// Local-file reads for file:// URLs and plain paths.
#include "engine/net/FileTransfer.h"

#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {
constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kBytesPerStep = 4 * 1024 * 1024;
} // namespace

FileTransfer::FileTransfer(WebRequestSystem& system, WebRequest& request, std::filesystem::path path)
    : Transfer(system, request), m_path(std::move(path)) {}

FileTransfer::~FileTransfer() {
    Close();
}

void FileTransfer::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void FileTransfer::Fail(const std::string& reason) {
    Close();
    Detach();
    Request().FailTransfer("Failed to read file '" + m_path.string() + "': " + reason + ".");
}

bool FileTransfer::Open() {
    std::error_code error;
    if (std::filesystem::is_directory(m_path, error)) {
        Fail("it is a directory");
        return false;
    }
    m_file = std::fopen(m_path.c_str(), "rb");
    if (!m_file) {
        Fail(std::strerror(errno));
        return false;
    }
    const auto size = std::filesystem::file_size(m_path, error);
    m_chunk.resize(kChunkSize);
    Request().AcceptResponse(200, error ? -1 : static_cast<int64_t>(size));
    return true;
}

void FileTransfer::Step() {
    if (!m_file && !Open())
        return;
    size_t budget = kBytesPerStep;
    while (budget > 0) {
        const size_t wanted = std::min(m_chunk.size(), budget);
        const size_t got = std::fread(m_chunk.data(), 1, wanted, m_file);
        if (got > 0 && !Request().ReceiveBody(m_chunk.data(), got)) {
            Fail("the download handler stopped the transfer");
            return;
        }
        if (got < wanted) {
            if (std::ferror(m_file)) {
                Fail(std::strerror(errno));
                return;
            }
            Close();
            Detach();
            Request().CompleteTransfer(200); // last: the handler may dispose the request
            return;
        }
        budget -= got;
    }
}

} // namespace engine
