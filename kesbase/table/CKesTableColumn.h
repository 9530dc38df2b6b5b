#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/table/CellStorage.h"
#include "kesbase/table/ColumnDataType.h"

/// How a column lays out its cells. There is only one way.
enum class eColumnStorageMode : int32_t { FixedWidth = 0 };

/// One column of a memory table: its names and types, and its cells.
///
/// All cells have the same width and lie end to end, with one null byte per row beside them; database drivers bind
/// that storage and the grid sends it. A text is followed by zeros up to the width. A value that does not fit widens
/// the column to one and a half times its size, and a write past the last row lengthens it.
///
/// Const members may be called from several threads at once. Failures throw KesSystemException, those of encodings
/// KesException; a failed write leaves its cell as it was.
class KES_API CKesTableColumn {
public:
    /// What the bytes of a text cell mean. It follows from the physical encoding.
    enum class TextForm : uint8_t {
        Process,  ///< no encoding is set: bytes in the process encoding
        Utf16,    ///< "UTF-16": code units in machine order, at odd addresses too when the width is odd
        Encoded,  ///< bytes in any other encoding
    };

    CKesTableColumn() = default;
    /// A copy of `other`, as by assign().
    explicit CKesTableColumn(const CKesTableColumn* other);
    CKesTableColumn(const CKesTableColumn&) = delete;
    CKesTableColumn& operator=(const CKesTableColumn&) = delete;
    ~CKesTableColumn() = default;

    /// Returns to the state of a new column.
    void init();

    // Metadata. None of these touches the cells.

    const KesString& getLogName() const { return m_metadata.logName; }
    void setLogName(const KesString& name) { m_metadata.logName = KesString(name); }
    const KesString& getPhysName() const { return m_metadata.physName; }
    void setPhysName(const KesString& name) { m_metadata.physName = KesString(name); }
    const KesString& getDescription() const { return m_metadata.description; }
    void setDescription(const KesString& text) { m_metadata.description = KesString(text); }
    eColumnDataType getLogDataType() const { return m_metadata.logType; }
    void setLogDataType(eColumnDataType type) { m_metadata.logType = type; }
    eColumnDataType getPhysDataType() const { return m_metadata.physType; }
    /// Unicode also sets the encoding "UTF-16".
    void setPhysDataType(eColumnDataType type);
    const KesString& getPhysEncoding() const { return m_metadata.encoding; }
    void setPhysEncoding(const KesString& encoding);
    TextForm getTextForm() const { return m_metadata.form; }
    /// The encoding of getStoredText(). Throws when the physical encoding is not a known one.
    kes::Encoding getCellEncoding() const;
    /// The most bytes that a value may have, terminator included; 0 is no limit.
    size_t getMaxWidth() const { return m_metadata.maxWidth; }
    void setMaxWidth(size_t bytes) { m_metadata.maxWidth = bytes; }
    /// Copies the names, description, data types, encoding and maximum width.
    void assignMetadata(const CKesTableColumn* other);
    void resetMetadata();

    /// A native column holds a driver's raw data, of its native type, and refuses to be read as text.
    bool isNative() const { return m_native; }
    void setNative(bool native) { m_native = native; }
    bool isStringStorage() const { return !m_native; }
    void setStringStorage(bool text) { m_native = !text; }
    int32_t getNativeType() const { return m_nativeType; }
    void setNativeType(int32_t type) { m_nativeType = type; }

    /// Kept for the caller; the column uses neither.
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    size_t getCharSize() const { return m_charSize; }
    /// Also reports the size on standard output.
    void setCharSize(size_t bytes);

    static eColumnStorageMode getStorageMode() { return eColumnStorageMode::FixedWidth; }
    /// Throws for any mode but FixedWidth.
    static void setStorageMode(eColumnStorageMode mode);
    /// Both throw: cells are never delimited.
    [[noreturn]] static char getDelimiter();
    [[noreturn]] static void setDelimiter(char delimiter);

    // Shape and storage. Pointers last until the column next grows or changes its width.

