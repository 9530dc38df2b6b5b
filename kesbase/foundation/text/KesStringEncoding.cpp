// The conversions of KesString between its two modes and to and from other encodings.

#include <unicode/utypes.h>

#include <cstring>

#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/EncodingSetting.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/table/CKesTable.h"

using kes::ConversionResult;
using kes::Encoding;
using kes::EncodingSetting;
using kes::OnBadInput;

namespace {

/// Long enough to end a text in any encoding.
constexpr size_t kTerminatorSize = 8;
// ICU gives this code when it cannot find a converter by its name, which lets callers tell a
// missing encoding from bad input.
constexpr int32_t kUnknownEncodingError = U_FILE_ACCESS_ERROR;

OnBadInput escapeIf(bool escape) {
    return escape ? OnBadInput::Escape : OnBadInput::Stop;
}

}  // namespace

/// Replaces the text by what `decode` appends to an empty one. Byte text lives until then: it may be the source.
template <typename Decode>
void KesString::assignUnits(Decode decode) {
    // Text already in UTF-16 is cleared before decode runs, so decode must not read from it. In
    // byte mode the units are built aside and replace the bytes only when they are complete.
    if (auto* own = std::get_if<std::u16string>(&m_text)) {
        own->clear();
        decode(*own);
    } else {
        std::u16string units;
        decode(units);
        m_text = std::move(units);
    }
    m_null = false;
}

KesString KesString::fromUtf8(std::string_view utf8) {
    return kes::isAscii(utf8) ? KesString(utf8) : KesString(kes::toUtf16(utf8));
}

void KesString::assignUtf8(std::string_view utf8) {
    if (kes::isAscii(utf8)) return assignBytes(utf8);
    assignUnits([utf8](std::u16string& units) { kes::appendUtf8AsUtf16Lossless(utf8, units); });
}

ConversionResult KesString::assignDecoded(std::string_view bytes, Encoding encoding, OnBadInput onBadInput) {
    ConversionResult result;
    assignUnits([&](std::u16string& units) { result = encoding.decode(bytes, units, onBadInput); });
    // Must follow assignUnits, which has just marked the string as not null: a failed decode
    // leaves it null, whatever it held before.
    m_null = !result;
    return result;
}

std::string KesString::toUtf8() const {
    std::string utf8;
    appendUtf8To(utf8);
    return utf8;
}

// Escaping fails only for a process encoding that does not exist. The log must still work then, so
// appendUtf8To and utf16 fall back on Latin-1.

void KesString::appendUtf8To(std::string& out) const {
    if (isUnicode()) return kes::appendUtf16AsUtf8Lossless(unicodeText(), out);
    if (!encodeTo(out, Encoding::utf8(), OnBadInput::Escape)) kes::appendLatin1AsUtf8(*byteText(), out);
}

// In Unicode mode the view points into this string and scratch stays untouched; in byte mode it
// points into scratch. It is valid only until the one it points into changes.
std::u16string_view KesString::utf16(std::u16string& scratch) const {
    const std::string* own = byteText();
    if (!own) return unicodeText();
    scratch.clear();
    if (!kes::processEncoding().decode(*own, scratch, OnBadInput::Escape)) kes::appendLatin1AsUtf16(*own, scratch);
    return scratch;
}

std::u16string KesString::toUtf16() const {
    if (isUnicode()) return unicodeText();
    std::u16string units;
    // The returned view can be dropped, because in byte mode the decoded text is in units itself.
    utf16(units);
    return units;
}

ConversionResult KesString::encodeTo(std::string& out, Encoding encoding, OnBadInput onBadInput) const {
    // Byte text carries no encoding of its own and is read in the process encoding of the moment,
    // so the same bytes may mean another text after setEncoding.
    if (const std::string* own = byteText()) return transcode(*own, kes::processEncoding(), encoding, out, onBadInput);
    return encoding.encode(unicodeText(), out, onBadInput);
}

// Switches the string to UTF-16 for good and hands out the stored units for changing. The units
// are decoded aside, so that when bad bytes make it throw, the byte text is still as it was.
std::u16string& KesString::convToUnicode() {
    if (const std::string* own = byteText()) {
        std::u16string units;
        if (!check(kes::processEncoding().decode(*own, units))) KES_THROW("Could not convert string to unicode");
        m_text = std::move(units);
    }
    return std::get<std::u16string>(m_text);
}

