/*
 * Computes MD5 through one OpenSSL context that is kept ready for input: the constructor and
 * finalise() both end in start(), so update() may follow either directly.
 */
#include "kesbase/foundation/util/crypto/Md5.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/util/crypto/OpenSsl.h"

namespace kes {
namespace {

void require(bool succeeded) {
    if (!succeeded) KES_THROW_SYSTEM(kDefaultCode, "The MD5 digest is not available.");
}

}  // namespace

Md5::Md5() : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    start();
}

void Md5::start() {
    // Fetched once per process and kept; a failed fetch stays null and makes the next line throw.
    static const EVP_MD* const algorithm = EVP_MD_fetch(openssl::library(), "MD5", nullptr);
    // Tests the context too, so a constructed object has one.
    require(m_context && EVP_DigestInit_ex(m_context.get(), algorithm, nullptr) == 1);
}

void Md5::update(std::string_view bytes) {
    require(EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size()) == 1);
}

Md5::Digest Md5::finalise() {
    Digest digest{};
    require(EVP_DigestFinal_ex(m_context.get(), digest.data(), nullptr) == 1);
    start();
    return digest;
}

}  // namespace kes
