#pragma once

#include <fmt/format.h>

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/Encoding.h"

class CKesBuffer;
class CKesTable;

/// The string of all product modules: a text and a null flag. The text is held either as bytes in the
/// process encoding (byte mode; Latin-1 by default) or as UTF-16 (unicode mode). A string enters
/// unicode mode when it meets UTF-16 text and stays there until it is reset or replaced as a whole.
/// Lengths and positions count bytes in byte mode and UTF-16 units in unicode mode.
///
/// UTF-8 is not the process encoding. Text from the system or from a file that is known to be UTF-8
/// (arguments, environment, paths, project files, library error texts) comes in through fromUtf8() and
/// goes out through toUtf8(); that round trip keeps every byte, also of a name that is not valid UTF-8.
/// `const char*` and c_str() are process-encoding bytes: right for literals and raw data, wrong for a path.
///
/// Two surprises that callers rely on: `a + b` appends to `a` (kes::concat makes a new string), and a
/// null string equals an empty one only when it stands on the left.
///
/// Threads may share a string that none of them changes, except that c_str() and bytes() of a unicode
/// string fill a buffer inside it. Pointers and views last until the string changes, switches mode or
/// is asked for the same view again. Bytes that the process encoding cannot decode throw when they
/// must become UTF-16.
class KES_API KesString {
public:
    /// The position that pos() and rpos() answer when there is no match.
    static constexpr int64_t kNotFound = -1;

    KesString() noexcept = default;
    /// A null pointer gives a null string.
    KesString(const char* text) : m_text(std::in_place_type<std::string>, text ? text : ""), m_null(!text) {}
    KesString(const char16_t* text) { assign(text); }
    KesString(std::nullptr_t) noexcept : m_null(true) {}
    /// Process-encoding bytes, zero bytes included. Explicit, because most std::strings are UTF-8.
    explicit KesString(std::string_view bytes) : m_text(std::in_place_type<std::string>, bytes) {}
    explicit KesString(std::string bytes) noexcept : m_text(std::move(bytes)) {}
    KesString(std::u16string_view units) : m_text(std::in_place_type<std::u16string>, units) {}
    KesString(std::u16string units) noexcept : m_text(std::move(units)) {}

    KesString(const KesString& other) : m_text(other.m_text), m_null(other.m_null) {}
    KesString(KesString&&) noexcept = default;
    ~KesString() = default;

    /// As assign(): a unicode string stays one. Moving takes the mode along.
    KesString& operator=(const KesString& other) {
        assign(other);
        return *this;
    }
    KesString& operator=(const char* text) {
        assign(text);
        return *this;
    }
    KesString& operator=(KesString&&) noexcept = default;

    static KesString null() noexcept { return nullptr; }

    // UTF-8, UTF-16 and other encodings. None of the const ones changes the mode or logs.

    /// Byte mode for ASCII text, else unicode mode.
    static KesString fromUtf8(std::string_view utf8);
    std::string toUtf8() const;
    void appendUtf8To(std::string& out) const;

    std::u16string toUtf16() const;
    /// The string's own units in unicode mode; else the bytes decoded into `scratch`, bad ones escaped.
    std::u16string_view utf16(std::u16string& scratch) const;

    /// The text in the process encoding: c_str() with its length. Costs nothing in byte mode.
    std::string_view bytes() const {
        const auto* own = std::get_if<std::string>(&m_text);
        return own ? *own : encodedView();
    }

    /// Appends the text in `encoding` to `out`, which a failure leaves as it was.
    [[nodiscard]] kes::ConversionResult encodeTo(std::string& out, kes::Encoding encoding,
                                                 kes::OnBadInput onBadInput = kes::OnBadInput::Stop) const;

    /// These replace text and mode, clear the null flag and reuse the string's memory where they can.
    void assignBytes(std::string_view bytes);
    void assignUtf16(std::u16string_view units);
    void assignUtf8(std::string_view utf8);
    /// Unicode mode; a failure leaves the string null.
    [[nodiscard]] kes::ConversionResult assignDecoded(std::string_view bytes, kes::Encoding encoding,
                                                      kes::OnBadInput onBadInput = kes::OnBadInput::Stop);

