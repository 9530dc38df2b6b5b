// Metadata, null flags and whole-column copies. The values of single cells are in CKesTableColumnValues.cpp.

#include "kesbase/table/CKesTableColumn.h"

#include <fmt/format.h>

#include <algorithm>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/table/Checks.h"

namespace {

[[noreturn]] void refuseDelimitedStorage() {
    KES_THROW_SYSTEM(kes::kAssertionCode, "delimited storage mode not yet implemented");
}

}  // namespace

// A null `other` throws in assignMetadata(), before any cell is copied.
CKesTableColumn::CKesTableColumn(const CKesTableColumn* other) {
    assign(other);
}

void CKesTableColumn::init() {
    // The block size goes back to its default too, as it is kept in the storage; assign() leaves
    // it alone.
    m_cells = {};
    resetMetadata();
    m_userData = nullptr;
    m_charSize = 1;
    m_nativeType = 0;
    m_native = false;
}

void CKesTableColumn::setPhysDataType(eColumnDataType type) {
    m_metadata.physType = type;
    // Changing from Unicode to another type later does not undo this: the encoding stays UTF-16
    // until it is set anew.
    if (type == eColumnDataType::Unicode) setPhysEncoding(kUtf16Name);
}

void CKesTableColumn::setPhysEncoding(const KesString& encoding) {
    if (encoding == m_metadata.encoding) return;
    if (encoding.isEmpty()) {
        m_metadata.form = TextForm::Process;
        m_metadata.codec.reset();
    } else if (encoding == kUtf16Name) {
        m_metadata.form = TextForm::Utf16;
        m_metadata.codec = kes::Encoding::utf16le();
    } else {
        m_metadata.form = TextForm::Encoded;
        // An unknown name is not refused here. The codec stays empty, the unit size becomes 1, and
        // getCellEncoding() throws when the encoding is needed.
        m_metadata.codec = kes::Encoding::find(encoding.toUtf8());
    }
    m_metadata.unitSize = static_cast<uint8_t>(m_metadata.codec ? m_metadata.codec->unitSize() : 1);
    m_metadata.encoding = KesString::fromUtf8(encoding.toUtf8());
}

kes::Encoding CKesTableColumn::getCellEncoding() const {
    if (m_metadata.form == TextForm::Process) return kes::processEncoding();
    if (!m_metadata.codec) KES_THROW("The column's encoding '%s' is not known", m_metadata.encoding);
    return *m_metadata.codec;
}

KesString CKesTableColumn::effectiveEncodingName() const {
    return m_metadata.form == TextForm::Process ? KesString::getEncoding() : m_metadata.encoding;
}

/// Whether cells can be copied from `other` byte for byte. Native data has no encoding to convert from or to.
bool CKesTableColumn::sharesEncodingWith(const CKesTableColumn& other) const {
    if (m_native || other.m_native) return true;
    // Process and Encoded count as different even if the named encoding happens to be the process
    // encoding; the cells are then converted instead of copied.
    if (m_metadata.form != other.m_metadata.form) return false;
    return m_metadata.form != TextForm::Encoded || m_metadata.encoding == other.m_metadata.encoding;
}

void CKesTableColumn::assignMetadata(const CKesTableColumn* other) {
    KES_TABLE_ASSERT(other != nullptr, "p_pColumn != NULL");
    m_metadata = Metadata(other->m_metadata);  // by way of a copy, so that the names keep their modes
}

void CKesTableColumn::resetMetadata() {
    m_metadata = Metadata();
}

void CKesTableColumn::setCharSize(size_t bytes) {
    m_charSize = bytes;
    fmt::print("Column: Char size set to: {}\n", bytes);
}

void CKesTableColumn::setStorageMode(eColumnStorageMode mode) {
    if (mode != eColumnStorageMode::FixedWidth) KES_THROW_SYSTEM(kes::kAssertionCode, "Invalid storage mode");
}

char CKesTableColumn::getDelimiter() {
    refuseDelimitedStorage();
}

