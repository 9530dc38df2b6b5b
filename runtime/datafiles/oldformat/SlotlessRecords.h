#pragma once

#include <span>
#include <vector>

#include "runtime/datafiles/oldformat/OldRecords.h"
#include "runtime/datafiles/oldformat/SlotlessBlock.h"

namespace pardo {

/// The records of a class as chains of pieces in blocks that several classes share. The slot of an address is the
/// number of the piece. A rewritten record holds the current packed row behind a mark of two bytes.
class SlotlessRecords final : public OldRecords {
public:
    explicit SlotlessRecords(FileClass& fileClass) : OldRecords(fileClass) {}

    DataFileError read(Operation& operation, RowValue& row, BlockAddress record) override;
    DataFileError update(Operation& operation, BlockAddress record, Bytes packedRow) override;
    DataFileError remove(Operation& operation, BlockAddress record) override;
    DataFileError nextOlderRecord(Operation& operation, BlockAddress& cursor) override;
    /// The blocks went one by one with their last pieces.
    void dropBlocks(Operation& /*operation*/) override {}

private:
    struct HeldPiece {
        BlockRef block;
        size_t number = 0;

        SlotlessBlock view() const { return SlotlessBlock(*block); }
        SlotlessPiece piece() const { return view().piece(number); }
    };

    /// The pieces of a record in this layout, and where it goes on in current record blocks, if it does.
    struct OldChain {
        std::vector<HeldPiece> pieces;
        BlockAddress continuation;
    };

    bool oldPieceChain(BlockAddress record, OldChain& chain) const;
    size_t refill(const HeldPiece& held, Bytes data) const;
    void erase(Operation& operation, std::span<const HeldPiece> pieces) const;
};

/// Takes the pieces of these classes out of all slot-less blocks of the file, in the caller's operation or one of its
/// own.
DataFileError removeSlotlessPieces(Operation& caller, DataFile& file, std::span<const uint32_t> slots);

}  // namespace pardo
