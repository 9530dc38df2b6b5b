// Reversible encodings and a digest for calculations: RC4 under the installation's key, Base64 and MD5.
#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Parameters.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"

KES_MODULE_INFO(.description = "Encryption functions", .fileName = "crypt.so", .group = kes::kGroupExternal);

namespace cryptfn {
namespace {

using kes::ext::FunctionParameters;

/// The module name that this module's own failures carry.
constexpr const char* kModule = "CRYPT";
// Raised before any ciphering takes place, when the type is neither "RC4" nor "BASE64"; the
// message quotes the type that was given.
constexpr int32_t kUnknownTypeCode = 534;
constexpr int32_t kFailedCode = 514;
constexpr const char* kRc4 = "RC4";
constexpr const char* kBase64 = "BASE64";

[[noreturn]] void fail(int32_t code, const KesString& text, const CKesVariant& argument = {}) {
    throw KesException(kModule, code, kModule, 0, text, argument);
}

}  // namespace

// The result is written only after the success check, so a call either sets the whole cipher text
// or throws and sets nothing.
void encrypt(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const KesString type = parameters.text(1).getValue();
    const KesString data = parameters.text(2).getValue();
    KesString cipher;
    bool ok = false;
    if (type == kRc4) {
        ok = CKesCrypto::encryptRC4(data.c_str(), cipher);
    } else if (type == kBase64) {
        CKesBuffer bytes;
        // The view borrows the storage of data, which must stay alive until assign has run.
        const std::string_view text = data.bytes();
        bytes.assign(text.data(), text.size());
        ok = CKesCrypto::encodeBase64(bytes, cipher);
        // Trailing line feeds are cut here and decrypt puts one back before decoding, so the two
        // steps must change together.
        cipher.rtrim('\n');
    } else {
        fail(kUnknownTypeCode, "Unknown or invalid encryption type '%s'.", type);
    }
    if (!ok) fail(kFailedCode, "Encryption failed.");
    parameters.result().setValue(cipher);
}

void decrypt(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const KesString type = parameters.text(1).getValue();
    const KesString data = parameters.text(2).getValue();
    KesString plain("");
    bool ok = false;
    // The type is tested here as well, so empty data with an unknown type still falls through to
    // the last branch and fails with 534.
    if (data.isEmpty() && (type == kRc4 || type == kBase64)) {
        ok = true;  // the library finds no cipher text in nothing; nothing deciphers to nothing
    } else if (type == kRc4) {
        ok = CKesCrypto::decryptRC4(data.c_str(), plain);
    } else if (type == kBase64) {
        CKesBuffer bytes;
        ok = CKesCrypto::decodeBase64(KesString(data) + "\n", bytes);
        // The buffer is taken over even when decoding failed; the check of ok below throws before
        // it can reach the result.
        plain = bytes.getString();
    } else {
        fail(kUnknownTypeCode, "Unknown or invalid decryption type '%s'.", type);
    }
    if (!ok) fail(kFailedCode, "Decryption failed.");
    parameters.result().setValue(plain);
}

void md5(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(1);
    KesString digest;
    // The digest is filled through the second argument, so it counts only when the call returns
    // true; otherwise the failure is 514.
    if (!CKesCrypto::md5(parameters.text(1).getValue(), digest)) fail(kFailedCode, "MD5 encoding failed.");
    parameters.result().setValue(digest);
}

}  // namespace cryptfn
