// Searching, comparing and matching of KesString. None of it changes a string's mode.

#include <unicode/regex.h>

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/KesString.h"
#include "platform/Ascii.h"

namespace {

// Besides meaning no match, this value serves as a search start behind the end of the text: find()
// from there finds nothing, not even an empty pattern. findnext() and findlast() hand it to
// findFrom() to get null and end the walk.
constexpr size_t kNoMatch = std::string::npos;

int64_t position(size_t index) {
    return index == kNoMatch ? KesString::kNotFound : static_cast<int64_t>(index);
}

/// Hands both texts to `operation`: as bytes when both are in byte mode, else as UTF-16.
template <typename Operation>
auto withCommonForm(const KesString& a, const KesString& b, Operation operation) {
    // `operation` is instantiated for byte views and for UTF-16 views, so it must be generic and
    // answer the same type for both. It must not return a view, since `scratch` ends with this
    // call.
    if (!a.isUnicode() && !b.isUnicode()) return operation(a.bytes(), b.bytes());
    std::u16string scratch;  // At most one of them is in byte mode.
    return operation(a.utf16(scratch), b.utf16(scratch));
}

/// The pattern in the process encoding; nothing when no byte-mode text can hold it.
std::optional<std::string_view> bytePattern(const KesString& pattern, std::string& scratch) {
    if (!pattern.isUnicode()) return pattern.bytes();
    // Encoding stops at a character that the process encoding lacks, and the callers take that as
    // no match: under Latin-1 a pattern with U+20AC cannot occur in a byte text. The view points
    // into `pattern` or `scratch`, so both must outlive it.
    if (!pattern.encodeTo(scratch, kes::processEncoding())) return std::nullopt;
    return scratch;
}

/// The last match that a walk from the left without overlap finds.
size_t lastOfWalk(std::string_view text, std::string_view pattern) {
    // The walk advances by the pattern's length, so an empty pattern would match at the same place
    // for ever.
    if (pattern.empty()) return kNoMatch;
    size_t last = kNoMatch;
    // For "aa" in "aaaaa" the matches are 0 and 2 and the search from 4 fails, so the answer is 2,
    // where rfind() would give 3.
    for (size_t match = text.find(pattern); match != kNoMatch; match = text.find(pattern, match + pattern.size())) {
        last = match;
    }
    return last;
}

/// FNV-1a over the code units, so that Latin-1 bytes and their UTF-16 form agree.
template <typename Char>
size_t hashUnits(std::basic_string_view<Char> text) {
    constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325;
    constexpr uint64_t kPrime = 0x100000001B3;
    uint64_t hash = kOffsetBasis;
    // Where char is signed, byte 0xE4 would without the cast widen to 0xFFFFFFFFFFFFFFE4 and hash
    // unlike the unit 0x00E4.
    for (const Char unit : text) hash = (hash ^ static_cast<std::make_unsigned_t<Char>>(unit)) * kPrime;
    return hash;
}

template <typename View>
int editDistance(View a, View b) {
    std::vector<int> twoBack(b.size() + 1);
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    std::iota(current.begin(), current.end(), 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        // After both swaps `twoBack` is row i-2, `previous` is row i-1, and `current` is a stale
        // row that the inner loop overwrites.
        twoBack.swap(previous);
        previous.swap(current);
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            int cost = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 2 && j > 2) {
                // "xab" against "xba" gets here with i = j = 3: twoBack[1] is 0 and both
                // comparisons match, so the swap costs 1. "ab" against "ba" ends at i = 2 and
                // costs two substitutions.
                cost = std::min(cost, twoBack[j - 2] + 1 + (a[i - 2] != b[j - 1]) + (a[i - 1] != b[j - 2]));
            }
            current[j] = cost;
        }
    }
    return current.back();
}

