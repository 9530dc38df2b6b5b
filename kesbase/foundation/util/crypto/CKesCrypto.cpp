// Encoders, MD5 and RC4. The operations with certificates are in CKesCryptoEnvelope.cpp.

#include "kesbase/foundation/util/crypto/CKesCrypto.h"

#include <utility>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/Base64.h"
#include "kesbase/foundation/util/crypto/Hex.h"
#include "kesbase/foundation/util/crypto/Md5.h"
#include "kesbase/foundation/util/crypto/OpenSsl.h"
#include "kesbase/foundation/util/crypto/Rc4Key.h"
#include "platform/ByteOrder.h"

namespace openssl = kes::openssl;

namespace {

// Gives the digests and the hexadecimal encoders one place where the `upper` flag is turned into a
// letter case.
KesString hexOf(std::string_view bytes, bool upper) {
    return KesString(kes::toHex(bytes, upper ? kes::HexCase::Upper : kes::HexCase::Lower));
}

// Each call has its own digest object, so concurrent calls share no state. The 16 digest bytes
// become 32 upper-case digits.
KesString md5Of(std::string_view bytes) {
    kes::Md5 digest;
    digest.update(bytes);
    return hexOf(platform::asText(digest.finalise()), true);
}

/// Runs a decoder and stores what it produced, whether or not it succeeded.
template <typename Decode, typename Out>
bool decodeInto(Decode decode, const KesString& text, Out& out) {
    // Starts empty because appendFromHex adds to what is there and does not clear it.
    std::string bytes;
    const bool decoded = decode(text.toUtf8(), bytes);
    // Stored before the answer is returned, so a partial result reaches the caller too: the
    // hexadecimal text "41424" gives "AB" together with false.
    out = Out(std::move(bytes));
    return decoded;
}

/// Enciphers and deciphers alike.
bool applyRc4(std::string_view input, std::string& out) {
    const auto key = kes::rc4Key();
    if (!key) return false;
    const openssl::Cipher cipher = openssl::findCipher("RC4");
    const openssl::CipherContext context(EVP_CIPHER_CTX_new());
    // The order matters: the first call selects the cipher without a key, then the key length is
    // set, and only then is the key handed over. With the key in the first call, RC4 would take
    // its default length of 16 bytes instead of the length of this key.
    if (cipher && context && EVP_EncryptInit_ex(context.get(), cipher.get(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(context.get(), static_cast<int>(key->size())) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, openssl::bytesOf(*key), nullptr) == 1) {
        // RC4 combines the input with a key stream by exclusive or, so the same encrypting setup
        // also restores a text.
        return openssl::runCipher(context.get(), input, out);
    }
    KES_LOG_ERROR("The RC4 cipher is not available: it needs OpenSSL's legacy provider.");
    return false;
}

KesString withoutLineEnds(std::string bytes) {
    KesString text(std::move(bytes));
    text.rtrim('\r');
    text.rtrim('\n');
    return text;
}

}  // namespace

bool CKesCrypto::base64_encode(std::string_view bytes, std::string& out) {
    // The result is complete before `out` is assigned, so `bytes` may be a view of `out` itself;
    // CKesCrypto::encrypt relies on this.
    out = kes::toBase64(bytes, kes::Base64Form::Lines);
    return true;
}

bool CKesCrypto::encodeBase64(const CKesBuffer& in, KesString& out) {
    out = KesString(kes::toBase64(in.view(), kes::Base64Form::Lines));
    return true;
}

bool CKesCrypto::base64_decode(std::string_view text, std::string& out) {
    // Text that is not Base64 and text without any bytes both end as an empty `out`, and so both
    // answer false.
    out = kes::fromBase64(text).value_or("");
    return !out.empty();
}

bool CKesCrypto::decodeBase64(const KesString& in, CKesBuffer& out) {
    return decodeInto(base64_decode, in, out);
}

bool CKesCrypto::decodeBase64(const KesString& in, KesString& out) {
    return decodeInto(base64_decode, in, out);
}

bool CKesCrypto::hex_encode(const CKesBuffer& in, KesString& out, bool upper) {
    out = hexOf(in.view(), upper);
    return true;
}

bool CKesCrypto::hex_encode(const KesString& in, KesString& out, bool upper) {
    // Declared outside the condition because the view passed to hexOf points into it.
    std::string utf8;
    if (in.isUnicode() && !in.encodeTo(utf8, kes::Encoding::utf8())) KES_THROW("Cannot convert string to UTF-8");
    out = hexOf(in.isUnicode() ? std::string_view(utf8) : in.bytes(), upper);
    return true;
}

bool CKesCrypto::hex_decode(const KesString& in, CKesBuffer& out) {
    return decodeInto(kes::appendFromHex, in, out);
}

bool CKesCrypto::hex_decode(const KesString& in, KesString& out) {
    return decodeInto(kes::appendFromHex, in, out);
}

bool CKesCrypto::md5(const CKesBuffer& in, KesString& out) {
    out = md5Of(in.view());
    return true;
}

bool CKesCrypto::md5(const KesString& in, KesString& out) {
    out = md5Of(in.bytes());
    return true;
}

bool CKesCrypto::encryptRC4(const char* text, KesString& out) {
    std::string enciphered;
    // The text ends at its first zero byte. A null text or a missing key leaves `enciphered`
    // empty, and `out` is overwritten all the same.
    const bool succeeded = text && applyRc4(text, enciphered);
    // Only the closing line feed goes: 49 bytes give 68 characters, which keep the line feed after
    // the 64th.
    out = withoutLineEnds(kes::toBase64(enciphered, kes::Base64Form::Lines));
    return succeeded;
}

bool CKesCrypto::decryptRC4(const char* text, KesString& out) {
    std::string enciphered;
    std::string plain;
    // Each step runs only if the one before it succeeded, and `plain` is filled by the last one
    // alone, so any failure leaves `out` empty.
    const bool succeeded = text && base64_decode(text, enciphered) && applyRc4(enciphered, plain);
    out = withoutLineEnds(std::move(plain));
    return succeeded;
}
