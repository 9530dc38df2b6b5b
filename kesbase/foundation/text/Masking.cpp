#include "kesbase/foundation/text/Masking.h"

#include <algorithm>
#include <optional>

#include "kesbase/foundation/text/KnownSecret.h"
#include "platform/Ascii.h"

namespace kes {
namespace {

namespace ascii = platform::ascii;

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kAuthorityMark = "://";
/// SQL gives a user's password as IDENTIFIED BY x.
constexpr std::string_view kIdentified = "IDENTIFIED";
constexpr std::string_view kBy = "BY";
constexpr std::string_view kWith = "WITH";
constexpr std::string_view kAs = "AS";
constexpr std::string_view kPassword = "PASSWORD";
constexpr std::string_view kFor = "FOR";
constexpr std::string_view kEndOfSqlWord = " \t\r\n;,)";

constexpr std::string_view kSecretWords[] = {"PASSWORD",   "PASSWD", "PASSWORT", "PASSPHRASE", "PWD",    "SECRET",
                                             "CREDENTIAL", "APIKEY", "API_KEY",  "RC4KEY",     "RC4_KEY"};

/// Each secret word holds one of these, so that a text with none of them and no '@' names no secret and holds no
/// login.
constexpr std::string_view kSecretRoots[] = {"PASS", "PWD", "SECRET", "CREDENTIAL", "KEY", kIdentified};
static_assert(std::ranges::all_of(kSecretWords, [](std::string_view word) {
    return std::ranges::any_of(kSecretRoots, [&](std::string_view root) { return word.find(root) != kNone; });
}));

bool holdsRootAt(std::string_view text, size_t position) {
    const char letter = ascii::toUpper(text[position]);
    return std::ranges::any_of(kSecretRoots, [&](std::string_view root) {
        return letter == root.front() && ascii::startsWithNoCase(text.substr(position), root);
    });
}

/// The part of a text that the mask replaces.
struct Secret {
    size_t begin;
    size_t end;
};

bool isNameCharacter(char c) {
    const bool isBeyondAscii = static_cast<signed char>(c) < 0;
    return ascii::isLetterOrDigit(c) || isBeyondAscii || c == '_' || c == '-' || c == '.';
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

/// What lies between the start tag whose name ends at `nameEnd` and the next end tag; of an empty element, its
/// attributes.
Secret contentOfElement(std::string_view text, size_t nameEnd) {
    const size_t tagEnd = endOfRun(text, nameEnd, ">");
    if (tagEnd == text.size()) return {nameEnd + 1, tagEnd};
    if (text[tagEnd - 1] == '/') return {nameEnd + 1, tagEnd - 1};
    return {tagEnd + 1, std::min(text.find("</", tagEnd), text.size())};
}

/// Whether a value that was masked before ends at `position`, so that what follows it, such as the reason why a
/// connection failed, is not taken for the rest of the secret.
bool isMaskAt(std::string_view text, size_t position) {
    const std::string_view rest = text.substr(position);
    return rest.starts_with(kSecretMask) && (rest.size() == kSecretMask.size() ||
                                             std::string_view(" \t\r\n;'\"").find(rest[kSecretMask.size()]) != kNone);
}

/// SQL's PASSWORD FOR user = x; `position` is behind FOR.
std::optional<Secret> valueForUser(std::string_view text, size_t position) {
    const size_t user = skipBlanks(text, position);
    if (user == position || user == text.size()) return std::nullopt;
    const size_t userEnd = endOfRun(text, user, " \t\r\n=");
    const size_t sign = skipBlanks(text, userEnd);
    if (sign == text.size() || text[sign] != '=') return std::nullopt;
    return valueAt(text, skipBlanks(text, sign + 1), kEndOfSqlWord);
}

/// The value that belongs to the secret's name between `begin` and `end`.
std::optional<Secret> valueOfName(std::string_view text, size_t begin, size_t end) {
    const std::string_view rest = text.substr(end);
    const char before = begin > 0 ? text[begin - 1] : ' ';
    if (before == '<' && rest.substr(0, 1).find_first_of("> \t") == 0) return contentOfElement(text, end);

    const size_t sign = skipBlanks(text, end + (isQuote(before) && rest.starts_with(before) ? 1 : 0));
    if (sign == text.size()) return std::nullopt;
    const bool isOption = text[begin] == '-';
    if (text[sign] == '=' || text[sign] == ':') {
        const size_t value = skipBlanks(text, sign + 1);
        if (isMaskAt(text, value)) return Secret{value, value + kSecretMask.size()};
        // A bare value of a connection string may hold blanks and ampersands, so it is masked generously.
        const std::string_view stops = isOption ? " \t\r\n" : (before == '?' || before == '&') ? "& \t\r\n" : ";\r\n";
        return valueAt(text, value, stops);
    }
    if (isOption && sign > end) return valueAt(text, sign, " \t\r\n");
    // SQL's PASSWORD 'x': only a literal, as free text says "password" before other words.
    if (sign > end && isQuote(text[sign])) return valueAt(text, sign, "");
    if (sign > end && ascii::startsWithNoCase(text.substr(sign), kFor)) return valueForUser(text, sign + kFor.size());
    return std::nullopt;
}

/// Behind the word at `position` and the blanks after it. Nothing when the text has another word there, or nothing
/// follows it.
std::optional<size_t> behindWord(std::string_view text, size_t position, std::string_view word) {
    if (!ascii::startsWithNoCase(text.substr(position), word)) return std::nullopt;
    const size_t behind = position + word.size();
    const size_t next = skipBlanks(text, behind);
    if (next == behind || next == text.size()) return std::nullopt;
    return next;
}

/// The password of IDENTIFIED [WITH plugin] BY x, IDENTIFIED WITH plugin AS x or IDENTIFIED BY PASSWORD 'x', quoted
/// or not; `end` is behind IDENTIFIED.
std::optional<Secret> valueOfIdentifiedBy(std::string_view text, size_t end) {
    const size_t first = skipBlanks(text, end);
    if (first == end) return std::nullopt;
    std::optional<size_t> value = behindWord(text, first, kBy);
    if (const auto plugin = behindWord(text, first, kWith)) {
        const size_t next = skipBlanks(text, endOfRun(text, *plugin, kEndOfSqlWord));
        value = behindWord(text, next, kBy);
        if (!value) value = behindWord(text, next, kAs);
    }
    if (!value) return std::nullopt;
    const auto hashed = behindWord(text, *value, kPassword);
    return valueAt(text, hashed && isQuote(text[*hashed]) ? *hashed : *value, kEndOfSqlWord);
}

/// Finds the '@' that ends a password. It is the last one of the word, as people do write '@', '/' and '#' in
/// passwords without escaping them. Positions are asked for from left to right, and each word is searched once.
class LastAtSign {
public:
    LastAtSign(std::string_view text, std::string_view wordEnds) : m_text(text), m_wordEnds(wordEnds) {}

    /// The password that starts at `begin`; nothing when no '@' follows in that word.
    std::optional<Secret> passwordFrom(size_t begin) {
        if (begin >= m_wordEnd) {
            m_wordEnd = endOfRun(m_text, begin, m_wordEnds);
            const size_t offset = m_text.substr(begin, m_wordEnd - begin).rfind('@');
            m_atSign = offset == kNone ? 0 : begin + offset;
        }
        return m_atSign > begin ? std::optional(Secret{begin, m_atSign}) : std::nullopt;
    }

private:
    std::string_view m_text;
    std::string_view m_wordEnds;
    size_t m_wordEnd = 0;
    size_t m_atSign = 0;
};

/// Walks the secrets of a text from left to right.
class SecretFinder {
public:
    explicit SecretFinder(std::string_view text)
        : m_text(text), m_inUrl(text, " \t\r\n"), m_inLogin(text, " \t\r\n\"") {}

    /// The first secret at or after `position`.
    std::optional<Secret> next(size_t position) {
        while (position < m_text.size()) {
            size_t end = position;
            while (end < m_text.size() && isNameCharacter(m_text[end])) ++end;
            if (const auto secret = behindName(position, end); secret && secret->end > secret->begin) return secret;
            position = end + 1;
        }
        return std::nullopt;
    }

private:
    std::optional<Secret> behindName(size_t begin, size_t end) {
        const std::string_view rest = m_text.substr(end);
        if (rest.starts_with(kAuthorityMark)) return passwordOfUrl(end + kAuthorityMark.size());
        if (begin == end) return std::nullopt;
        const std::string_view name = m_text.substr(begin, end - begin);
        if (namesSecret(name)) return valueOfName(m_text, begin, end);
        if (ascii::equalsNoCase(name, kIdentified)) return valueOfIdentifiedBy(m_text, end);
        return rest.starts_with(':') ? passwordOfLogin(end + 1) : std::nullopt;
    }

    /// `begin` is where the URL's authority starts.
    std::optional<Secret> passwordOfUrl(size_t begin) {
        const size_t userEnd = endOfRun(m_text, begin, ":/ \t\r\n");
        return m_text.substr(userEnd).starts_with(':') ? m_inUrl.passwordFrom(userEnd + 1) : std::nullopt;
    }

    /// A login without a scheme, as a proxy is written; `begin` is behind the colon of "user:".
    std::optional<Secret> passwordOfLogin(size_t begin) {
        const bool isPathOrAssignment = m_text.substr(begin, 1).find_first_of("/\\=") == 0;
        return isPathOrAssignment ? std::nullopt : m_inLogin.passwordFrom(begin);
    }

    std::string_view m_text;
    LastAtSign m_inUrl;
    LastAtSign m_inLogin;
};

}  // namespace

bool mayHoldSecret(std::string_view text) {
    if (KnownSecret::isAnyKnown()) return true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@' || holdsRootAt(text, i)) return true;
    }
    return false;
}

bool isSecretName(const KesString& name) {
    return namesSecret(name.toUtf8());
}

std::string maskSecretsUtf8(std::string_view text) {
    if (!mayHoldSecret(text)) return std::string(text);
    const std::string withoutKnown = KnownSecret::maskAll(std::string(text));
    text = withoutKnown;
    std::string masked;
    size_t copied = 0;
    SecretFinder secrets(text);
    while (const auto secret = secrets.next(copied)) {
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