    // Assignment. Byte text is decoded when the string is in unicode mode; a null pointer makes it null.

    bool assign(const char* text);
    /// At most `length` bytes, up to an earlier zero byte.
    bool assign(const char* text, size_t length);
    bool assign(char character);
    /// One code point, in unicode mode; an empty text for a value that is none.
    bool assign(int codePoint);
    /// False when `other` is null, which this string then is too.
    bool assign(const KesString& other);
    bool assign(const char16_t* text);
    /// All three copy a zero-terminated UTF-16 text.
    bool assignPtr(const void* text) { return assign(static_cast<const char16_t*>(text)); }
    bool assignJS(const char16_t* text) { return assign(text); }
    void assignPtrAlias(const void* text) { assignPtr(text); }

    /// `count` copies of a character.
    bool initString(size_t count, char fill = ' ');
    /// Empty, not null, and in byte mode.
    bool reset();
    /// Empty and not null, in the same mode.
    bool clear() noexcept;
    void setNull() noexcept;

    // Queries

    bool isNull() const noexcept { return m_null; }
    /// Also true for a null string.
    bool isEmpty() const noexcept { return length() == 0; }
    bool isUnicode() const noexcept { return std::holds_alternative<std::u16string>(m_text); }
    size_t length() const noexcept {
        const auto* own = std::get_if<std::string>(&m_text);
        return own ? own->size() : std::get_if<std::u16string>(&m_text)->size();
    }
    /// As length(), but a surrogate pair counts once.
    size_t count() const noexcept;
    size_t countChars() const noexcept { return count(); }
    static constexpr size_t getCharSize() noexcept { return sizeof(char16_t); }
    /// The code point that covers a UTF-16 index; 0xFFFF outside the text.
    char32_t char32(int index) const;
    /// Byte `index`, from 0 to length(); throws in unicode mode.
    const char& operator[](size_t index) const;
    /// The reason of the last failed conversion.
    const char* getLastError() const noexcept;
    void setError(std::string_view text) const;

    // Views

    /// The text in the process encoding. Characters outside it are logged and become character references.
    const char* c_str() const { return bytes().data(); }
    /// The text in the named encoding, followed by eight zero bytes; "UTF-16" gives bare units in the
    /// machine's byte order. A failure is logged; an unknown encoding then gives null.
    const char* str(const KesString& encoding, bool escape = false);

    /// These switch to unicode mode and answer the string's own zero-terminated units.
    const char16_t* js_str() { return uni_str().c_str(); }
    const char16_t* w_str() { return isEmpty() ? u"" : js_str(); }
    bool getPtr(const void** data, size_t* byteCount);
    const std::u16string& uni_str() { return convToUnicode(); }

    // Conversion by encoding name. A failure is logged and leaves its reason in getLastError(). With
    // `escape`, what cannot be converted becomes character references instead of failing. An empty name
    // means the default code page. Code that converts many texts resolves a kes::Encoding once instead.

    bool charToUni(const char* source, size_t length, std::u16string& out, const KesString& encoding,
                   bool escape = false) const;
    bool uniToChar(const char16_t* source, size_t length, CKesBuffer& out, const KesString& encoding,
                   bool escape = false) const;
    /// Takes the decoded bytes, in unicode mode; a failure leaves the string null.
    bool uniImport(const CKesBuffer& data, const KesString& encoding, bool escape = false);
    bool uniImport(const char* data, size_t length, const KesString& encoding, bool escape = false);
    /// As uniImport, up to the first zero byte.
    bool uniImportTerminated(const CKesBuffer& data, const KesString& encoding, bool escape = false);
    bool uniExport(CKesBuffer& out, const KesString& encoding, bool escape = false) const;

    /// The name of the process encoding.
    static KesString getEncoding();
    /// Sets the encoding of all byte-mode strings of the process (empty: the default code page), and
    /// returns this string to byte mode. assignBytes() does the latter alone.
    void setEncoding(const KesString& name);
    static bool setDefaultCodepage(const KesString& name);
    /// Has no effect: a string's encoding follows from its mode.
    static bool changeEncoding(const KesString& /*name*/, bool /*escape*/) noexcept { return true; }
    /// Writes kes::encodingNames() down column 0.
    static bool getUniFormats(CKesTable& table);

