// POSIX implementation of AtomicFile: O_EXCL temporary names unique per process and call, write loop,
// fsync of the file and of its folder around the rename.
#include "engine/io/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Reads whole files and replaces files so that a crash cannot leave a half-written target. The
// write calls share WriteData, which clears leftovers of dead processes, fills a temporary file
// beside the target, syncs it and renames it into place; the read calls share ReadAll. Temporary
// names carry the process id, and that is how a later write tells an abandoned file from one still
// in use. Failures go through one helper that fills the optional error string and returns false.
bool Fail(std::string* error, std::string_view operation, const std::filesystem::path& path,
          const std::string& reason) {
    if (error)
        *error = "Failed to " + std::string(operation) + " '" + path.string() + "': " + reason + ".";
    return false;
}

std::string ErrnoText(int code) {
    return std::strerror(code);
}

// A write may take fewer bytes than asked, so it continues from where the last one stopped, and it
// retries when a signal interrupts. On failure errno is left for the caller.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// For "save.json" in process 1234 the first name is ".save.json.tmp-1234-0". It lies in the
// target's folder, because a rename cannot cross file systems, and the atomic counter keeps
// threads apart.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name =
        TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return target.parent_path() / name;
}

// The process that wrote a temporary file "<prefix><pid>-<n>" is gone (killed mid-write).
bool WriterIsGone(std::string_view suffix) {
    int pid = 0;
    auto [end, failure] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
    // The suffix must be a positive number followed by a dash, as in "1234-0". Other names are
    // left alone.
    if (failure != std::errc() || end == suffix.data() + suffix.size() || *end != '-' || pid <= 0)
        return false; // not one of ours
    // Signal 0 sends nothing and just tests whether the process exists. ESRCH alone counts as
    // gone: a permission error means it is alive under another user. Our own id is excluded, since
    // another thread may be writing.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Makes the rename itself durable. Failures are not reported, as the new file is already in place
// by then.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteData(const std::filesystem::path& path, const char* data, std::size_t size, std::string* error) {
    if (path.filename().empty())
        return Fail(error, "write", path, "not a file name");
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !AtomicFile::CreateDirectories(folder, error))
        return false;
    AtomicFile::RemoveStaleTemporaries(path);

    std::filesystem::path temp = TemporaryName(path);
    // O_EXCL refuses a name that already exists, so another file is never overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(error, "write", path, ErrnoText(errno));
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. The error code is saved because the close and unlink below may change
    // errno.
    bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    int code = errno;
    // Closing can report a delayed write error, so it counts as a failure unless an earlier one is
    // already recorded.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, "write", path, ErrnoText(code));
    }
    SyncFolder(folder);
    return true;
}

template <class Container>
std::optional<Container> ReadAll(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "read", path, ErrnoText(errno));
        return std::nullopt;
    }
    // Checks the opened descriptor rather than the path, so the test applies to the very file
    // being read. A folder can be opened for reading and is turned away here.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(error, "read", path, "not a regular file");
        return std::nullopt;
    }
    Container content;
    // The size is just a hint for the allocation. The loop reads until end of file, so a file
    // whose length changes meanwhile is still read to its end.
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            int code = errno;
            ::close(fd);
            Fail(error, "read", path, ErrnoText(code));
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.insert(content.end(), buffer, buffer + count);
    }
    ::close(fd);
    return content;
}

} // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error) {
    return WriteData(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

bool AtomicFile::WriteText(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteData(path, text.data(), text.size(), error);
}

std::optional<std::vector<std::uint8_t>> AtomicFile::ReadBytes(const std::filesystem::path& path,
                                                               std::string* error) {
    return ReadAll<std::vector<std::uint8_t>>(path, error);
}

std::optional<std::string> AtomicFile::ReadText(const std::filesystem::path& path, std::string* error) {
    return ReadAll<std::string>(path, error);
}

bool AtomicFile::CreateDirectories(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // Success is judged by the folder being there afterwards, because create_directories also
    // returns false when it already existed. If no error was given and there is still no folder,
    // the path is taken by something else.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return true;
    return Fail(error, "create folder", path, code ? code.message() : "a file is in the way");
}

void AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::string prefix = TemporaryPrefix(path);
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    // The error-code forms do not throw: a folder that is missing or unreadable just ends the
    // loop.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && WriterIsGone(std::string_view(name).substr(prefix.size())))
            stale.push_back(it->path());
    }
    // Deletes after the listing is done, so the folder is not changed while it is being iterated.
    for (const std::filesystem::path& file : stale)
        std::filesystem::remove(file, ec);
}

} // namespace engine
