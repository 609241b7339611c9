// Incremental MD5 over OpenSSL's EVP interface.
#include "update/Md5Stream.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace shell {

// Holds the OpenSSL context that Reset prepares, Update feeds and HexDigest copies. The
// constructor runs Reset, so a new stream is ready for Update at once. Freeing a null context does
// nothing, so a failed allocation needs no special case.
struct Md5Stream::Context {
    EVP_MD_CTX* ctx = nullptr;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5Stream::Md5Stream() : m_context(std::make_unique<Context>()) {
    m_context->ctx = EVP_MD_CTX_new();
    if (!m_context->ctx)
        throw std::runtime_error("the MD5 digest is not available");
    Reset();
}

// Defined here because unique_ptr needs the complete Context to delete it.
Md5Stream::~Md5Stream() = default;

void Md5Stream::Reset() {
    if (EVP_DigestInit_ex(m_context->ctx, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("the MD5 digest is not available");
}

void Md5Stream::Update(const uint8_t* data, size_t length) {
    if (length > 0 && EVP_DigestUpdate(m_context->ctx, data, length) != 1)
        throw std::runtime_error("the MD5 digest failed");
}

std::string Md5Stream::HexDigest() const {
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finalizing ends a context, so it is done on a copy and m_context can take more bytes.
    const bool ok = copy && EVP_MD_CTX_copy_ex(copy, m_context->ctx) == 1 &&
                    EVP_DigestFinal_ex(copy, digest, &length) == 1;
    EVP_MD_CTX_free(copy);
    if (!ok)
        throw std::runtime_error("the MD5 digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xa7 gives "a7".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

} // namespace shell
