// Assignment, concatenation and element access. The other KesString*.cpp files hold the rest of the class.

#include "kesbase/foundation/text/KesString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"

namespace {

constexpr size_t kMaxByteLength = std::numeric_limits<int32_t>::max();
constexpr size_t kMaxErrorLength = 255;
constexpr char32_t kNoCharacter = 0xFFFF;
constexpr const char* kNoTextAvailable = "<no text available>";

/// Makes room for a text; false for a length that a byte-mode string does not take.
bool createBuffer(std::string& bytes, size_t length) {
    if (length > kMaxByteLength) return false;
    try {
        if (length > bytes.capacity()) bytes.reserve(length);
    } catch (const std::bad_alloc&) {
        KES_THROW_SYSTEM(kes::kDefaultCode, "Could not get memory (%d bytes)", length);
    }
    return true;
}

std::string_view upToZero(const char* text, size_t maxLength) {
    return {text, strnlen(text, maxLength)};
}

template <typename Integer>
std::string decimal(Integer value) {
    std::string digits;
    kes::appendInteger(value, digits);
    return digits;
}

}  // namespace

// Created on first use. getLastError reads m_extras directly, so that asking for an error does not
// create it.
KesString::Extras& KesString::extras() const {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

// Keeps the string's mode: a byte string takes the bytes as they are, a Unicode string takes their
// conversion. Bytes beyond the length limit leave an empty text that is not null.
bool KesString::assignInMode(std::string_view bytes) {
    std::string* own = byteText();
    if (!own) {
        m_text = convPcUstr(bytes);
    } else if (createBuffer(*own, bytes.size())) {
        own->assign(bytes);
    } else {
        clear();
        return false;
    }
    m_null = false;
    return true;
}

bool KesString::assign(const char* text) {
    if (text) return assignInMode(text);
    setNull();
    return true;
}

// A zero within the length ends the text: "ab\0cd" with length 5 stores "ab". Length 0 gives an
// empty text, whereas append() reads 0 as "up to the terminator".
bool KesString::assign(const char* text, size_t length) {
    return text ? assignInMode(upToZero(text, length)) : assign(text);
}

bool KesString::assign(char character) {
    return clear() && appendChar(character);
}

bool KesString::assign(int codePoint) {
    std::u16string units;
    kes::appendCodePoint(static_cast<char32_t>(codePoint), units);
    assignUtf16(units);
    return true;
}

// A Unicode string stays Unicode and converts a byte source; otherwise the source's text and mode
// are both taken over, so a byte string becomes Unicode when the source is. A null source makes
// this string null and answers false.
bool KesString::assign(const KesString& other) {
    if (&other == this) return true;
    if (other.m_null) {
        setNull();
        return false;
    }
    if (isUnicode() && !other.isUnicode()) return assignInMode(*other.byteText());
    m_text = other.m_text;
    m_null = false;
    return true;
}

bool KesString::assign(const char16_t* text) {
    if (text) {
        assignUtf16(text);
    } else {
        setNull();
    }
    return true;
}

// Unlike assignInMode, this turns a Unicode string into a byte string. reset() relies on that,
// while clear() keeps the mode.
void KesString::assignBytes(std::string_view bytes) {
    if (std::string* own = byteText()) {
        own->assign(bytes);
    } else {
        m_text = std::string(bytes);
    }
    m_null = false;
}

void KesString::assignUtf16(std::u16string_view units) {
    if (auto* own = std::get_if<std::u16string>(&m_text)) {
        own->assign(units);
    } else {
        m_text = std::u16string(units);
    }
    m_null = false;
}

bool KesString::initString(size_t count, char fill) {
    clear();
    if (std::string* own = byteText()) {
        if (!createBuffer(*own, count)) return false;
        // A zero fill only reserves room in byte mode; the text stays empty.
        if (fill != '\0') own->assign(count, fill);
        return true;
    }
    return stuff(Side::Right, count, fill);
}

bool KesString::reset() {
    assignBytes({});
    return true;
}

bool KesString::clear() noexcept {
    std::visit([](auto& text) { text.clear(); }, m_text);
    m_null = false;
    return true;
}

void KesString::setNull() noexcept {
    // clear() marks the string as not null, so the flag has to be set after it.
    clear();
    m_null = true;
}

size_t KesString::count() const noexcept {
    // U+1F600 takes two UTF-16 units but counts once.
    return isUnicode() ? kes::countCodePoints(unicodeText()) : length();
}

char32_t KesString::char32(int index) const {
    std::u16string scratch;
    const std::u16string_view units = utf16(scratch);
    // A negative index becomes a huge one here and gives kNoCharacter.
    const auto at = static_cast<size_t>(index);
    if (at >= units.size()) return kNoCharacter;
    // Either half of a pair gives the whole character: D83D DE00 gives 1F600 at index 0 and at
    // index 1. A surrogate without its partner is returned as it is.
    const size_t lead = at > 0 && kes::isTrailSurrogate(units[at]) ? at - 1 : at;
    const bool isPair =
        lead + 1 < units.size() && kes::isLeadSurrogate(units[lead]) && kes::isTrailSurrogate(units[lead + 1]);
    return isPair ? kes::combineSurrogates(units[lead], units[lead + 1]) : units[at];
}

const char& KesString::operator[](size_t index) const {
    const std::string* own = byteText();
    if (!own) KES_THROW_SYSTEM(kes::kDefaultCode, "Cannot use operator[] on an unicode string");
    // An index past the end gives the terminating zero, which std::string allows to be read at
    // size().
    return (*own)[std::min(index, own->size())];
}

const char* KesString::getLastError() const noexcept {
    return m_extras ? m_extras->lastError.c_str() : "";
}

void KesString::setError(std::string_view text) const {
    extras().lastError = text.substr(0, kMaxErrorLength);
}

bool KesString::append(const char* text, size_t length) {
    if (!text) return false;
    if (length == 0) return append(text);
    const std::string_view bytes = upToZero(text, length);
    // A byte string refuses a text that ends before the given length and appends nothing; a
    // Unicode string takes what there is. "ab" with length 5 is refused only in byte mode.
    return (bytes.size() == length || isUnicode()) && appendBytes(bytes);
}

// The source's mode decides: a Unicode source turns this string into Unicode as well.
bool KesString::append(const KesString& other) {
    const std::string* bytes = other.byteText();
    return bytes ? appendBytes(*bytes) : appendUtf16(other.unicodeText());
}

bool KesString::append(char /*character*/) {
    KES_THROW_SYSTEM(
        kes::kDefaultCode,
        "WARNING! Check that you really mean to append a character. Use appendChar and appendInt instead!");
}

bool KesString::appendUtf16(std::u16string_view units) {
    convToUnicode().append(units);
    m_null = false;
    return true;
}

bool KesString::appendChar(char character) {
    return isUnicode() ? appendUtf16(convCharUChar(character)) : appendBytes({&character, 1});
}

bool KesString::appendLong(int64_t value) {
    return appendBytes(decimal(value));
}

bool KesString::appendULong(uint64_t value) {
    return appendBytes(decimal(value));
}

bool KesString::printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = printflist(format, arguments);
    va_end(arguments);
    return formatted;
}

