#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/foundation/text/StreamConverter.h"

class CKesFileBase;

namespace kes {

/// The text encoding of one CKesFile, with one decoder and one encoder for all its reads and writes.
///
/// Each converter starts on first use, at whatever position the file then has. Behind the start of a UTF-16 or UTF-32
/// file it takes the byte order from the mark that is already there, and writes no second one.
/// Failures throw KesException. The views that it answers are valid until its next call.
class FileCodec {
public:
    /// The encoding in which a text in `encoding` goes on at the file's position.
    static Encoding continuing(Encoding encoding, CKesFileBase& file);

    /// Empty for raw bytes. Writes follow at once, reads only if int_convOpen() found no encoding.
    void setEncoding(const KesString& name);
    const KesString& encodingName() const { return m_encoding; }
    bool isRaw() const { return m_encoding.isEmpty(); }

    /// Fixes the encoding of reads; throws for an unknown name.
    void int_convOpen();
    void int_convClose() noexcept;
    /// Forgets what was carried over between calls, because the position has moved.
    void restart() noexcept;

    /// Call before the bytes for decode() are read.
    void prepareDecoder(CKesFileBase& file);
    /// Malformed bytes become U+FFFD, and so does a character that the last piece leaves unfinished.
    std::u16string_view decode(std::string_view bytes, bool isLast);

    /// The bytes to write to `file` next.
    std::string_view encode(const KesString& text, CKesFileBase& file);
    /// True when the encoding was changed after text had been written: finish() is then due.
    bool isEncoderOutdated() const { return m_encoder && m_encodingChanged; }
    /// Ends the text written so far, and answers the bytes that close an open shift state.
    std::string_view finish();

private:
    Encoding findEncoding() const;
    void checkEncoded(ConversionResult result);

    KesString m_encoding;
    bool m_encodingChanged = false;
    std::optional<Encoding> m_readEncoding;
    std::optional<StreamDecoder> m_decoder;
    std::optional<StreamEncoder> m_encoder;
    std::u16string m_units;
    std::string m_bytes;
};

}  // namespace kes
