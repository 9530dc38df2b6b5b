/*
 * Reads, rewrites, removes and enumerates records stored as chains of slot-less pieces. Each
 * operation on a record first collects its pieces with oldPieceChain, which also finds the point
 * where the record goes on in current record blocks; from there the class's piece chains take
 * over. A rewrite fills the old pieces first and sends only the remainder to the continuation.
 * Pieces are held by block and number, not by position, because resizing or erasing one moves
 * those behind it while the numbers stay.
 */
#include "runtime/datafiles/oldformat/SlotlessRecords.h"

#include <algorithm>
#include <array>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/foundation/rows/RowValue.h"

namespace pardo {
namespace {

constexpr std::array<uint8_t, 2> kCurrentRowMark{0xFF, 0xFF};

/// Empty when the block cannot be read or is no valid block of slot-less pieces.
BlockRef readSlotlessBlock(DataFile& file, BlockAddress address) {
    BlockRef block = file.tryReadBlock(address);
    return block && SlotlessBlock(*block).isValid() ? std::move(block) : BlockRef();
}

/// Stores a block that has lost pieces, or gives it back when none is left.
void setSlotlessBlockUse(Operation& operation, DataFile& file, const BlockRef& block) {
    file.markDirty(block);
    // A block that still has pieces stays in use. The test works because erasePiece drops the
    // stubs at the end, so a block with nothing but stubs counts 0.
    if (SlotlessBlock(*block).pieceCount() > 0) return;
    if (file.header().slotlessBlocks > 0) --file.changeHeader().slotlessBlocks;
    file.freeBlock(operation, block.address());
}

void removePiecesIn(Operation& operation, DataFile& file, BlockAddress address, std::span<const uint32_t> slots) {
    const BlockRef block = readSlotlessBlock(file, address);
    if (!block) return;
    SlotlessBlock pieces(*block);
    bool changed = false;
    // The piece is looked up anew in each round, as erasing can shorten the block. A stub keeps
    // its number, so going on to the next number skips nothing, and the walk ends at the first
    // number without a piece.
    for (size_t number = 0; pieces.piece(number).size() > 0; ++number) {
        const uint32_t owner = pieces.piece(number).classNumber();
        if (owner == 0 || std::ranges::count(slots, owner) == 0) continue;
        pieces.erasePiece(number);
        changed = true;
    }
    if (changed) setSlotlessBlockUse(operation, file, block);
}

Chain restAt(BlockAddress address) {
    return {address, PieceTag::Record, false};
}

}  // namespace

// On false the chain may hold the pieces found so far, and callers must not use it. The guard ends
// the walk when links lead back to an address already visited.
bool SlotlessRecords::oldPieceChain(BlockAddress record, OldChain& chain) const {
    CycleGuard guard;
    for (BlockAddress address = record; guard.visit(address);) {
        const bool first = chain.pieces.empty();
        HeldPiece held{file().tryReadBlock(address), address.slot};
        // Only a later address may lie in a current record block; a record that starts there is
        // not in this layout.
        if (!first && held.block && blockType(*held.block) == BlockType::Records) {
            chain.continuation = address;
            return true;
        }
        const SlotlessPiece piece = held.block && held.view().isValid() ? held.piece() : SlotlessPiece();
        // A link can point at a stub or at another class's piece, so the class number is checked
        // for each piece. Only the start of the chain must carry the first mark.
        if (!piece.isWellFormed() || piece.classNumber() != fileClass().number() || (first && !piece.isFirst())) break;
        chain.pieces.push_back(std::move(held));
        if (piece.isLast()) return true;
        address = piece.next(file().layout());
    }
    return false;
}

DataFileError SlotlessRecords::read(Operation& operation, RowValue& row, BlockAddress record) {
    OldChain chain;
    if (!oldPieceChain(record, chain)) return DataFileError::RecordNotFound;
    std::vector<uint8_t> data;
    for (const HeldPiece& held : chain.pieces) std::ranges::copy(held.piece().data(), std::back_inserter(data));
    if (!chain.continuation.isNull()) {
        const DataFileError result = fileClass().chains().readChain(operation, restAt(chain.continuation), data);
        if (result != DataFileError::None) return result;
    }

    // Tested before the old image checks, because a rewritten record need not have the old length
    // or kind byte.
    if (asText(data).starts_with(asText(kCurrentRowMark))) {
        row.setPackedBytes(Bytes(data).subspan(kCurrentRowMark.size()));
        return DataFileError::None;
    }
    // The test for empty data comes first, since front() needs a byte even if the table gives a
    // record length of 0.
    if (data.empty() || data.size() < table().recordLength || data.front() != table().kind) {
        return DataFileError::RecordNotFound;
    }
    convertOldRecord(data, row);
    return DataFileError::None;
}

/// Puts as much of the data into a piece as it can take, and answers how much that was. Only a last piece grows.
size_t SlotlessRecords::refill(const HeldPiece& held, Bytes data) const {
    const SlotlessPiece old = held.piece();
    // Link, first mark and share are read before the resize, which leaves the piece's data
    // undefined.
    const BlockAddress next = old.next(file().layout());
    const bool first = old.isFirst();
    const size_t oldShare = old.data().size();
    // A last piece of 12 bytes in a block with 6 free has room for 18. With 14 bytes of data it
    // becomes a last piece of 16; with 20 it takes all 18 and needs a link.
    const size_t room = old.size() + (old.isLast() ? held.view().freeBytes() : 0);
    const bool last = room >= SlotlessPiece::kLastHeaderSize + data.size();
    if (!last && room <= SlotlessPiece::kLinkedHeaderSize) return 0;

    const SlotlessPiece piece =
        held.view().resizePiece(held.number, last ? SlotlessPiece::kLastHeaderSize + data.size() : room);
    // The head is set before the link and the data, because its last bit decides where data()
    // begins.
    piece.setHead(fileClass().number(), first, last);
    if (!last) piece.setNext(file().layout(), next);
    file().markDirty(held.block);
    countBytes(oldShare, piece.data().size());
    return copyBytes(data, piece.data());
}

DataFileError SlotlessRecords::update(Operation& operation, BlockAddress record, Bytes packedRow) {
    OldChain chain;
    if (!oldPieceChain(record, chain)) return DataFileError::RecordNotFound;
    std::vector<uint8_t> marked(kCurrentRowMark.begin(), kCurrentRowMark.end());
    std::ranges::copy(packedRow, std::back_inserter(marked));
    // Piece lengths count units of two bytes, so an odd total gets a zero byte: a row of 5 bytes
    // and the mark make 7 and are stored as 8.
    marked.resize(marked.size() + marked.size() % SlotlessBlock::kUnit);

    Bytes data = marked;
    size_t used = 0;
    while (used < chain.pieces.size() && !data.empty()) {
        const size_t share = refill(chain.pieces[used], data);
        if (share == 0) break;
        data = data.subspan(share);
        ++used;
    }
    // Nothing has been changed yet if not even the first piece could take data.
    if (used == 0) return DataFileError::RecordNotFound;
    erase(operation, std::span(chain.pieces).subspan(used));

    PieceChains& chains = fileClass().chains();
    Chain rest = restAt(chain.continuation);
    // The last refilled piece now ends the chain, so an earlier continuation is no longer
    // reachable and is deleted.
    if (data.empty()) return rest.address.isNull() ? DataFileError::None : chains.deleteChain(operation, rest);
    const DataFileError result =
        rest.address.isNull() ? chains.writeChain(operation, rest, data) : chains.updateChain(operation, rest, data);
    // Data was left over, so this piece was written with room for a link. It is set only now
    // because a new continuation has no address before it is written.
    chain.pieces[used - 1].piece().setNext(file().layout(), rest.address);
    return result;
}

DataFileError SlotlessRecords::remove(Operation& operation, BlockAddress record) {
    OldChain chain;
    if (!oldPieceChain(record, chain)) return DataFileError::RecordNotFound;
    erase(operation, chain.pieces);
    if (chain.continuation.isNull()) return DataFileError::None;
    return fileClass().chains().deleteChain(operation, restAt(chain.continuation));
}

void SlotlessRecords::erase(Operation& operation, std::span<const HeldPiece> pieces) const {
    for (const HeldPiece& held : pieces) {
        // A piece without data looks like a stub and may have gone with the one behind it.
        if (!held.piece().isWellFormed()) continue;
        // Counted before the erase, after which the size of the data is lost.
        countBytes(held.piece().data().size(), 0);
        held.view().erasePiece(held.number);
        setSlotlessBlockUse(operation, file(), held.block);
    }
}

DataFileError SlotlessRecords::nextOlderRecord(Operation& /*operation*/, BlockAddress& cursor) {
    if (fileClass().descriptor().recordCount == 0) return DataFileError::EndOfRecords;
    const FileHeader& header = file().header();
    // A null cursor starts at block 1 of segment 1; otherwise the search resumes behind the piece
    // last returned, so slot 3 leads to slot 4.
    cursor = cursor.isNull() ? BlockAddress{1, 0, 1} : cursor.withSlot(cursor.slot + 1);
    for (WorkProgress progress; header.hasSegment(cursor.segment); progress.advance()) {
        const BlockRef block = readSlotlessBlock(file(), cursor);
        for (; block && cursor.slot < SlotlessBlock(*block).pieceCount(); ++cursor.slot) {
            const SlotlessPiece piece = SlotlessBlock(*block).piece(cursor.slot);
            // Asking for the first mark reports a record once, however many pieces it has. Stubs
            // carry that mark too, but under class 0.
            if (piece.size() > 0 && piece.isFirst() && piece.classNumber() == fileClass().number()) {
                return DataFileError::None;
            }
        }
        cursor.slot = 0;
        if (++cursor.block >= header.segment(cursor.segment).highWaterMark) {
            cursor = {static_cast<uint16_t>(cursor.segment + 1), 0, 0};
        }
    }
    return DataFileError::EndOfRecords;
}

DataFileError removeSlotlessPieces(Operation& caller, DataFile& file, std::span<const uint32_t> slots) {
    return runInOperation(caller, [&](Operation& operation) {
        if (!file.readHeader(operation)) return DataFileError::Pending;
        WorkProgress progress;
        // From the end, so that the blocks which are given back lower the high-water marks.
        for (uint16_t segment = file.header().segmentCount(); segment > 0; --segment) {
            // The mark is read once per segment, so blocks given back on the way do not disturb
            // the count. A mark of 5 visits blocks 4 to 0.
            for (uint32_t block = file.header().segment(segment).highWaterMark; block-- > 0; progress.advance()) {
                removePiecesIn(operation, file, {segment, 0, block}, slots);
            }
        }
        return DataFileError::None;
    });
}

}  // namespace pardo