const char* intICUmessage(UErrorCode status) {
    switch (status) {
        case U_REGEX_RULE_SYNTAX: return "Syntax Error in regular expression";
        case U_REGEX_BAD_ESCAPE_SEQUENCE: return "Bad escape sequence";
        case U_REGEX_MISMATCHED_PAREN: return "Incorrectly nested parentheses in regexp pattern";
        default: return "Unicode string error";
    }
}

// Makes a read-only alias without copying, so the units must outlive the result. The false says
// that they need not end in a zero unit.
icu::UnicodeString icuView(std::u16string_view units) {
    return {false, units.data(), static_cast<int32_t>(units.size())};
}

/// Each thread keeps its last pattern, since callers tend to test many texts against one.
const icu::RegexPattern& compiled(std::u16string_view regex) {
    // The returned reference lasts until the same thread asks for a different pattern.
    thread_local std::unique_ptr<icu::RegexPattern> last;
    if (!last || last->pattern() != icuView(regex)) {
        UErrorCode status = U_ZERO_ERROR;
        // The old pattern is dropped even when the new one does not compile; `last` is then null
        // and the next call compiles again.
        last.reset(icu::RegexPattern::compile(icuView(regex), 0, status));
        if (U_FAILURE(status)) KES_THROW(intICUmessage(status));
    }
    return *last;
}

}  // namespace

// Remembers the match as an index, or kNoMatch when there is none, which ends the walk. Null
// patterns, empty texts and unicode mode all take that second way.
const char* KesString::findFrom(size_t start, const char* pattern) {
    const std::string* own = byteText();
    const size_t match = own && !own->empty() && pattern ? own->find(pattern, start) : kNoMatch;
    extras().searchCursor = match;
    return match == kNoMatch ? nullptr : own->c_str() + match;
}

const char* KesString::findfirst(const char* pattern) {
    return findFrom(0, pattern);
}

const char* KesString::findnext(const char* pattern) {
    const size_t cursor = extras().searchCursor;
    // In "abab" a walk for "ab" finds 0, then searches from 2 and finds 2, then searches from 4
    // and gets null. An empty pattern would never move on, so it ends the walk.
    const bool canAdvance = cursor != kNoMatch && pattern && *pattern != '\0';
    return findFrom(canAdvance ? cursor + std::string_view(pattern).size() : kNoMatch, pattern);
}

const char* KesString::findlast(const char* pattern) {
    // findFrom() finds the located match once more and so sets the cursor there. The mode is
    // tested first because bytes() would encode a unicode string.
    return findFrom(pattern && !isUnicode() ? lastOfWalk(bytes(), pattern) : kNoMatch, pattern);
}

int64_t KesString::pos(const KesString& pattern, size_t start) const {
    if (isEmpty()) return kNotFound;
    if (const std::string* own = byteText()) {
        std::string scratch;
        const auto wanted = bytePattern(pattern, scratch);
        return wanted ? position(own->find(*wanted, start)) : kNotFound;
    }
    if (pattern.isEmpty()) return kNotFound;
    std::u16string scratch;
    // A negative start, which arrives as a huge size_t, means 0 here; in byte mode it lies behind
    // the end and finds nothing.
    const bool beforeText = static_cast<int64_t>(start) < 0;
    return position(unicodeText().find(pattern.utf16(scratch), beforeText ? 0 : start));
}

int64_t KesString::rpos(const KesString& pattern) const {
    if (pattern.isEmpty()) return kNotFound;
    if (const std::string* own = byteText()) {
        std::string scratch;
        const auto wanted = bytePattern(pattern, scratch);
        return wanted ? position(lastOfWalk(*own, *wanted)) : kNotFound;
    }
    std::u16string scratch;
    // Unlike the byte walk, rfind() sees overlapping matches: "aa" in "aaa" is at 1 here.
    return position(unicodeText().rfind(pattern.utf16(scratch)));
}