// Decodes in the process encoding and never returns a partial text: check() first logs the
// particular reason, then the general error is set and thrown.
std::u16string KesString::convPcUstr(std::string_view bytes) const {
    std::u16string units;
    if (check(kes::processEncoding().decode(bytes, units))) return units;
    KES_LOG_ERROR("Conversion error in internal conversion from CP->Unicode");
    setError("Internal unicode conversion error");
    KES_THROW_SYSTEM(kes::kConversionCode, "Conversion error in internal Unicode conversion routine");
}

// Reads the character in the default codepage, not in the process encoding that the string's own
// bytes use. The byte is decoded alone, so one half of a two-byte character does not convert.
std::u16string KesString::convCharUChar(char character) {
    std::u16string units;
    const ConversionResult result = kes::defaultCodepage().decode({&character, 1}, units);
    if (result) return units;
    if (result.icuError != kUnknownEncodingError) KES_THROW_SYSTEM(kes::kDefaultCode, "conversion failed!");
    KES_LOG_ERROR("Error on opening the Unicode converter for format: %s", EncodingSetting::defaultCodepageName());
    KES_THROW_SYSTEM(kes::kDefaultCode, "Could not open the Unicode converter");
}

// Unlike toUtf16, which escapes bad bytes, this throws on them through convPcUstr.
std::u16string KesString::strictUtf16(const KesString& text) const {
    return text.isUnicode() ? text.unicodeText() : convPcUstr(*text.byteText());
}

// Decodes straight behind the string's own units, after convToUnicode has switched it to UTF-16.
// That switch drops the old byte text, so bytes must not point into it. It also throws when the
// old text cannot be decoded. No failure comes back as false.
bool KesString::appendDecoded(std::string_view bytes) {
    // A failure appends nothing; convPcUstr then reports it.
    if (!kes::processEncoding().decode(bytes, convToUnicode())) convToUnicode() += convPcUstr(bytes);
    m_null = false;
    return true;
}

// The result lives in a buffer that str() also uses, so the next call of either overwrites it. The
// strict first pass lets check() log characters that the process encoding lacks; the second
// escapes them so that the caller still gets a text.
const std::string& KesString::encodedView() const {
    std::string& view = extras().encoded;
    view.clear();
    const Encoding encoding = kes::processEncoding();
    if (!check(encodeTo(view, encoding))) static_cast<void>(encodeTo(view, encoding, OnBadInput::Escape));
    return view;
}