    // Concatenation

    bool append(const char* text) { return !text || appendBytes(text); }
    /// The first `length` bytes, or all for 0. In byte mode false when the text is shorter.
    bool append(const char* text, size_t length);
    bool append(const KesString& other);
    /// Always throws, since a number could have been meant: use appendChar or appendInt.
    bool append(char character);
    /// Process-encoding bytes, zero bytes included.
    bool appendBytes(std::string_view bytes) {
        auto* own = std::get_if<std::string>(&m_text);
        if (!own) return appendDecoded(bytes);
        own->append(bytes);
        m_null = false;
        return true;
    }
    bool appendUtf16(std::u16string_view units);
    bool appendChar(char character);
    bool appendInt(int value) { return appendLong(value); }
    bool appendLong(int64_t value);
    bool appendULong(uint64_t value);

    KesString& operator+=(const char* text) { return *this << text; }
    KesString& operator+=(const KesString& other) { return *this << other; }
    KesString& operator+(const char* text) & { return *this << text; }
    KesString& operator+(const KesString& other) & { return *this << other; }
    KesString operator+(const char* text) && { return std::move(*this << text); }
    KesString operator+(const KesString& other) && { return std::move(*this << other); }
    KesString& operator<<(char character) {
        appendChar(character);
        return *this;
    }
    KesString& operator<<(const char* text) {
        append(text);
        return *this;
    }
    KesString& operator<<(const KesString& other) {
        append(other);
        return *this;
    }

