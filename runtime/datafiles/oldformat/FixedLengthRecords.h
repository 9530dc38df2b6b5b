#pragma once

#include <vector>

#include "runtime/datafiles/format/BlockSet.h"
#include "runtime/datafiles/oldformat/OldRecords.h"

namespace pardo {

/// The records of a class as images of one length, laid end to end over a chain of blocks. The slot of an address is
/// the offset within the block. The first byte of an image says what it holds.
class FixedLengthRecords final : public OldRecords {
public:
    explicit FixedLengthRecords(FileClass& fileClass) : OldRecords(fileClass) {}

    /// The class whose records a block holds in this layout; 0 for a block of any other kind.
    static uint32_t ownerOf(const Block& block);

    DataFileError read(Operation& operation, RowValue& row, BlockAddress record) override;
    DataFileError update(Operation& operation, BlockAddress record, Bytes packedRow) override;
    DataFileError remove(Operation& operation, BlockAddress record) override;
    DataFileError nextOlderRecord(Operation& operation, BlockAddress& cursor) override;
    void dropBlocks(Operation& operation) override { dropFixedLengthChain(operation); }

private:
    enum class Transfer { Read, Write };

    BlockRef readOwnBlock(BlockAddress address) const;
    bool oldFixedRecord(Transfer transfer, BlockAddress record, MutableBytes image) const;
    /// Empty when there is no record.
    std::vector<uint8_t> readImage(BlockAddress record) const;
    DataFileError deleteContinuation(Operation& operation, Bytes image) const;
    /// As nextOlderRecord(), but also stops at deleted records.
    DataFileError nextPlace(Operation& operation, BlockAddress& cursor);
    void dropFixedLengthChain(Operation& operation) const;

    BlockSet m_walked;  ///< by nextOlderRecord() since it last started
};

}  // namespace pardo