// The pointer belongs to this string. For UTF-16 in Unicode mode it is the text itself, valid
// until that changes; otherwise it is the buffer shared with encodedView. An unknown encoding
// gives nullptr, after openEncoding has reported it.
const char* KesString::str(const KesString& encoding, bool escape) {
    std::string view;
    if (encoding == "UTF-16") {
        if (isUnicode()) return reinterpret_cast<const char*>(unicodeText().c_str());
        const std::u16string units = toUtf16();
        // The units are copied as raw bytes in the machine's byte order: 3 units become 6 bytes.
        view.assign(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    } else if (const auto target = openEncoding(encoding)) {
        // Characters that the target lacks are escaped either way. Without escape the strict pass
        // fails first, so check() logs the loss and keeps its reason.
        if (!check(encodeTo(view, *target, escapeIf(escape)))) {
            static_cast<void>(encodeTo(view, *target, OnBadInput::Escape));
        }
    } else {
        return nullptr;
    }
    // The single zero byte of c_str() does not end a UTF-16 or UTF-32 text, whose readers look for
    // a zero of two or four bytes.
    view.append(kTerminatorSize, '\0');
    extras().encoded = std::move(view);
    // Taken only after the move, since a short string keeps its characters inside the object and
    // they change their address with it.
    return extras().encoded.c_str();
}

// The size is in bytes, twice what length() gives: a length of 5 yields 10.
bool KesString::getPtr(const void** data, size_t* byteCount) {
    *data = js_str();
    *byteCount = length() * sizeof(char16_t);
    return true;
}

// An empty name stands for the default codepage, not for the process encoding. An unknown name is
// reported here, so callers only have to give up.
std::optional<Encoding> KesString::openEncoding(const KesString& name) const {
    const auto encoding = name.isEmpty() ? kes::defaultCodepage() : Encoding::find(name.toUtf8());
    if (!encoding) reportUnknownEncoding(name);
    return encoding;
}

void KesString::reportUnknownEncoding(const KesString& name) const {
    KES_LOG_ERROR("Could not open the converter for specified format %s. ICU error code: %d", name,
                  kUnknownEncodingError);
    ICUError("Could not initialize the converter for CP->UC conversion");
}

/// Logs a failed conversion and keeps its reason.
bool KesString::check(ConversionResult result) const {
    // A success touches nothing, so an error kept from an earlier call stays.
    if (result) return true;
    if (result.icuError == kUnknownEncodingError) {
        reportUnknownEncoding(getEncoding());
    } else {
        KES_LOG_ERROR("Unicode conversion failed. Code: %s", result.icuError);
        ICUError("Unicode conversion failed");
    }
    return false;
}

void KesString::ICUError(std::string_view text) const {
    setError(std::string(text) + ": <unkn>");
}

bool KesString::charToUni(const char* source, size_t length, std::u16string& out, const KesString& encoding,
                          bool escape) const {
    std::u16string units;
    // Empty input succeeds without opening the encoding, so an unknown name goes unnoticed then.
    // In every failing case out keeps its old content.
    if (length > 0) {
        const auto from = openEncoding(encoding);
        if (!from || !check(from->decode({source, length}, units, escapeIf(escape)))) return false;
    }
    out = std::move(units);
    return true;
}

// The counterpart of charToUni, with the same treatment of empty input and failures. Here length
// counts UTF-16 units, not bytes.
bool KesString::uniToChar(const char16_t* source, size_t length, CKesBuffer& out, const KesString& encoding,
                          bool escape) const {
    std::string bytes;
    if (length > 0) {
        const auto to = openEncoding(encoding);
        if (!to || !check(to->encode({source, length}, bytes, escapeIf(escape)))) return false;
    }
    out = CKesBuffer(std::move(bytes));
    return true;
}

// The input is read in full before m_text is replaced, so data may point into this string's own
// text. A failure makes the string null instead of keeping the old value.
bool KesString::uniImport(const char* data, size_t length, const KesString& encoding, bool escape) {
    std::u16string units;
    if (!charToUni(data, length, units, encoding, escape)) {
        setNull();
        return false;
    }
    m_text = std::move(units);
    m_null = false;
    return true;
}

bool KesString::uniImport(const CKesBuffer& data, const KesString& encoding, bool escape) {
    return uniImport(data.getPtr(), data.length(), encoding, escape);
}

bool KesString::uniImportTerminated(const CKesBuffer& data, const KesString& encoding, bool escape) {
    // Stops at the first zero byte or at the end of the buffer, so the terminator may be absent.
    // It does not suit UTF-16, where a plain "A" already contains a zero byte.
    return uniImport(data.getPtr(), strnlen(data.getPtr(), data.length()), encoding, escape);
}

// Byte text takes two steps, from the process encoding to UTF-16 and from there to the target;
// escape applies to both, and out changes only when both succeed.
bool KesString::uniExport(CKesBuffer& out, const KesString& encoding, bool escape) const {
    if (isUnicode()) return uniToChar(unicodeText().data(), length(), out, encoding, escape);
    std::u16string units;
    return check(kes::processEncoding().decode(*byteText(), units, escapeIf(escape))) &&
           uniToChar(units.data(), units.size(), out, encoding, escape);
}

KesString KesString::getEncoding() {
    return fromUtf8(EncodingSetting::processEncodingName());
}

void KesString::setEncoding(const KesString& name) {
    EncodingSetting::setProcessEncoding(name.toUtf8());
    // The new encoding must be set before this, as encodedView writes in the process encoding.
    // Text in UTF-16 becomes bytes in the new encoding, while byte text keeps its bytes and is
    // read differently from now on.
    if (isUnicode()) m_text = encodedView();
}

bool KesString::setDefaultCodepage(const KesString& name) {
    EncodingSetting::setDefaultCodepage(name.toUtf8());
    return true;
}

bool KesString::getUniFormats(CKesTable& table) {
    uint32_t row = 0;
    for (const std::string& name : kes::encodingNames()) table.setValue(0, row++, name.c_str());
    return true;
}
