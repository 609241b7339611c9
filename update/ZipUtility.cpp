// ZIP extraction over libzip with the entry checks that keep every write inside the output folder.
// Without callbacks the files of an archive are written by several threads: a first pass in archive
// order checks every entry and makes the folders, listing the files before the first entry that
// cannot be extracted; each thread then copies listed files through its own handle of the archive.
#include "update/ZipUtility.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <zip.h>

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyBufferSize = 256 * 1024;
constexpr unsigned kMaxThreads = 4;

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

// An entry that is extracted: what the callbacks see and where it lands.
struct Item {
    zip_uint64_t index = 0;
    ZipUtility::Entry entry;
    fs::path target;
};

// Entry index with the skip rules applied (nothing: skipped) and its name and kind checked (throws).
std::optional<Item> Inspect(zip_t* archive, zip_uint64_t index, const fs::path& output,
                            ZipUtility::Callback* callback) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
        throw std::runtime_error(zip_strerror(archive));
    Item item;
    item.index = index;
    item.entry.name = stat.name;
    item.entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    item.entry.isDirectory = !item.entry.name.empty() && item.entry.name.back() == '/';
    if (item.entry.name.empty() || (callback && !callback->OnPreUnzip(item.entry)) ||
        item.entry.name.find("__MACOSX/") != std::string::npos)
        return std::nullopt;
    const auto relative = ZipUtility::SafeRelativePath(item.entry.name);
    if (!relative)
        throw std::runtime_error("entry would land outside the folder: " + item.entry.name);
    if (IsSymbolicLink(archive, index))
        throw std::runtime_error("symbolic link entry refused: " + item.entry.name);
    item.target = output / *relative;
    return item;
}

// A directory entry makes its folder; a file entry needs its folder to exist already.
void Prepare(const Item& item) {
    std::error_code ec;
    if (item.entry.isDirectory) {
        fs::create_directories(item.target, ec);
        if (ec)
            throw std::runtime_error("cannot create " + item.target.string() + ": " + ec.message());
    } else if (!fs::is_directory(item.target.parent_path(), ec)) {
        throw std::runtime_error("Could not find a part of the path '" + item.target.string() + "'.");
    }
}

// Copies a file entry's bytes to its target, refusing more bytes than the entry declares.
void ExtractFile(zip_t* archive, const Item& item, std::vector<char>& buffer) {
    EntryFile file(zip_fopen_index(archive, item.index, 0));
    if (!file)
        throw std::runtime_error(std::string(zip_strerror(archive)) + ": " + item.entry.name);
    // A link placed at the target beforehand is replaced, never followed.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(item.target, ec)))
        fs::remove(item.target, ec);
    Fd out(::open(item.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.Get() < 0)
        throw std::runtime_error("cannot create " + item.target.string() + ": " + std::strerror(errno));
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
        if (read < 0)
            throw std::runtime_error(std::string(zip_file_strerror(file.get())) + ": " + item.entry.name);
        if (read == 0)
            break;
        total += static_cast<uint64_t>(read);
        if (total > item.entry.size)
            throw std::runtime_error("entry inflates beyond its declared size: " + item.entry.name);
        WriteAll(out.Get(), buffer.data(), static_cast<size_t>(read), item.target.string());
    }
    if (!out.Close())
        throw std::runtime_error("cannot write " + item.target.string() + ": " + std::strerror(errno));
}

// Walks the entries in archive order with the callbacks; throws on the first one that cannot be
// extracted.
void ExtractInOrder(zip_t* archive, const fs::path& output, ZipUtility::Callback* callback) {
    std::vector<char> buffer(kCopyBufferSize);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::optional<Item> item = Inspect(archive, static_cast<zip_uint64_t>(i), output, callback);
        if (!item)
            continue;
        Prepare(*item);
        if (!item->entry.isDirectory)
            ExtractFile(archive, *item, buffer);
        callback->OnPostUnzip(item->entry);
    }
}

// A listed file and its archive; the first error of an archive and the entry it came at.
struct Job {
    size_t archive = 0;
    Item item;
};
struct Failure {
    zip_uint64_t at = 0;
    std::string text;
};

