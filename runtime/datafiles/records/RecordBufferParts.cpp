// RecordBuffer: reading and writing binary cells in parts.

#include <algorithm>
#include <limits>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {

// Freshens the row first, since the answer rests on the stored column type. Column 0 and below
// never have parts, whatever their type.
bool RecordBuffer::hasParts(int column) {
    ensureFresh();
    return column > 0 && storedColumnType(column).type == DataType::Binary;
}

/// Null for a cell that is within the row, or has been assigned.
BlockAddress RecordBuffer::largeValueOf(int column) const {
    const std::optional<ExternalReference> reference = isCellUnsaved(column) ? std::nullopt : externalReference(column);
    return reference ? addressOf(*reference) : BlockAddress();
}

/// Runs `transfer(chains, value)` on the large value of a cell, from where the last transfer left off if that holds.
template <class Transfer>
DataFileError RecordBuffer::transferPart(Operation& operation, int column, Transfer transfer) {
    DataFile& file = m_fileClass->dataFile();
    // Held until the return, so the stamp comparison, the check of the reference and the transfer
    // all fall within one read scope.
    const BlockFile::ReadScope reading(file);
    const BlockAddress value = largeValueOf(column);
    // With the same stamp and the same value, the check is skipped and the position kept, so a
    // long value can be worked through part by part without starting over. Otherwise the position
    // is cleared before the check, and a failed check leaves no stale position behind.
    if (m_largeValueStamp != file.changeStamp() || m_largeValuePosition.value != value) {
        m_largeValuePosition = {};
        if (!isLargeValueCurrent(operation, referenceTo(value))) return DataFileError::RecordGone;
    }
    const DataFileError result = operation.resolve(transfer(m_fileClass->chains(), value));
    // Taken after the transfer, so that a stamp moved by this very write does not make the next
    // part start over.
    m_largeValueStamp = file.changeStamp();
    return result == DataFileError::RecordNotFound ? DataFileError::RecordGone : result;
}

DataFileError RecordBuffer::largeCellLength(int column, size_t& length) {
    length = 0;
    if (!m_fileClass) return DataFileError::NoPartialTransfer;
    ensureFresh();
    if (largeValueOf(column).isNull()) {
        // A saved binary cell without a reference is measured by its bytes in the row; assigned
        // cells and other types go to cellLength.
        length = hasParts(column) && !isCellUnsaved(column) && !externalReference(column) ? cellSpan(column).data.size()
                                                                                          : cellLength(column);
        return DataFileError::None;
    }
    Operation reading;
    return transferPart(reading, column, [&](PieceChains& chains, BlockAddress value) {
        return chains.largeValueLength(reading, value, length);
    });
}

DataFileError RecordBuffer::readLargeCell(int column, size_t offset, size_t length, MemHandle* destination,
                                          size_t& delivered) {
    delivered = 0;
    if (!m_fileClass) return DataFileError::NoPartialTransfer;
    if (destination) destination->setSize(0);
    if (!hasParts(column)) return DataFileError::None;
    // Zero asks for everything from the offset on: a 10-byte cell read at offset 4 with length 0
    // delivers min(max, 10 - 4) = 6 bytes.
    if (length == 0) length = std::numeric_limits<size_t>::max();
    // An assigned value must be in the packed row before a part takes its place in the cell.
    if (isCellUnsaved(column)) saveRow();

    std::vector<uint8_t> part;
    if (!largeValueOf(column).isNull()) {
        Operation reading;
        const DataFileError result = transferPart(reading, column, [&](PieceChains& chains, BlockAddress value) {
            return chains.readLargeValue(reading, value, offset, length, part, m_largeValuePosition);
        });
        if (result != DataFileError::None) return result;
    } else if (const Bytes whole = cellSpan(column).data; offset < whole.size() && !externalReference(column)) {
        // The offset is below the size here, so the subtraction cannot wrap. An offset at or past
        // the end skips this branch and delivers 0 bytes without an error.
        const Bytes wanted = whole.subspan(offset, std::min(length, whole.size() - offset));
        part.assign(wanted.begin(), wanted.end());
    }
    delivered = part.size();
    destination ? destination->assign(part) : showCellPart(column, Value::ofBinary(part));
    return DataFileError::None;
}

DataFileError RecordBuffer::writeLargeCell(Operation& caller, int column, size_t offset, Bytes data) {
    if (!m_fileClass) return DataFileError::NoPartialTransfer;
    if (m_fileClass->isReadOnly()) return DataFileError::ReadOnly;
    if (!hasParts(column) || data.empty()) return DataFileError::None;
    if (!fitsWithin(std::numeric_limits<int32_t>::max(), offset, data.size())) return DataFileError::FileTooLarge;

    // Without a large value the change is made in memory only: the cell becomes an assigned one
    // that holds the whole value, and no operation is run.
    if (largeValueOf(column).isNull()) {
        if (!isCellUnsaved(column))
            setCell(column, Value::ofBinary(externalReference(column) ? Bytes() : cellSpan(column).data));
        MemHandle& whole = cellValue(column, true)->binaryHandle();
        const size_t oldSize = whole.size();
        // The value grows if needed but never shrinks. Writing 2 bytes at offset 5 of a 3-byte
        // value makes it 7 long: bytes 3 to 6 are zeroed, then 5 and 6 are filled, so the gap
        // reads as zeros.
        whole.setSize(std::max(oldSize, offset + data.size()));
        zeroBytes(whole.mutableBytes().subspan(oldSize));
        copyBytes(data, whole.mutableBytes().subspan(offset));
        return DataFileError::None;
    }
    const DataFileError result = runInOperation(caller, [&](Operation& operation) {
        if (!m_fileClass->beginChange(operation)) return DataFileError::Pending;
        return transferPart(operation, column, [&](PieceChains& chains, BlockAddress value) {
            return chains.writeLargeValue(operation, value, offset, data, false, m_largeValuePosition);
        });
    });
    // The cell drops what it had fetched; the record itself is as it was.
    const bool changed = isChanged();
    // Done whether or not the write succeeded. The changed state was read beforehand, so a record
    // that had no changes does not end up marked by this refetch, while real pending changes stay
    // marked.
    if (const auto reference = externalReference(column)) setExternalReference(column, StorageCode::Binary, *reference);
    if (!changed) clearChanged();
    return result;
}

}  // namespace pardo