bool KesString::printflist(const char* format, va_list arguments) {
    if (!format) return false;
    // A format without "%" is stored as it stands, and the answer is false although the text was
    // set.
    if (!std::strchr(format, '%')) {
        assign(format);
        return false;
    }
    char* formatted = nullptr;
    if (vasprintf(&formatted, format, arguments) < 0) return false;
    // vasprintf allocates with malloc, so free releases the buffer, even if assign throws.
    // Formatting is complete before the text changes, so the arguments may point into this string.
    const std::unique_ptr<char, decltype(&std::free)> owner(formatted, &std::free);
    return assign(formatted);
}

KesString KesString::mid(size_t start, size_t count) const {
    // substr throws for a start past the end, hence the clamp. A start that is negative as a
    // signed number gives an empty result here but counts as 0 in a Unicode string: -1 with count
    // 2 on "abc" gives nothing here and "ab" there.
    if (const std::string* own = byteText()) return KesString(own->substr(std::min(start, own->size()), count));
    const bool beforeText = static_cast<int64_t>(start) < 0;
    return unicodeText().substr(beforeText ? 0 : std::min(start, length()), count);
}

KesString KesString::right(size_t count) const {
    // When more is asked for than there is, as with right(5) of "abc", a Unicode string gives all
    // its text and a byte string gives an empty one.
    if (count <= length()) return mid(length() - count);
    return isUnicode() ? mid(0) : KesString();
}

const char* KesString::midChar(size_t start, size_t count) {
    const std::string* own = byteText();
    if (!own) KES_THROW_SYSTEM(kes::kDefaultCode, "Can not use char *mid() with unicode string");
    // The copy lives in this object, so the next midChar call on it overwrites the text behind the
    // returned pointer.
    return extras().substring.assign(*own, std::min(start, own->size()), count).c_str();
}

std::ostream& operator<<(std::ostream& stream, const KesString& text) {
    return stream << text.toUtf8();
}

// The arguments are not looked at: every call gives the same fixed text.
KesString errGetUserMsgVar(const char* /*module*/, int /*code*/, const char* /*text*/, ...) {
    return kNoTextAvailable;
}

KesString errGetDevMsgList(const char* /*module*/, int /*code*/, const char* /*file*/, int /*line*/,
                           const char* /*text*/, const char* /*arguments*/) {
    return kNoTextAvailable;
}