// First pass over one archive: checks every entry and makes the folders in archive order, listing
// the file entries before the first one that cannot be extracted (that one's error is returned).
std::optional<Failure> Plan(size_t number, const std::string& file, const std::string& password,
                            const fs::path& output, std::vector<Job>& jobs) {
    zip_uint64_t index = 0;
    try {
        Archive archive = OpenArchive(file, password);
        fs::create_directories(output);
        const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));
        for (; index < count; ++index) {
            std::optional<Item> item = Inspect(archive.get(), index, output, nullptr);
            if (!item)
                continue;
            Prepare(*item);
            if (!item->entry.isDirectory)
                jobs.push_back({number, std::move(*item)});
        }
    } catch (const std::exception& e) {
        return Failure{index, e.what()};
    }
    return std::nullopt;
}

// Keeps only the last job of each target, as writing them in order would leave it, and puts the
// largest first, so that the threads end together (no two jobs share a target, so the order is free).
void Schedule(std::vector<Job>& jobs) {
    std::unordered_map<std::string, size_t> last;
    for (size_t i = 0; i < jobs.size(); ++i)
        last[jobs[i].item.target.string()] = i;
    if (last.size() != jobs.size()) {
        std::vector<Job> kept;
        for (size_t i = 0; i < jobs.size(); ++i)
            if (last[jobs[i].item.target.string()] == i)
                kept.push_back(std::move(jobs[i]));
        jobs = std::move(kept);
    }
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.item.entry.size > b.item.entry.size; });
}

// Second pass: the jobs are taken in order by up to kMaxThreads threads, each with its own archive
// handles and buffer. A failing job ends its archive's remaining jobs; the earliest failure counts.
void ExtractJobs(const std::vector<std::string>& files, const std::string& password,
                 const std::vector<Job>& jobs, std::vector<std::optional<Failure>>& failures) {
    std::atomic<size_t> next{0};
    std::mutex mutex;
    auto work = [&] {
        std::vector<Archive> open(files.size());
        std::vector<char> buffer(kCopyBufferSize);
        for (size_t k = next++; k < jobs.size(); k = next++) {
            const Job& job = jobs[k];
            {
                std::lock_guard lock(mutex);
                if (failures[job.archive] && failures[job.archive]->at < job.item.index)
                    continue;
            }
            try {
                if (!open[job.archive])
                    open[job.archive] = OpenArchive(files[job.archive], password);
                ExtractFile(open[job.archive].get(), job.item, buffer);
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                std::optional<Failure>& failure = failures[job.archive];
                if (!failure || job.item.index < failure->at)
                    failure = Failure{job.item.index, e.what()};
            }
        }
    };
    const size_t threads = std::min<size_t>(
        {kMaxThreads, std::max(1u, std::thread::hardware_concurrency()), std::max<size_t>(jobs.size(), 1)});
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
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
    if (!callback)
        return UnzipFiles({filePathName}, outputPath, password);
    try {
        Archive archive = OpenArchive(filePathName, password);
        fs::create_directories(outputPath);
        ExtractInOrder(archive.get(), fs::path(outputPath), callback);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ZipUtility.UnzipFile]: ") + e.what());
        callback->OnFinished(false);
        return false;
    }
    callback->OnFinished(true);
    return true;
}

bool ZipUtility::UnzipFiles(const std::vector<std::string>& filePathNames, const std::string& outputPath,
                            const std::string& password) {
    if (outputPath.empty() || std::any_of(filePathNames.begin(), filePathNames.end(),
                                          [](const std::string& f) { return f.empty(); }))
        return false;
    std::vector<Job> jobs;
    std::vector<std::optional<Failure>> failures(filePathNames.size());
    for (size_t i = 0; i < filePathNames.size(); ++i)
        failures[i] = Plan(i, filePathNames[i], password, fs::path(outputPath), jobs);
    Schedule(jobs);
    ExtractJobs(filePathNames, password, jobs, failures);
    bool ok = true;
    for (const std::optional<Failure>& failure : failures) {
        if (failure)
            engine::Log::Error("[ZipUtility.UnzipFile]: " + failure->text);
        ok = ok && !failure;
    }
    return ok;
}

} // namespace shell