/// Compares this unicode string with process-encoding bytes.
int KesString::compareDecoded(std::string_view bytes) const {
    const std::u16string& units = unicodeText();
    // In Latin-1 each byte equals its code unit, so the texts can be compared without a decoded
    // copy.
    if (kes::processEncoding().kind() != kes::Encoding::Kind::Latin1) return units.compare(convPcUstr(bytes));
    const auto widen = [](char byte) { return char16_t{static_cast<unsigned char>(byte)}; };
    const auto [unit, byte] = std::ranges::mismatch(units, bytes, {}, {}, widen);
    if (unit != units.end() && byte != bytes.end()) return *unit - widen(*byte);
    // One text is a prefix of the other, or they are equal: "abc" against "ab" gives 1 - 0 = 1,
    // equal texts give 0.
    return (unit != units.end()) - (byte != bytes.end());
}

int KesString::compare(const KesString& other) const {
    if (const std::string* own = byteText()) {
        // compareDecoded() needs the unicode string on its left, so the sides are exchanged here
        // and the sign is turned back.
        return other.isUnicode() ? -other.compareDecoded(*own) : own->compare(*other.byteText());
    }
    return other.isUnicode() ? unicodeText().compare(other.unicodeText()) : compareDecoded(*other.byteText());
}

bool KesString::equalsIgnoreCase(const KesString& other) const {
    const auto fold = [](char32_t unit) { return platform::ascii::isUpper(unit) ? unit - U'A' + U'a' : unit; };
    return withCommonForm(*this, other, [&](auto a, auto b) { return std::ranges::equal(a, b, {}, fold, fold); });
}

bool KesString::startsWith(const KesString& prefix) const {
    return withCommonForm(*this, prefix, [](auto text, auto part) { return text.starts_with(part); });
}

bool KesString::endsWith(const KesString& suffix) const {
    return withCommonForm(*this, suffix, [](auto text, auto part) { return text.ends_with(part); });
}

size_t KesString::hash() const {
    // Strings that compare equal must hash alike in either mode, so outside Latin-1 byte text is
    // decoded first. The hash of non-ASCII byte text thus depends on the process encoding.
    if (!isUnicode() && kes::processEncoding().kind() == kes::Encoding::Kind::Latin1) return hashUnits(bytes());
    std::u16string scratch;
    return hashUnits(utf16(scratch));
}

bool KesString::matches(const KesString& regex) const {
    return matches(regex, {});
}

bool KesString::matches(const KesString& regex, const std::function<bool()>& goOn) const {
    std::u16string scratch;
    const icu::RegexPattern& pattern = compiled(regex.utf16(scratch));
    // `scratch` is free again, because the compiled pattern keeps its own copy of the expression.
    // The matcher refers to `text`, so both must stay unchanged until it is gone.
    const icu::UnicodeString text = icuView(utf16(scratch));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status)) {
        KES_THROW_SYSTEM(kes::kDefaultCode, "KesString::matches: Fatal error while converting string to unicode");
    }
    if (goOn) {
        // ICU asks after every few thousand steps of the match.
        URegexMatchCallback* const askCaller = [](const void* context, int32_t /*steps*/) -> UBool {
            return (*static_cast<const std::function<bool()>*>(context))() ? 1 : 0;
        };
        matcher->setMatchCallback(askCaller, &goOn, status);
    }
    const bool matched = matcher->matches(status);
    // This status also counts as a failure, so it must be tested before the check that throws.
    if (status == U_REGEX_STOPPED_BY_CALLER) return false;
    if (U_FAILURE(status)) KES_THROW_SYSTEM(kes::kDefaultCode, "Error trying to match the regular expression");
    return matched;
}

int KesString::distance(const KesString& other) const {
    // Counts units of the common form: under UTF-8, "ä" against "a" costs 2 between two byte
    // strings, but 1 once either is in unicode mode.
    return withCommonForm(*this, other, [](auto a, auto b) { return editDistance(a, b); });
}
