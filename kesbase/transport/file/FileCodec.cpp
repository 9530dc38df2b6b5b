/*
 * Converts between the bytes of a file and UTF-16 text, keeping one converter per direction alive
 * across calls so that a character or shift state may span them. For reads, prepareDecoder()
 * starts the decoder before the bytes are fetched and decode() consumes them. For writes, encode()
 * starts the encoder on first use and finish() ends it. Both directions pick their byte order
 * through continuing(). They also share the buffers m_units and m_bytes, so encoding a text can
 * overwrite what decode() answered.
 */
#include "kesbase/transport/file/FileCodec.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/transport/file/backend/CKesFileBase.h"

namespace kes {
namespace {

/// How the byte-order mark of either width begins in a little-endian file.
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";

struct MarkedFamily {
    std::string_view name;
    std::string_view littleEndian;
    std::string_view bigEndian;

    /// The plain name writes a mark, and so do ICU's variants such as "UTF-16LE,version=1".
    bool includes(std::string_view encoding) const {
        // "UTF-16LE" alone has no comma and is not included: its byte order is already fixed, and
        // continuing() leaves it as it is.
        return encoding == name || (encoding.starts_with(name) && encoding.find(',') != std::string_view::npos);
    }
};

constexpr MarkedFamily kMarkedFamilies[] = {{"UTF-16", "UTF-16LE", "UTF-16BE"}, {"UTF-32", "UTF-32LE", "UTF-32BE"}};

// ASCII bytes are the same in both encodings, so encode() can hand them on without a copy. The
// process encoding is checked as well, because otherwise bytes below 0x80 would not prove ASCII
// text.
bool needsNoConversion(const KesString& text, Encoding encoding) {
    const bool isPlain = encoding.kind() != Encoding::Kind::Other && encoding.isAsciiCompatible();
    return isPlain && !text.isUnicode() && processEncoding().isAsciiCompatible() && isAscii(text.bytes());
}

}  // namespace

Encoding FileCodec::continuing(Encoding encoding, CKesFileBase& file) {
    for (const MarkedFamily& family : kMarkedFamilies) {
        if (!family.includes(encoding.name())) continue;
        const std::string head = file.passedHead(kLittleEndianMark.size());
        // An empty head leaves the encoding alone, so that it handles the mark itself. Behind the
        // start, "UTF-16" becomes "UTF-16LE" after the bytes FF FE and "UTF-16BE" after any
        // others.
        if (head.empty()) break;
        return Encoding::find(head == kLittleEndianMark ? family.littleEndian : family.bigEndian).value();
    }
    return encoding;
}

void FileCodec::setEncoding(const KesString& name) {
    // The flag sticks until encode() starts a new encoder, so a change from one name to another
    // and back still ends the text in between.
    m_encodingChanged = m_encodingChanged || name != m_encoding;
    m_encoding = name;
}

Encoding FileCodec::findEncoding() const {
    const std::optional<Encoding> encoding = Encoding::find(m_encoding.toUtf8());
    if (!encoding) KES_THROW("The file encoding is invalid or unsupported");
    return *encoding;
}

void FileCodec::int_convOpen() {
    // Closing first drops the converters of the previous use. For raw bytes m_readEncoding then
    // stays empty, and prepareDecoder() looks the encoding up if one is set later.
    int_convClose();
    if (isRaw()) return;
    KES_TRACE(3, "Opening converter for format '%s'", m_encoding);
    m_readEncoding = findEncoding();
    KES_TRACE(3, "Converter successfully opened");
}

void FileCodec::int_convClose() noexcept {
    if (m_readEncoding) KES_TRACE(3, "Closing converter");
    m_readEncoding.reset();
    restart();
}

void FileCodec::restart() noexcept {
    m_decoder.reset();
    m_encoder.reset();
}

void FileCodec::prepareDecoder(CKesFileBase& file) {
    // A running decoder is kept, since it may hold the first bytes of a character that the last
    // read cut in two.
    if (m_decoder) return;
    if (!m_readEncoding) m_readEncoding = findEncoding();
    m_decoder.emplace(continuing(*m_readEncoding, file), OnBadInput::Substitute);
}

std::u16string_view FileCodec::decode(std::string_view bytes, bool isLast) {
    KES_TRACE(3, "Converting data from file format '%s'", m_encoding);
    m_units.clear();
    const bool succeeded = m_decoder->decode(bytes, m_units) && (!isLast || m_decoder->finish(m_units));
    // Dropped before the throw below, so that a read after the end starts with a fresh decoder
    // even if this one failed.
    if (isLast) m_decoder.reset();
    if (!succeeded) KES_THROW("Conversion error on read from format '%s'", m_encoding);
    KES_TRACE(3, "Conversion successful, %d characters converted", m_units.size());
    return m_units;
}

std::string_view FileCodec::encode(const KesString& text, CKesFileBase& file) {
    KES_TRACE(3, "Writing to file using encoding '%s'", m_encoding);
    if (!m_encoder) {
        // The position at the first write decides about the mark. The encoder is started even for
        // text that needs no conversion, so that a later change of encoding is noticed.
        m_encoder.emplace(continuing(findEncoding(), file));
        m_encodingChanged = false;
    }
    // Here the answer is a view of the caller's text and not of m_bytes, so the text must live
    // until the bytes are written.
    if (needsNoConversion(text, m_encoder->encoding())) return text.bytes();
    m_bytes.clear();
    checkEncoded(m_encoder->encode(text.utf16(m_units), m_bytes));
    return m_bytes;
}

std::string_view FileCodec::finish() {
    // Clearing first makes the answer empty when no encoder is running.
    m_bytes.clear();
    if (m_encoder) checkEncoded(m_encoder->finish(m_bytes));
    m_encoder.reset();
    return m_bytes;
}

void FileCodec::checkEncoded(ConversionResult result) {
    if (result) return;
    // The encoder has run ahead of the file by the bytes that are dropped now, perhaps by the byte-order mark.
    m_encoder.reset();
    KES_THROW("The text holds a character that can not be written in the format '%s'", m_encoding);
}

}  // namespace kes
