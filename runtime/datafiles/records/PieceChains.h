#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/datafiles/records/RecordBlocks.h"

namespace pardo {

/// Names a chain of pieces, or the rest of one.
struct Chain {
    BlockAddress address;
    PieceTag tag = PieceTag::Record;
    bool startsHere = true;  ///< false for the continuation of a record that starts in a block of an older layout
};

/// Where in a large value the last transfer took place, so that the next need not walk from the start. Whoever keeps
/// one resets it when the value may have changed by other means.
struct LargeValuePosition {
    BlockAddress value;
    BlockAddress piece;
    size_t offset = 0;  ///< of that piece's data within the value
};

/// Stores byte strings of any length, records and large values, as chains of pieces in the record blocks of one class,
/// and keeps the class's count of data bytes. A chain keeps its address for life. Data shorter than Piece::kMinData
/// reads back padded with zeros.
///
/// Every call gives RecordNotFound when there is no such chain at the address; a chain that starts well and then breaks
/// also marks the class damaged. Changes need an operation that holds the lock and has refreshed the class, give
/// Pending when an error is or gets recorded, and may be half done on failure: the caller then fails the operation.
class PieceChains {
public:
    PieceChains(FileClass& fileClass, RecordBlocks& blocks, BlockFile& file)
        : m_class(fileClass), m_blocks(blocks), m_file(file) {}

    /// Appends the chain's data to `data`.
    DataFileError readChain(Operation& operation, Chain chain, std::vector<uint8_t>& data);

    /// Writes a new chain and sets its address.
    DataFileError writeChain(Operation& operation, Chain& chain, Bytes data);
    DataFileError updateChain(Operation& operation, Chain chain, Bytes data);
    DataFileError deleteChain(Operation& operation, Chain chain);

    DataFileError largeValueLength(Operation& operation, BlockAddress value, size_t& length);

    /// Appends to `data` up to `length` bytes from `offset` on; fewer when the value ends.
    DataFileError readLargeValue(Operation& operation, BlockAddress value, size_t offset, size_t length,
                                 std::vector<uint8_t>& data, LargeValuePosition& position);

    /// Replaces the bytes from `offset` on. A gap before it is filled with zeros; `truncate` ends the value after them.
    /// A null `value` makes a new one and sets its address.
    DataFileError writeLargeValue(Operation& operation, BlockAddress& value, size_t offset, Bytes data, bool truncate,
                                  LargeValuePosition& position);

private:
    /// A piece and the pin on its block.
    struct HeldPiece {
        BlockRef block;
        size_t slot = 0;
        Piece piece;
    };

    /// Calls `visit(held)` for piece after piece until it answers false. The next address is taken before the call.
    template <class Visit>
    DataFileError walk(Operation& operation, Chain chain, Visit visit);

    void reshape(Operation& operation, HeldPiece& held, size_t size);
    void fill(const HeldPiece& held, Chain chain, bool last, Bytes data);
    DataFileError seekLargeValue(Operation& operation, BlockAddress value, size_t offset, LargeValuePosition& position);
    DataFileError overwrite(Operation& operation, Chain chain, Bytes data);

    FileClass& m_class;
    RecordBlocks& m_blocks;
    BlockFile& m_file;
};

}  // namespace pardo