    /// Becomes the formatted text. A format without '%' is assigned as it is, and the answer is false.
    bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool printflist(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

    // Search

    /// Walk the non-overlapping matches in a byte-mode text; null when there is none (left).
    const char* findfirst(const char* pattern);
    const char* findnext(const char* pattern);
    const char* findlast(const char* pattern);
    /// An empty pattern is found at `start` in byte mode and never in unicode mode.
    int64_t pos(const KesString& pattern, size_t start = 0) const;
    /// Byte mode steps from the left without overlap, so "aa" is last found in "aaa" at 0, not at 1.
    int64_t rpos(const KesString& pattern) const;

    // Editing. The answers differ by mode: in byte mode false mostly says that nothing changed.

    bool replace(char from, char to);
    bool replace(const KesString& from, const KesString& to);
    bool ltrim(char character = ' ');
    bool rtrim(char character = ' ');
    /// Remove repetitions of the whole `text`.
    bool ltrim(const KesString& text);
    bool rtrim(const KesString& text);
    bool trimWS();
    /// Pad to `width` on the left or the right.
    bool lstuff(size_t width, char fill = ' ');
    bool rstuff(size_t width, char fill = ' ');
    bool lstuff(size_t width, const KesString& fill);
    bool rstuff(size_t width, const KesString& fill);
    /// Byte mode maps only ASCII letters and, unless the process encoding is UTF-8, the three umlauts.
    bool toUpperCase();
    bool toLowerCase();

    // Substrings, cut at the end of the text

    KesString mid(size_t start, size_t count = std::string::npos) const;
    KesString left(size_t count) const { return mid(0, count); }
    /// More than there is gives an empty text in byte mode and the whole text in unicode mode.
    KesString right(size_t count) const;
    /// The same as C strings, each valid until the next; they throw in unicode mode.
    const char* midChar(size_t start, size_t count);
    const char* leftChar(size_t count) { return midChar(0, count); }
    const char* rightChar(size_t count) { return midChar(length() - count, count); }

    // Comparison: exact, and the same whichever mode either side is in

    /// A null pointer equals only a null string.
    bool operator==(const char* text) const {
        if (!text) return m_null;
        const auto* own = std::get_if<std::string>(&m_text);
        return own ? *own == std::string_view(text) : compareDecoded(text) == 0;
    }
    bool operator==(const KesString& other) const {
        if (other.m_null) return m_null;
        const auto* own = std::get_if<std::string>(&m_text);
        const auto* others = std::get_if<std::string>(&other.m_text);
        return own && others ? *own == *others : compare(other) == 0;
    }
    /// Orders by code unit; null counts as empty.
    std::weak_ordering operator<=>(const KesString& other) const { return compare(other) <=> 0; }
    int compare(const KesString& other) const;
    /// Ignores the case of ASCII letters; null counts as empty.
    bool equalsIgnoreCase(const KesString& other) const;
    bool startsWith(const KesString& prefix) const;
    bool endsWith(const KesString& suffix) const;
    size_t hash() const;

    /// True when the whole text matches the ICU regular expression; throws when that does not compile.
    bool matches(const KesString& regex) const;
    /// The same, for a match that may take long: it is asked many times a second whether to go on, and false gives
    /// up the match, which then answers false.
    bool matches(const KesString& regex, const std::function<bool()>& goOn) const;
    /// The edit distance. Swapping two neighbours costs 1, except at the very start.
    int distance(const KesString& other) const;

private:
    /// What few strings ever need, made on first use.
    struct Extras {
        std::string encoded;
        std::string substring;
        std::string lastError;
        size_t searchCursor = std::string::npos;
    };
    enum class Side : uint8_t { Left, Right };
    enum class LetterCase : uint8_t { Upper, Lower };

    Extras& extras() const;
    std::string* byteText() noexcept { return std::get_if<std::string>(&m_text); }
    const std::string* byteText() const noexcept { return std::get_if<std::string>(&m_text); }
    const std::u16string& unicodeText() const noexcept { return *std::get_if<std::u16string>(&m_text); }

    std::u16string& convToUnicode();
    std::u16string convPcUstr(std::string_view bytes) const;
    static std::u16string convCharUChar(char character);
    std::u16string strictUtf16(const KesString& text) const;
    const std::string& encodedView() const;
    std::optional<kes::Encoding> openEncoding(const KesString& name) const;
    void reportUnknownEncoding(const KesString& name) const;
    bool check(kes::ConversionResult result) const;
    void ICUError(std::string_view text) const;

    template <typename Decode>
    void assignUnits(Decode decode);
    bool assignInMode(std::string_view bytes);
    bool appendDecoded(std::string_view bytes);
    int compareDecoded(std::string_view bytes) const;
    const char* findFrom(size_t start, const char* pattern);
    bool trim(Side side, char character);
    bool trim(Side side, const KesString& text);
    bool stuff(Side side, size_t width, char fill);
    bool stuff(Side side, size_t width, const KesString& fill);
    bool mapCase(LetterCase target);

    std::variant<std::string, std::u16string> m_text;  ///< empty while the string is null
    mutable std::unique_ptr<Extras> m_extras;
    bool m_null = false;
};

/// Writes the text as UTF-8.
KES_API std::ostream& operator<<(std::ostream& stream, const KesString& text);

/// There is no message catalogue: both answer "<no text available>".
KES_API KesString errGetUserMsgVar(const char* module, int code, const char* text, ...);
KES_API KesString errGetDevMsgList(const char* module, int code, const char* file, int line, const char* text,
                                   const char* arguments);

namespace kes {

/// A new string of the parts: KesStrings, C strings or characters.
template <typename... Parts>
KesString concat(const Parts&... parts) {
    KesString result;
    (result << ... << parts);
    return result;
}

/// fmt::format into a KesString. The pattern and narrow string arguments are UTF-8.
template <typename... Arguments>
KesString format(fmt::format_string<Arguments...> pattern, Arguments&&... arguments) {
    return KesString::fromUtf8(fmt::format(pattern, std::forward<Arguments>(arguments)...));
}

}  // namespace kes

template <>
struct std::hash<KesString> {
    size_t operator()(const KesString& text) const { return text.hash(); }
};

/// Formats the text as UTF-8.
template <>
struct fmt::formatter<KesString> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const KesString& text, Context& context) const {
        return fmt::formatter<std::string_view>::format(text.toUtf8(), context);
    }
};
