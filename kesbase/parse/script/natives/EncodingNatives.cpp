#include <string>
#include <utility>

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/foundation/util/CKesGUID.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/natives/Natives.h"

using kes::ScriptCall;
using kes::ScriptFailure;

void CKesScript::hexEncode(ScriptCall& call) {
    KesString digits;
    CKesCrypto::hex_encode(call.text(0), digits, true);
    call.setResult(std::move(digits));
}

void CKesScript::hexDecode(ScriptCall& call) {
    KesString bytes;
    if (!CKesCrypto::hex_decode(call.text(0), bytes)) throw ScriptFailure();
    call.setResult(bytes.c_str());
}

void CKesScript::base64Encode(ScriptCall& call) {
    const KesString text = call.text(0);
    const std::string bytes(text.bytes());
    if (KesString(bytes) != text) throw ScriptFailure("The text holds a character that the process encoding lacks.");
    std::string encoded;
    if (!CKesCrypto::base64_encode(bytes, encoded)) throw ScriptFailure();
    call.setResult(KesString(std::move(encoded)));
}

void CKesScript::base64Decode(ScriptCall& call) {
    KesString bytes;
    if (!CKesCrypto::decodeBase64(call.text(0), bytes)) throw ScriptFailure();
    call.setResult(std::move(bytes));
}

namespace kes::natives {
namespace {

EGUIDFormat guidFormat(const KesString& name) {
    if (name.equalsIgnoreCase("numeric")) return EGUIDFormat::Decimal;
    if (name.equalsIgnoreCase("base64")) return EGUIDFormat::Base64;
    if (name.equalsIgnoreCase("filename")) return EGUIDFormat::FileName;
    return EGUIDFormat::Hexadecimal;
}

void uuid(ScriptCall& call) {
    call.setResult(CKesGUID().getGUID(guidFormat(call.text(0))));
}

void md5sum(ScriptCall& call) {
    KesString digest;
    CKesCrypto::md5(call.text(0), digest);
    call.setResult(std::move(digest));
}

/// Reads the characters of a text as the bytes of an encoding. A text with a character beyond a byte is decoded
/// already.
void decode(ScriptCall& call) {
    KesString text = call.text(0);
    if (std::string bytes; appendUtf16AsLatin1(text.toUtf16(), bytes)) {
        const KesString encoding = call.text(1);
        if (!text.uniImport(bytes.data(), bytes.size(), encoding, call.leadingInteger(2) > 0))
            throw ScriptFailure("Conversion to UNICODE failed.");
    }
    call.setResult(std::move(text));
}

}  // namespace

Table encodingFunctions() {
    return {
        {"uGuid", uuid, {0, 1}},
        {"uMD5", md5sum, {1}},
        {"uiHexEncode", CKesScript::hexEncode, {1}},
        {"uiHexDecode", CKesScript::hexDecode, {1}},
        {"uiBase64Encode", CKesScript::base64Encode, {1}},
        {"uiBase64Decode", CKesScript::base64Decode, {1}},
        {"uiDecode", decode, {3}},
    };
}

}  // namespace kes::natives