    size_t getRowCount() const { return m_cells.rowCount(); }
    /// New rows are null, also where rows were dropped before.
    void resize(size_t rows) { m_cells.resize(rows); }
    /// Like resize(), but never drops a row.
    void growTo(size_t rows) { m_cells.growTo(rows); }
    size_t getWidth() const { return m_cells.width(); }
    /// With `move` every cell keeps as many of its bytes as fit; without it the cells are zeroed.
    void setWidth(size_t width, bool move) { m_cells.setWidth(width, move); }
    /// The number of rows by which storage and null flags are prepared ahead. Throws for 0.
    void setBlockSize(size_t rows);
    /// The cells always lie in one buffer, which satisfies both requests.
    void allowMultipleBuffers(bool /*allow*/) {}
    void makeSingleBuffer() {}
    /// Zeroes every cell and makes it null; the row count and the width stay.
    void clear() { m_cells.clear(); }

    /// True also past the last row.
    bool isNull(size_t row) const { return m_cells.isNull(row); }
    /// Changes only the flag. Clearing it past the last row lengthens the column.
    void setNull(size_t row, bool null);
    /// The null flags (1 is null) and their number: the row count taken up to whole blocks.
    char* getNullPtr() { return m_cells.nulls(); }
    size_t getNullLength() const { return m_cells.nullLength(); }

    /// The address of byte `position` of the storage; row r starts at r times the width.
    char* getPtr(size_t position) { return m_cells.cell(0) + position; }
    const char* getPtr(size_t position) const { return m_cells.cell(0) + position; }
    /// A row's cell; null past the last row and while the width is 0.
    char* getDataPtr(size_t row) { return hasCell(row) ? m_cells.cell(row) : nullptr; }
    const char* getDataPtr(size_t row) const { return hasCell(row) ? m_cells.cell(row) : nullptr; }
    /// Whether `address` lies in the storage.
    bool holds(const char* address) const { return m_cells.contains(address); }

    // Writing. A value above the maximum width is refused with `check`, and cut without it.

    /// A null string makes the cell null. A unicode string first switches the column to UTF-16.
    void setValue(size_t row, const KesString& text, bool check);
    void setValue(size_t row, const char* text, bool check);
    /// Stores the bytes as they are; no bytes leave the cell alone.
    void setValue(size_t row, const char* data, size_t length, bool check);
    void setValue(size_t row, const CKesBuffer& data, bool check);
    void setValue(size_t row, int64_t value, bool check);
    /// Stored with six decimals.
    void setValue(size_t row, long double value, bool check);

    /// Writes text in the process encoding, as setValue() does with a byte-mode string.
    void setText(size_t row, std::string_view text, bool check = true) {
        if (m_metadata.form == TextForm::Process && takesAsItIs(row, text.size() + 1)) {
            m_cells.write(row, text);
        } else {
            writeProcessText(row, text, check);
        }
    }
    /// Writes UTF-16 text, as setValue() does with a unicode string.
    void setText(size_t row, std::u16string_view text, bool check = true) {
        const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
        if (isUnicode() && takesAsItIs(row, bytes.size() + sizeof(char16_t))) {
            m_cells.write(row, bytes);
        } else {
            writeUnicodeText(row, text, check);
        }
    }
    /// Zeroes a cell and makes it null, lengthening the column to reach it.
    void clearCell(size_t row);
    /// Copies a cell and its null flag: byte for byte between columns of one encoding, else converted.
    /// `source` may be this column.
    void copyCell(size_t row, const CKesTableColumn& source, size_t sourceRow);

    // Reading

