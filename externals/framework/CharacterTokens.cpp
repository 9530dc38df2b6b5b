// Characters written by their codes, for the search and replacement texts of the replacing commands and functions.
#include "externals/framework/CharacterTokens.h"

#include <string>
#include <vector>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"

namespace kes::ext {
namespace {

constexpr int kCodeTraceLevel = 3;
constexpr size_t kFourHexDigits = 4;

std::optional<KesString> characterOfCode(std::string code) {
    KesString character;
    if (code.starts_with('u')) {
        code.erase(0, code.find_first_not_of('u'));
        if (!code.starts_with("0x")) {
            // The int overload is used here, while the branches without "u" pass a char. "u8364"
            // arrives as the number 8364.
            character.assign(static_cast<int>(std::strtol(code.c_str(), nullptr, 10)));
            return character;
        }
        while (code.starts_with("0x")) code.erase(0, 2);
        CKesBuffer bytes;
        CKesCrypto::hex_decode(KesString(code.c_str()), bytes);
        // The digits are written as the code reads, most significant first.
        const char* encoding = code.size() == kFourHexDigits ? "UTF-16BE" : "UTF-32BE";
        // Four digits are read as one UTF-16 unit, so "u0x20AC" becomes the bytes 20 AC and then
        // the euro sign. Any other digit count is read as UTF-32, which takes eight digits per
        // character.
        if (!character.uniImport(bytes, encoding)) return std::nullopt;
        return character;
    }
    if (code.starts_with("0x")) {
        CKesBuffer bytes;
        CKesCrypto::hex_decode(KesString(code.substr(2).c_str()), bytes);
        // Only the first decoded byte counts: "0x41" gives 'A', and digits that yield no byte give
        // '\0'.
        character.assign(bytes.length() > 0 ? static_cast<char>(bytes[0]) : '\0');
    } else {
        character.assign(static_cast<char>(std::strtol(code.c_str(), nullptr, 10)));
    }
    return character;
}

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool decodeCharacterTokens(KesString& text) {
    if (text.isUnicode()) return true;
    const std::string copy = trimmed(text.bytes());
    if (!copy.starts_with('<')) return true;
    std::vector<std::string> codes;
    for (size_t start = 0; start < copy.size();) {
        // The text is cut at each '<'. "<13><10>" gives an empty piece, then "13>" and "10>"; the
        // empty one is skipped below.
        const size_t next = std::min(copy.find('<', start), copy.size());
        const std::string piece = trimmed(std::string_view(copy).substr(start, next - start));
        start = next + 1;
        if (piece.empty()) continue;
        // The only '>' has to end the piece. "<13>x" gives "13>x", with '>' at 2 instead of 3, so
        // the text counts as ordinary and stays whole.
        if (piece.find('>') != piece.size() - 1) return true;
        codes.push_back(piece.substr(0, piece.size() - 1));
    }
    if (codes.empty()) return true;
    // Built aside and assigned at the end, so a code that fails halfway leaves the caller's text
    // untouched.
    KesString decoded("");
    for (std::string& code : codes) {
        code.erase(code.find_last_not_of(' ') + 1);
        const std::optional<KesString> character = characterOfCode(code);
        if (!character) return false;
        KES_TRACE(kCodeTraceLevel, "Converted %s to [%s]", code, character->toUtf8());
        decoded.append(*character);
    }
    text = decoded;
    return true;
}

}  // namespace kes::ext
