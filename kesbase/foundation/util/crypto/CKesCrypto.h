#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/text/KesString.h"

struct evp_pkey_st;

/// The encoders, digests and ciphers of the product modules. The class has no state; every operation
/// may be called from any thread and answers true on success. Decoded and deciphered texts are byte-mode strings.
class KES_API CKesCrypto {
public:
    /// Data sealed for the holder of a private key.
    struct Envelope {
        std::string data;
        std::string sessionKey;  ///< enciphered with the public key
        std::string iv;          ///< always raw bytes
    };

    /// Base64 with a line feed after every 64 characters and at the end.
    static bool base64_encode(std::string_view bytes, std::string& out);
    static bool encodeBase64(const CKesBuffer& in, KesString& out);
    /// False, with `out` empty, unless the text is Base64 and holds at least one byte.
    static bool base64_decode(std::string_view text, std::string& out);
    static bool decodeBase64(const KesString& in, CKesBuffer& out);
    static bool decodeBase64(const KesString& in, KesString& out);

    static bool hex_encode(const CKesBuffer& in, KesString& out, bool upper);
    /// Encodes a unicode string as UTF-8, and throws when it is malformed; a byte-mode string as it is.
    static bool hex_encode(const KesString& in, KesString& out, bool upper);
    /// False at the first pair that is not two digits; `out` then has the bytes before it.
    static bool hex_decode(const KesString& in, CKesBuffer& out);
    static bool hex_decode(const KesString& in, KesString& out);

    /// 32 upper-case digits. A string is taken in the process encoding.
    static bool md5(const CKesBuffer& in, KesString& out);
    static bool md5(const KesString& in, KesString& out);

    /// RC4 under the installation's key (docs/crypto.md), as Base64 without a closing line feed.
    /// It keeps a text from casual readers and no more.
    static bool encryptRC4(const char* text, KesString& out);
    /// Line ends at the end of the plain text are dropped. False, with `out` empty, for a text that is not Base64.
    static bool decryptRC4(const char* text, KesString& out);

    /// The key of the first certificate in a PEM text; null, with the reasons on standard error, when there is none.
    static std::shared_ptr<evp_pkey_st> readPublicKey(std::string_view pem);

    /// Seals `data` with a random session key for the named cipher, and that key for the PEM certificate.
    /// With `base64`, the envelope's data and session key are Base64 text.
    static bool encrypt(std::string_view data, Envelope& out, std::string_view certificate, const char* cipherName,
                        bool base64);
    /// Opens such an envelope with a PEM private key.
    static bool decrypt(const Envelope& envelope, std::string& out, std::string_view privateKey, const char* passPhrase,
                        const char* cipherName, bool base64);

    /// True only when `signature` (Base64 text with `base64`) was made over `data` with the certificate's key.
    static bool check_signature(std::string_view data, std::string_view signature, std::string_view certificate,
                                const char* digestName, bool base64);
};
