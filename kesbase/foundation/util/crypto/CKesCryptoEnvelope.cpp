// The operations of CKesCrypto that use certificates and private keys.

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "kesbase/foundation/util/crypto/Base64.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "kesbase/foundation/util/crypto/OpenSsl.h"
#include "platform/ScopeExit.h"

namespace openssl = kes::openssl;
using openssl::bytesOf;
using openssl::writableBytesOf;

namespace {

using Source = openssl::Owned<BIO, BIO_free>;
using Certificate = openssl::Owned<X509, X509_free>;
using PrivateKey = openssl::Owned<EVP_PKEY, EVP_PKEY_free>;

// The BIO reads the caller's memory without copying it, so `pem` must outlive the returned source.
Source sourceOf(std::string_view pem) {
    return Source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

/// Without a pass phrase OpenSSL would ask for one on the terminal.
void* passPhraseArgument(const char* passPhrase) {
    return const_cast<char*>(passPhrase ? passPhrase : "");
}

// With no callback given, OpenSSL takes the last-but-two argument as a zero-terminated pass
// phrase. The key is loaded in the folder's own library context, the one findCipher uses. Null
// when the text holds no readable key or the pass phrase does not fit.
PrivateKey readPrivateKey(std::string_view pem, const char* passPhrase) {
    const Source source = sourceOf(pem);
    if (!source) return nullptr;
    return PrivateKey(PEM_read_bio_PrivateKey_ex(source.get(), nullptr, nullptr, passPhraseArgument(passPhrase),
                                                 openssl::library(), nullptr));
}

// Only the Base64 branch can come back without a value; raw text is copied as it is, even when
// empty.
std::optional<std::string> bytesFrom(std::string_view text, bool base64) {
    return base64 ? kes::fromBase64(text) : std::string(text);
}

}  // namespace

std::shared_ptr<evp_pkey_st> CKesCrypto::readPublicKey(std::string_view pem) {
    const Source source = sourceOf(pem);
    const Certificate certificate(
        source ? PEM_read_bio_X509(source.get(), nullptr, nullptr, passPhraseArgument(nullptr)) : nullptr);
    // X509_get_pubkey hands out a reference of its own, so the key stays valid after `certificate`
    // is freed on return. The shared pointer releases it with EVP_PKEY_free.
    if (EVP_PKEY* key = certificate ? X509_get_pubkey(certificate.get()) : nullptr) return {key, EVP_PKEY_free};
    // Printing also empties OpenSSL's error queue.
    ERR_print_errors_fp(stderr);
    return nullptr;
}

bool CKesCrypto::encrypt(std::string_view data, Envelope& out, std::string_view certificate, const char* cipherName,
                         bool base64) {
    // Declared first so that it runs last, on every way out: errors left in this thread's OpenSSL
    // queue would otherwise be seen by the next user of OpenSSL on the thread.
    const platform::ScopeExit forgetErrors(ERR_clear_error);
    const auto publicKey = readPublicKey(certificate);
    const openssl::Cipher cipher = openssl::findCipher(cipherName);
    const openssl::CipherContext context(EVP_CIPHER_CTX_new());
    if (!publicKey || !cipher || !context) return false;
    // An envelope has no place for an authentication tag, so it could never be opened.
    if ((EVP_CIPHER_get_flags(cipher.get()) & EVP_CIPH_FLAG_AEAD_CIPHER) != 0) return false;

    Envelope sealed;
    // EVP_PKEY_get_size is an upper limit for the enciphered key, 256 bytes for a 2048-bit RSA
    // key; the string is cut to the real length after sealing. The IV has exactly the cipher's
    // length, which may be 0.
    sealed.sessionKey.resize(static_cast<size_t>(EVP_PKEY_get_size(publicKey.get())));
    sealed.iv.resize(static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher.get())));
    unsigned char* sessionKey = writableBytesOf(sealed.sessionKey);
    int sessionKeyLength = 0;
    EVP_PKEY* recipient = publicKey.get();
    // EVP_SealInit makes the random session key and IV, enciphers the key for the recipient and
    // leaves the context ready for the data. It takes arrays of recipients and key buffers, hence
    // the addresses of single pointers, and answers the number of recipients, here 1.
    if (EVP_SealInit(context.get(), cipher.get(), &sessionKey, &sessionKeyLength, writableBytesOf(sealed.iv),
                     &recipient, 1) != 1 ||
        !openssl::runCipher(context.get(), data, sealed.data)) {
        return false;
    }
    sealed.sessionKey.resize(static_cast<size_t>(sessionKeyLength));
    // The IV stays raw in both forms, and decrypt reads it that way.
    if (base64) {
        base64_encode(sealed.data, sealed.data);
        base64_encode(sealed.sessionKey, sealed.sessionKey);
    }
    // The caller's envelope changes only here, so a failure leaves it as it was.
    out = std::move(sealed);
    return true;
}

bool CKesCrypto::decrypt(const Envelope& envelope, std::string& out, std::string_view privateKey,
                         const char* passPhrase, const char* cipherName, bool base64) {
    const platform::ScopeExit forgetErrors(ERR_clear_error);
    const auto data = bytesFrom(envelope.data, base64);
    const auto sessionKey = bytesFrom(envelope.sessionKey, base64);
    const PrivateKey key = readPrivateKey(privateKey, passPhrase);
    const openssl::Cipher cipher = openssl::findCipher(cipherName);
    const openssl::CipherContext context(EVP_CIPHER_CTX_new());
    if (!data || !sessionKey || !key || !cipher || !context) return false;
    // OpenSSL reads as many IV bytes as the cipher needs without knowing the string's size, so a
    // shorter one must be refused: AES in CBC mode needs 16. Surplus bytes are ignored. The cipher
    // must have passed the null test first.
    if (std::ssize(envelope.iv) < EVP_CIPHER_get_iv_length(cipher.get())) return false;
    // EVP_OpenInit answers the length of the recovered session key, or 0 on failure, so the test
    // is against 0 and not for 1. `out` is written only when runCipher succeeds.
    return EVP_OpenInit(context.get(), cipher.get(), bytesOf(*sessionKey), static_cast<int>(sessionKey->size()),
                        bytesOf(envelope.iv), key.get()) != 0 &&
           openssl::runCipher(context.get(), *data, out);
}

bool CKesCrypto::check_signature(std::string_view data, std::string_view signature, std::string_view certificate,
                                 const char* digestName, bool base64) {
    const platform::ScopeExit forgetErrors(ERR_clear_error);
    const auto bytes = bytesFrom(signature, base64);
    const auto key = readPublicKey(certificate);
    const openssl::DigestContext context(EVP_MD_CTX_new());
    // Both OpenSSL answers are compared with 1 because errors can be negative and would count as
    // true. A null digest name is refused here, since OpenSSL would otherwise choose the key's
    // default digest.
    return bytes && key && context && digestName &&
           EVP_DigestVerifyInit_ex(context.get(), nullptr, digestName, openssl::library(), nullptr, key.get(),
                                   nullptr) == 1 &&
           EVP_DigestVerify(context.get(), bytesOf(*bytes), bytes->size(), bytesOf(data), data.size()) == 1;
}
