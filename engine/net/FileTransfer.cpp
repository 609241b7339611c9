// Local-file reads for file:// URLs and plain paths.
#include "engine/net/FileTransfer.h"

#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Only regular files: opening without blocking and checking what was opened, so a FIFO, a device
// (/dev/zero) or a directory is an error instead of a stalled loop or an endless body.
bool FileTransfer::Open() {
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        Fail(std::strerror(errno));
        return false;
    }
    m_chunk.resize(kChunkSize);
    if (!Request().AcceptResponse(200, static_cast<int64_t>(info.st_size))) {
        Fail("the download handler refused the file's size");
        return false;
    }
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
