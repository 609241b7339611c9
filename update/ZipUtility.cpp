// ZIP extraction over libzip with the entry checks that keep every write inside the output folder.
#include "update/ZipUtility.h"

#include "engine/log/Log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace shell {
namespace {

constexpr size_t kCopyBufferSize = 64 * 1024;

struct ArchiveClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;
using EntryFile = std::unique_ptr<zip_file_t, EntryClose>;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

Archive OpenArchive(const std::string& file, const std::string& password) {
    int code = 0;
    Archive archive(zip_open(file.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = std::string(zip_error_strerror(&error)) + ": " + file;
        zip_error_fini(&error);
        throw std::runtime_error(text);
    }
    if (!password.empty() && zip_set_default_password(archive.get(), password.c_str()) != 0)
        throw std::runtime_error(zip_strerror(archive.get()));
    return archive;
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

void WriteAll(int fd, const char* data, size_t length, const std::string& target) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0)
            throw std::runtime_error("cannot write " + target + ": " + std::strerror(errno));
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void ExtractFile(zip_t* archive, zip_uint64_t index, const ZipUtility::Entry& entry,
                 const std::filesystem::path& target, std::vector<char>& buffer) {
    std::error_code ec;
    if (!std::filesystem::is_directory(target.parent_path(), ec))
        throw std::runtime_error("Could not find a part of the path '" + target.string() + "'.");
    EntryFile file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw std::runtime_error(std::string(zip_strerror(archive)) + ": " + entry.name);
    // A link placed at the target beforehand is replaced, never followed.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)))
        std::filesystem::remove(target, ec);
    Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.Get() < 0)
        throw std::runtime_error("cannot create " + target.string() + ": " + std::strerror(errno));
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
        if (read < 0)
            throw std::runtime_error(std::string(zip_file_strerror(file.get())) + ": " + entry.name);
        if (read == 0)
            break;
        total += static_cast<uint64_t>(read);
        if (total > entry.size)
            throw std::runtime_error("entry inflates beyond its declared size: " + entry.name);
        WriteAll(out.Get(), buffer.data(), static_cast<size_t>(read), target.string());
    }
    if (!out.Close())
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
}

// Walks the entries in archive order; throws on the first one that cannot be extracted.
void ExtractAll(zip_t* archive, const std::filesystem::path& output, ZipUtility::Callback* callback) {
    std::vector<char> buffer(kCopyBufferSize);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw std::runtime_error(zip_strerror(archive));
        ZipUtility::Entry entry;
        entry.name = stat.name;
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.isDirectory = !entry.name.empty() && entry.name.back() == '/';
        if (entry.name.empty() || (callback && !callback->OnPreUnzip(entry)) ||
            entry.name.find("__MACOSX/") != std::string::npos)
            continue;
        const auto relative = ZipUtility::SafeRelativePath(entry.name);
        if (!relative)
            throw std::runtime_error("entry would land outside the folder: " + entry.name);
        if (IsSymbolicLink(archive, index))
            throw std::runtime_error("symbolic link entry refused: " + entry.name);
        const std::filesystem::path target = output / *relative;
        if (entry.isDirectory) {
            std::error_code ec;
            std::filesystem::create_directories(target, ec);
            if (ec)
                throw std::runtime_error("cannot create " + target.string() + ": " + ec.message());
        } else {
            ExtractFile(archive, index, entry, target, buffer);
        }
        if (callback)
            callback->OnPostUnzip(entry);
    }
}

} // namespace

std::optional<std::string> ZipUtility::SafeRelativePath(std::string_view entryName) {
    if (entryName.empty() || entryName.front() == '/' || entryName.find('\\') != std::string_view::npos ||
        entryName.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string result;
    size_t start = 0;
    while (start <= entryName.size()) {
        size_t end = entryName.find('/', start);
        if (end == std::string_view::npos)
            end = entryName.size();
        const std::string_view step = entryName.substr(start, end - start);
        if (step == "..")
            return std::nullopt;
        if (start == 0 && step.size() >= 2 && step[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(step[0])))
            return std::nullopt; // a drive prefix ("C:")
        if (!step.empty() && step != ".") {
            if (!result.empty())
                result += '/';
            result += step;
        }
        start = end + 1;
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

bool ZipUtility::UnzipFile(const std::string& filePathName, const std::string& outputPath,
                           const std::string& password, Callback* callback) {
    if (filePathName.empty() || outputPath.empty()) {
        if (callback)
            callback->OnFinished(false);
        return false;
    }
    try {
        Archive archive = OpenArchive(filePathName, password);
        std::filesystem::create_directories(outputPath);
        ExtractAll(archive.get(), std::filesystem::path(outputPath), callback);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ZipUtility.UnzipFile]: ") + e.what());
        if (callback)
            callback->OnFinished(false);
        return false;
    }
    if (callback)
        callback->OnFinished(true);
    return true;
}

} // namespace shell
