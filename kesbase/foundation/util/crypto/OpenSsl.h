#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

/// What this folder's sources share of OpenSSL: owning pointers and a library context of our own.
namespace kes::openssl {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

template <typename T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using Cipher = Owned<EVP_CIPHER, EVP_CIPHER_free>;
using CipherContext = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using DigestContext = Owned<EVP_MD_CTX, EVP_MD_CTX_free>;

/// Has the legacy algorithms (RC4 among them) loaded, without offering them to TLS or any other user
/// of OpenSSL in the process. Made on first use and never freed.
OSSL_LIB_CTX* library();

/// Null for an unknown name.
Cipher findCipher(const char* name);

/// Runs all of `input` through a context that is set up for either direction, and finishes it.
[[nodiscard]] bool runCipher(EVP_CIPHER_CTX* context, std::string_view input, std::string& out);

inline const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}
inline unsigned char* writableBytesOf(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace kes::openssl
