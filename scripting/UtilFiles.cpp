// Util digests and plain file-system operations, and the app's folder prefixes. MD5 through
// OpenSSL's digest interface.
#include "engine/device/DataLocations.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "scripting/Util.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace shell {

namespace fs = std::filesystem;

namespace {

// Hashes text and files with MD5, and checks, reads, writes and deletes paths for scripts. A
// digest runs through NewMd5, one or more Update calls and a single FinishHex, and the unique_ptr
// frees the context on return or throw. Writing and deleting work on the path that
// AppFolders::ResolveOutputPath returns, while reading and checking take the path as given. A
// refused path is logged and gives false; how other failures are reported differs by method.
struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

Digest NewMd5() {
    Digest ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("the MD5 digest is not available");
    return ctx;
}

void Update(const Digest& ctx, const void* data, size_t size) {
    if (EVP_DigestUpdate(ctx.get(), data, size) != 1)
        throw std::runtime_error("the MD5 digest failed");
}

// Ends the digest, so the context takes no further Update afterwards. MD5 gives 16 bytes, hence 32
// lowercase hex digits.
std::string FinishHex(const Digest& ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        throw std::runtime_error("the MD5 digest failed");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0xAF gives digits[10], 'a', then digits[15], 'f'. The bytes
        // are unsigned, so the shift never yields a negative index.
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0x0f];
    }
    return out;
}

// Closes the descriptor when the owning scope ends, by return or by throw. It must hold an open
// descriptor and must not be copied, or the same number would be closed twice.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

} // namespace

std::string Util::md5(std::string_view source) {
    Digest ctx = NewMd5();
    Update(ctx, source.data(), source.size());
    return FinishHex(ctx);
}

// A file that cannot be opened throws, but a failure after that is logged and gives an empty
// string, so callers have two outcomes to handle.
std::string Util::md5file(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("md5file: cannot open '" + file + "': " + std::strerror(errno));
    FileDescriptor guard{fd};
    try {
        Digest ctx = NewMd5();
        std::vector<unsigned char> buffer(size_t(1) << 16);
        for (;;) {
            ssize_t n = ::read(fd, buffer.data(), buffer.size());
            // A signal interrupted the read before any data arrived, so it is repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(std::strerror(errno));
            if (n == 0)
                break;
            // Only the n bytes just read count: 70000 bytes read in full chunks come as 65536,
            // then 4464, with stale data behind them in the buffer.
            Update(ctx, buffer.data(), size_t(n));
        }
        return FinishHex(ctx);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("md5file() fail, error:") + e.what());
        return "";
    }
}

bool Util::HaveDirectory(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

// Returns false only for a refused path; a missing folder or a failed deletion throws. Without
// recursive, a folder that still has entries counts as a failed deletion.
bool Util::DeleteDirectory(const std::string& dir, bool recursive) {
    std::error_code ec;
    std::string error;
    std::optional<std::string> target = engine::AppFolders::ResolveOutputPath(dir, error);
    if (!target) {
        engine::Log::Error("Util.DeleteDirectory: refused: " + error);
        return false;
    }
    if (!fs::is_directory(*target, ec))
        throw std::runtime_error("Util.DeleteDirectory: no folder at '" + dir + "'");
    if (recursive)
        fs::remove_all(*target, ec);
    else
        fs::remove(*target, ec);
    if (ec)
        throw std::runtime_error("Util.DeleteDirectory: cannot delete '" + dir + "': " + ec.message());
    return true;
}

bool Util::DeleteFile(const std::string& path) {
    std::error_code ec;
    std::string error;
    std::optional<std::string> target = engine::AppFolders::ResolveOutputPath(path, error);
    if (!target) {
        engine::Log::Error("Util.DeleteFile: refused: " + error);
        return false;
    }
    // fs::remove would also delete an empty folder, so folders are turned away first. A missing
    // file makes remove return false with no error set, so it gives false without a warning.
    if (fs::is_directory(*target, ec) || !fs::remove(*target, ec)) {
        if (ec)
            engine::Log::Warning("Util.DeleteFile: cannot delete '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

std::string Util::GetFileText(const std::string& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // On some platforms a folder opens as a stream without error, so the stream state alone does
    // not rule it out.
    if (fs::is_directory(path, ec) || !in)
        throw std::runtime_error("Util.GetFileText: cannot read '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Through the engine's atomic file: a failed or interrupted write leaves the old file whole.
bool Util::WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::string error;
    std::optional<std::string> target = engine::AppFolders::ResolveOutputPath(path, error);
    // Write runs only when the path was resolved; both steps report into the same error string,
    // which the log line below uses.
    if (!target || !engine::AtomicFile::Write(*target, bytes, &error)) {
        engine::Log::Error("Util.WriteBytes: cannot write '" + path + "': " + error);
        return false;
    }
    return true;
}

std::string Util::DataPath() {
    return engine::DataLocations::DataPath();
}

std::string Util::GetRelativePath() {
    return engine::DataLocations::RelativeUrl();
}

std::string Util::AppContentPath() {
    return engine::DataLocations::AppContentPath();
}

} // namespace shell