void CKesTableColumn::setDelimiter(char /*delimiter*/) {
    refuseDelimitedStorage();
}

void CKesTableColumn::setBlockSize(size_t rows) {
    if (rows == 0) KES_THROW_SYSTEM(kes::kAssertionCode, "Block size must be greater than one");
    m_cells.setBlockSize(rows);
}

void CKesTableColumn::setNull(size_t row, bool null) {
    // A row past the end reads as null already, so the column need not grow for it.
    if (null && row >= getRowCount()) return;
    growTo(row + 1);
    m_cells.setNull(row, null);
}

void CKesTableColumn::clearCell(size_t row) {
    // hasCell() keeps write() away from rows without storage. The flag is set after the write,
    // because writing marks a cell as not null, which copyCell() relies on.
    if (hasCell(row)) m_cells.write(row, {});
    growTo(row + 1);
    m_cells.setNull(row, true);
}

void CKesTableColumn::copyCell(size_t row, const CKesTableColumn& source, size_t sourceRow) {
    if (source.isNull(sourceRow)) {
        clearCell(row);
    } else if (source.getWidth() != 0 && sharesEncodingWith(source) && !exceedsMaxWidth(source.getWidth())) {
        if (source.getWidth() > getWidth()) setWidth(source.getWidth(), true);
        growTo(row + 1);
        // The source bytes are looked up only after widening and growing: `source` may be this
        // column, whose storage those steps may move.
        m_cells.write(row, source.m_cells.content(sourceRow));
    } else {
        // The last argument has a value above the maximum width refused, not cut.
        convertCell(row, source, sourceRow, true);
    }
}

void CKesTableColumn::assign(const CKesTableColumn* other) {
    if (other == this) return;
    // Encoding and native state are taken over before append(), which then finds both columns
    // alike and copies bytes instead of converting.
    assignMetadata(other);
    m_charSize = other->m_charSize;
    m_native = other->m_native;
    m_nativeType = other->m_nativeType;
    // With no rows left, setWidth() has no cells to keep and append() starts at row 0. The width
    // must match before append(), which refuses native data of another width.
    resize(0);
    setWidth(other->getWidth(), false);
    append(other);
}

void CKesTableColumn::append(const CKesTableColumn* other) {
    KES_TABLE_ASSERT(other != nullptr, "p_pColumn != NULL");
    append(*other, other->getRowCount());
}

void CKesTableColumn::append(const CKesTableColumn& other, size_t rows) {
    rows = std::min(rows, other.getRowCount());
    const size_t otherWidth = other.getWidth();
    // A source of width 0 adds no rows here, even if it counts some.
    if (rows == 0 || otherWidth == 0) return;
    if (m_native && otherWidth != getWidth()) {
        KES_THROW_SYSTEM(kes::kAssertionCode, "Can only append native data of same width");
    }

    const bool mustCut = exceedsMaxWidth(otherWidth);
    if (sharesEncodingWith(other)) {
        // The column never gets narrower for a narrower source. With width 10, a source of 30 and
        // a maximum of 20, it becomes 20 wide and longer cells are cut; without a maximum it
        // becomes 30.
        if (otherWidth != getWidth()) setWidth(mustCut ? getMaxWidth() : std::max(otherWidth, getWidth()), true);
        m_cells.append(other.m_cells, rows);
        return;
    }

    KES_TRACE(1, "Appending in values mode due to different encodings (%s -> %s)", other.getPhysEncoding(),
              getPhysEncoding());
    // Fixed before the loop, because converting a cell lengthens the column.
    const size_t first = getRowCount();
    for (size_t row = 0; row < rows; ++row) {
        if (!other.isNull(row)) convertCell(first + row, other, row, !mustCut);
    }
    // Null rows were skipped above, so those at the end have not lengthened the column yet. If 4
    // rows are appended to 10 and the last two are null, the loop reaches 12 rows and this adds
    // the other two as null.
    growTo(first + rows);
}
