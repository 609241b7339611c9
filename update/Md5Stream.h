// An MD5 digest fed in pieces, for hashing a download while its bytes arrive, so that checking a
// package costs no second read of the file. Owns its digest context (OpenSSL libcrypto); any thread,
// one owner at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace shell {

class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void Update(const uint8_t* data, size_t length);
    // The digest of every byte given so far, 32 lower-case hexadecimal digits; the stream goes on.
    std::string HexDigest() const;
    // Starts again from no bytes.
    void Reset();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace shell
