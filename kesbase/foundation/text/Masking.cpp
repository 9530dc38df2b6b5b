#include "kesbase/foundation/text/Masking.h"

#include <algorithm>
#include <optional>

#include "platform/Ascii.h"

namespace kes {
namespace {

namespace ascii = platform::ascii;

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAuthorityMark = "://";

constexpr std::string_view kSecretWords[] = {"PASSWORD",   "PASSWD", "PASSWORT", "PASSPHRASE", "PWD",    "SECRET",
                                             "CREDENTIAL", "APIKEY", "API_KEY",  "RC4KEY",     "RC4_KEY"};

/// The part of a text that the mask replaces.
struct Secret {
    size_t begin;
    size_t end;
};

bool isNameCharacter(char c) {
    return ascii::isLetterOrDigit(c) || c == '_' || c == '-' || c == '.';
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

/// True for PASS, DB_PASS and dbPass, but not for BYPASS.
bool endsInWordPass(std::string_view name) {
    constexpr std::string_view kPass = "PASS";
    if (name.size() < kPass.size()) return false;
    const size_t start = name.size() - kPass.size();
    if (!ascii::equalsNoCase(name.substr(start), kPass)) return false;
    return start == 0 || !ascii::isLetter(name[start - 1]) || (ascii::isLower(name[start - 1]) && name[start] == 'P');
}

bool namesSecret(std::string_view name) {
    const std::string upper = ascii::upper(name);
    return endsInWordPass(name) ||
           std::ranges::any_of(kSecretWords, [&](std::string_view word) { return upper.find(word) != kNone; });
}

size_t endOfRun(std::string_view text, size_t from, std::string_view stops) {
    return std::min(text.find_first_of(stops, from), text.size());
}

size_t skipBlanks(std::string_view text, size_t from) {
    return std::min(text.find_first_not_of(kBlanks, from), text.size());
}

/// Where a quoted value closes; a doubled or backslashed closing character belongs to the value.
size_t endOfQuoted(std::string_view text, size_t from, char closing) {
    for (size_t i = from; i < text.size(); ++i) {
        const bool closingFollows = i + 1 < text.size() && text[i + 1] == closing;
        if (closingFollows && (text[i] == closing || text[i] == '\\')) {
            ++i;
        } else if (text[i] == closing) {
            return i;
        }
    }
    return text.size();
}

/// The value at `begin`: what its quotes or braces enclose, else everything up to one of `stops`.
Secret valueAt(std::string_view text, size_t begin, std::string_view stops) {
    if (begin < text.size() && (isQuote(text[begin]) || text[begin] == '{')) {
        return {begin + 1, endOfQuoted(text, begin + 1, text[begin] == '{' ? '}' : text[begin])};
    }
    return {begin, endOfRun(text, begin, stops)};
}

/// The value that belongs to the secret's name between `begin` and `end`.
std::optional<Secret> valueOfName(std::string_view text, size_t begin, size_t end) {
    const std::string_view rest = text.substr(end);
    const char before = begin > 0 ? text[begin - 1] : ' ';
    if (before == '<' && rest.starts_with('>')) return Secret{end + 1, std::min(text.find("</", end), text.size())};

    const size_t sign = skipBlanks(text, end + (isQuote(before) && rest.starts_with(before) ? 1 : 0));
    if (sign == text.size()) return std::nullopt;
    const bool isOption = text[begin] == '-';
    if (text[sign] == '=' || text[sign] == ':') {
        // A bare value of a connection string may hold blanks and ampersands, so it is masked generously.
        const std::string_view stops = isOption ? " \t\r\n" : (before == '?' || before == '&') ? "& \t\r\n" : ";\r\n";
        return valueAt(text, skipBlanks(text, sign + 1), stops);
    }
    if (isOption && sign > end) return valueAt(text, sign, " \t\r\n");
    return std::nullopt;
}

/// The password in the URL whose authority starts at `begin`. It reaches to the last '@', as
/// people do write '@', '/' and '#' in passwords without escaping them.
std::optional<Secret> passwordOfUrl(std::string_view text, size_t begin) {
    const std::string_view url = text.substr(begin, endOfRun(text, begin, " \t\r\n") - begin);
    const size_t colon = url.find_first_of(":/");
    const size_t at = url.rfind('@');
    if (colon == kNone || url[colon] != ':' || at == kNone || at < colon) return std::nullopt;
    return Secret{begin + colon + 1, begin + at};
}

/// The password of a login without a scheme, as a proxy is written; `begin` is behind the colon of "user:".
std::optional<Secret> passwordOfLogin(std::string_view text, size_t begin) {
    const std::string_view rest = text.substr(begin, endOfRun(text, begin, " \t\r\n\"") - begin);
    const size_t at = rest.rfind('@');
    const bool isPathOrAssignment = rest.find_first_of("/\\=") == 0;
    if (at == kNone || isPathOrAssignment) return std::nullopt;
    return Secret{begin, begin + at};
}

/// The first secret at or after `position`.
std::optional<Secret> findSecret(std::string_view text, size_t position) {
    while (position < text.size()) {
        size_t end = position;
        while (end < text.size() && isNameCharacter(text[end])) ++end;

        std::optional<Secret> secret;
        if (text.substr(end).starts_with(kAuthorityMark)) {
            secret = passwordOfUrl(text, end + kAuthorityMark.size());
        } else if (end > position && namesSecret(text.substr(position, end - position))) {
            secret = valueOfName(text, position, end);
        } else if (end > position && text.substr(end).starts_with(':')) {
            secret = passwordOfLogin(text, end + 1);
        }
        if (secret && secret->end > secret->begin) return secret;
        position = end + 1;
    }
    return std::nullopt;
}

}  // namespace

bool isSecretName(const KesString& name) {
    return namesSecret(name.toUtf8());
}

std::string maskSecretsUtf8(std::string_view text) {
    std::string masked;
    size_t copied = 0;
    while (const auto secret = findSecret(text, copied)) {
        masked.append(text.substr(copied, secret->begin - copied)).append(kSecretMask);
        copied = secret->end;
    }
    return masked.append(text.substr(copied));
}

KesString maskSecrets(const KesString& text) {
    if (text.isEmpty()) return text;
    if (text.isUnicode()) return KesString::fromUtf8(maskSecretsUtf8(text.toUtf8()));
    return KesString(maskSecretsUtf8(text.bytes()));
}

KesString maskValue(const KesString& name, const KesString& value) {
    return isSecretName(name) ? KesString(kSecretMask) : maskSecrets(value);
}

}  // namespace kes
