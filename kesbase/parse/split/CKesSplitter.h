#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/foundation/text/StreamConverter.h"
#include "platform/File.h"

class CKesFile;

/// The base of the splitters, which cut a text into fields or write fields into one. It holds the source, decodes it
/// block by block with one converter, and encodes what is written. The subclasses know where fields end.
///
/// Options: "encoding" (of files and buffers; "iso8859-1") and "blocksize" (bytes per read; 4096).
/// A source stays the caller's and must outlive its use. One thread at a time.
class KES_API CKesSplitter {
public:
    CKesSplitter(const CKesSplitter&) = delete;
    CKesSplitter& operator=(const CKesSplitter&) = delete;
    /// Closes the source but cannot report a failure: whoever has written calls close().
    virtual ~CKesSplitter();

    /// Unknown names are kept and have no effect. Always true.
    bool setOption(const KesString& name, const KesString& value);

    /// Each closes the previous source first. A CKesFile is opened here, in its own mode, and closed by close().
    bool open(KesString& text);
    bool open(const CKesBuffer& buffer);
    bool open(CKesFile& file);
    /// Opens a local file for reading, with CR LF read as LF. False when it cannot be opened.
    bool openFile(const KesString& name);
    /// Throws when something written did not arrive. Always true.
    bool close();

    /// Forgets that the end was reached, and starts again at the beginning of the text that is still buffered.
    bool cont();
    /// True for every source but a CKesFile, although rewind() works on files only.
    bool canRewind() const;
    bool rewind();

    /// Whether the last field has been delivered.
    bool eot() const { return m_endOfFields; }
    /// Whether the fields ended early: at an unknown encoding, at bytes that it cannot decode, or where reading a file
    /// has thrown. The field that was broken off is not delivered.
    bool hasFailed() const { return !m_failure.isEmpty(); }
    const KesString& getFailure() const { return m_failure; }

    /// The next field; false when there is none. The view lasts until the next call on this splitter.
    virtual bool getNext(std::u16string_view& field) = 0;
    bool getNext(KesString& field);
    /// The field with this number, where the splitter offers that.
    virtual bool getAt(size_t index, KesString& field) = 0;

    /// Writes a field. False when the source cannot be written or has no room for another field.
    /// A character that the encoding lacks throws KesException, and nothing of its field is written.
    virtual bool writeNext(std::u16string_view field) = 0;
    bool writeNext(const KesString& field);
    /// Writes text that is not a field, under the same rules.
    bool write(std::u16string_view text);
    /// Writes bytes that are in the encoding already, under the same rules; only to a file.
    bool writeEncoded(std::string_view bytes);
    /// Collects what is written to a file until flush(), so that many fields reach it in one call.
    void holdWrites() { m_holdingWrites = true; }
    void flush();

protected:
    CKesSplitter();

    /// Appends the next piece of the source, which may be empty, to m_text. False at the end and after a failure.
    bool read();
    size_t blockSize() const;
    /// Lets a subclass follow its options.
    virtual void optionsChanged() {}

    CKesOptions m_options;
    std::u16string m_text;      ///< read and not yet dropped
    size_t m_droppedUnits = 0;  ///< how much of the source lies before m_text
    size_t m_scanPosition = 0;  ///< where in m_text the next field starts
    size_t m_fieldIndex = 0;
    size_t m_fieldsWritten = 0;
    bool m_endOfFields = false;

private:
    struct BufferSource {
        const CKesBuffer* buffer;
        size_t position = 0;
    };
    struct PlainFileSource {
        platform::File file;
        bool heldReturn = false;  ///< the last block ended in a CR that may belong to a LF
    };
    using Source = std::variant<std::monostate, KesString*, BufferSource, PlainFileSource, CKesFile*>;

    bool start(Source source);
    void restart();
    CKesFile* file() const;
    std::string_view readBytes();
    size_t readFromFile(std::span<char> target);
    void decode(std::string_view bytes);
    void joinLineEnds(PlainFileSource& source, size_t start);
    kes::StreamEncoder& encoder();
    void encode(std::u16string_view text);
    void sendBytes();

    Source m_source;
    KesString m_encoding;
    int m_blockSize = 0;
    std::optional<kes::StreamDecoder> m_decoder;
    std::optional<kes::StreamEncoder> m_encoder;
    std::string m_bytesRead;
    std::string m_bytesToWrite;
    KesString m_failure;
    bool m_endOfData = false;
    bool m_holdingWrites = false;
};
