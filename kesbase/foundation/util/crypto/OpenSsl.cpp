/*
 * Holds the folder's OpenSSL library context and runs its ciphers. findCipher fetches from
 * library(), the caller sets up a context with key and direction, and runCipher then takes the
 * data through it once.
 */
#include "kesbase/foundation/util/crypto/OpenSsl.h"

#include <openssl/provider.h>

#include <limits>

namespace kes::openssl {

OSSL_LIB_CTX* library() {
    // Loading a provider explicitly switches off the automatic default one, so both are named.
    static OSSL_LIB_CTX* const instance = [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(context, "default");
        OSSL_PROVIDER_load(context, "legacy");
        return context;
    }();
    return instance;
}

Cipher findCipher(const char* name) {
    return Cipher(name ? EVP_CIPHER_fetch(library(), name, nullptr) : nullptr);
}

bool runCipher(EVP_CIPHER_CTX* context, std::string_view input, std::string& out) {
    // OpenSSL counts in int; the margin keeps input plus one block within range.
    if (input.size() > size_t{std::numeric_limits<int>::max() - EVP_MAX_BLOCK_LENGTH}) return false;
    std::string result(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int body = 0;
    int tail = 0;
    // The final call writes behind the body: 20 bytes enciphered with AES-CBC give 16 and then 16
    // more.
    if (EVP_CipherUpdate(context, writableBytesOf(result), &body, bytesOf(input), static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(context, writableBytesOf(result) + body, &tail) != 1) {
        return false;
    }
    result.resize(static_cast<size_t>(body) + static_cast<size_t>(tail));
    out = std::move(result);
    return true;
}

}  // namespace kes::openssl