    /// A null string for a null row; an empty one past the last row.
    KesString getStringValue(size_t row) const;
    /// The number that the text starts with, or 0.
    int64_t getIntValue(size_t row) const;
    uint64_t getUintValue(size_t row) const;
    long double getFloatValue(size_t row) const;
    /// A buffer attached to the whole cell; null for a null row; zeros past the last row.
    CKesBuffer getRawValue(size_t row) const;
    CKesBuffer operator[](size_t row) const { return getRawValue(row); }
    /// The bytes of a row's text as they are stored (see TextForm), without the terminator; empty for a null row.
    std::string_view getStoredText(size_t row) const {
        if (m_native) refuseTextRead();
        return cellText(row);
    }
    /// Sets `text` to a row's stored text and answers true when that is plain ASCII in an encoding that agrees with
    /// ASCII, and so its own UTF-8; empty for a null row. The quick way for bulk reads, which look the process
    /// encoding up once and pass it in. On false, `text` means nothing.
    bool getAsciiText(size_t row, std::string_view& text, kes::Encoding processEncoding) const {
        if (m_native || m_metadata.unitSize != 1) return false;
        if (isNull(row)) {
            text = {};
            return true;
        }
        return m_cells.terminatedAscii(row, text) && agreesWithAscii(processEncoding);
    }
    /// Appends the text of a row to `out` as UTF-16. Throws KesException for bytes that cannot be decoded.
    void decodeStoredText(size_t row, std::u16string& out) const;

    // Whole columns

    /// Becomes a copy of `other`, but keeps its own block size and user data.
    void assign(const CKesTableColumn* other);
    /// Appends the rows of `other`, converted to this column's encoding and cut to its maximum width.
    void append(const CKesTableColumn* other);
    /// The same for the first `rows` rows of `other`.
    void append(const CKesTableColumn& other, size_t rows);
    /// Converts all cells to `encoding` (empty: ISO-8859-1), or throws and changes nothing. Always true.
    bool changeEncoding(const KesString& encoding);

private:
    static constexpr const char* kUtf16Name = "UTF-16";

    struct Metadata {
        KesString logName;
        KesString physName;
        KesString description;
        KesString encoding;
        std::optional<kes::Encoding> codec;  ///< what `encoding` names, when it names anything known
        size_t maxWidth = 0;
        eColumnDataType logType = eColumnDataType::String;
        eColumnDataType physType = eColumnDataType::String;
        TextForm form = TextForm::Process;
        uint8_t unitSize = 1;  ///< the size of a code unit, and so of the terminator
    };

    bool hasCell(size_t row) const { return row < getRowCount() && getWidth() != 0; }
    bool isUnicode() const {
        return m_metadata.form == TextForm::Utf16 && m_metadata.physType == eColumnDataType::Unicode;
    }
    bool takesAsItIs(size_t row, size_t size) const { return m_cells.hasRoom(row, size) && m_metadata.maxWidth == 0; }
    std::string_view cellText(size_t row) const {
        if (isNull(row)) return {};
        if (m_metadata.unitSize == sizeof(uint16_t)) return m_cells.terminated<uint16_t>(row);
        return m_metadata.unitSize == 1 ? m_cells.terminated<uint8_t>(row) : m_cells.terminated<uint32_t>(row);
    }
    bool agreesWithAscii(kes::Encoding processEncoding) const {
        if (m_metadata.form == TextForm::Process) return processEncoding.isAsciiCompatible();
        return m_metadata.codec && m_metadata.codec->isAsciiCompatible();
    }
    bool sharesEncodingWith(const CKesTableColumn& other) const;
    KesString effectiveEncodingName() const;
    [[noreturn]] static void refuseTextRead();

    static size_t grownWidth(size_t size, size_t terminatorSize);
    void setData(size_t row, std::string_view value, size_t terminatorSize);
    void writeFitted(size_t row, std::string_view value, size_t terminatorSize, bool check);
    bool exceedsMaxWidth(size_t size) const { return m_metadata.maxWidth != 0 && size > m_metadata.maxWidth; }
    void requireWithinMaxWidth(size_t size) const;
    void requireText(const char* refusal) const;
    void writeProcessText(size_t row, std::string_view text, bool check);
    void writeUnicodeText(size_t row, std::u16string_view text, bool check);
    void writeInOwnEncoding(size_t row, std::u16string_view text, bool escape, bool check);
    void convertCell(size_t row, const CKesTableColumn& source, size_t sourceRow, bool check);
    std::string getNumberText(size_t row) const;
    void int_toUnicode();
    template <typename Convert>
    void recodeCells(size_t terminatorSize, Convert convert);

    kes::CellStorage m_cells;
    Metadata m_metadata;
    void* m_userData = nullptr;
    size_t m_charSize = 1;
    int32_t m_nativeType = 0;
    bool m_native = false;
};
