#pragma once

#include <cstddef>
#include <functional>

#include "runtime/datafiles/blocks/BlockFile.h"
#include "runtime/datafiles/format/RecordBlock.h"

namespace pardo {

class FileClass;

/// The record blocks of one file class and the free-space chains through which room is found in them. Everything that
/// changes something needs an operation that holds the lock and has refreshed the class.
class RecordBlocks {
public:
    RecordBlocks(FileClass& fileClass, BlockFile& file) : m_class(fileClass), m_file(file) {}

    RecordBlock view(const BlockRef& block) const { return {*block, m_file.layout()}; }

    /// Empty when the block cannot be read or is no sound record block of this class. Nothing is recorded.
    /// A change may move the block out of its chain, in which it mostly follows a block that was filled just before.
    BlockRef readRecordBlock(BlockAddress address, Reach reach = Reach::Neighbours);

    /// A block with room for one more piece of that size, a new one if need be. Empty with the error recorded.
    BlockRef blockWithRoom(Operation& operation, size_t pieceSize, PieceTag tag);

    /// Gives a slot a new size and moves the block to the chain where it now belongs. A block left without slots goes
    /// back to the data file.
    void resizeSlot(Operation& operation, const BlockRef& block, size_t slot, size_t size);

    BlockRef newRecordBlock(Operation& operation, PieceTag tag);
    void freeRecordBlock(Operation& operation, BlockAddress address);
    /// Takes a block out of its chain and frees it.
    void dropBlock(Operation& operation, const BlockRef& block);

    /// Gives `visit` the address of every record in current record blocks, in file order, until it answers
    /// false. The records are those that were there at the start, so `visit` may change them. The result is false when
    /// a chain is broken, so that records may have been missed.
    bool forEachRecord(const std::function<bool(BlockAddress)>& visit);

private:
    void linkBlock(Operation& operation, const BlockRef& block, size_t chain);
    void unlinkBlock(Operation& operation, const BlockRef& block);
    BlockRef readNeighbour(Operation& operation, BlockAddress address);

    FileClass& m_class;
    BlockFile& m_file;
};

}  // namespace pardo
