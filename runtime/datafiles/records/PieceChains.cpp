#include "runtime/datafiles/records/PieceChains.h"

#include <algorithm>

#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/records/FileClass.h"

namespace pardo {
namespace {

size_t lastPieceSize(size_t dataLength) {
    return Piece::kLastHeaderSize + std::max(dataLength, Piece::kMinData);
}

Chain restOf(Chain chain, BlockAddress next) {
    return {next, chain.tag, false};
}

Chain chainAt(const LargeValuePosition& position) {
    return {position.piece, PieceTag::LargeValue, position.piece == position.value};
}

DataFileError pendingIfFailed(const Operation& operation, DataFileError result) {
    return operation.failed() ? DataFileError::Pending : result;
}

}  // namespace

template <class Visit>
DataFileError PieceChains::walk(Operation& operation, Chain chain, Visit visit) {
    CycleGuard guard;
    for (Chain rest = chain; !operation.failed();) {
        HeldPiece held{m_blocks.readRecordBlock(rest.address), rest.address.slot, {}};
        if (held.block) held.piece = m_blocks.view(held.block).piece(held.slot);
        if (!held.piece.isWellFormed() || held.piece.tag() != rest.tag || held.piece.isFirst() != rest.startsHere ||
            !guard.visit(rest.address)) {
            // An address that has gone out of date is no damage, but a chain that breaks off is, like a lost block.
            if (!rest.startsHere || (!rest.address.isNull() && !m_file.tryReadBlock(rest.address))) {
                m_class.markDamaged(operation, ClassDamage::Records);
            }
            return DataFileError::RecordNotFound;
        }
        const bool last = held.piece.isLast();
        if (!last) rest = restOf(chain, held.piece.next(m_file.layout()));
        if (!visit(held) || last) break;
    }
    return pendingIfFailed(operation, DataFileError::None);
}

DataFileError PieceChains::readChain(Operation& operation, Chain chain, std::vector<uint8_t>& data) {
    return walk(operation, chain, [&](const HeldPiece& held) {
        const Bytes part = held.piece.data();
        data.insert(data.end(), part.begin(), part.end());
        return true;
    });
}

DataFileError PieceChains::writeChain(Operation& operation, Chain& chain, Bytes data) {
    HeldPiece previous;
    for (bool last = false; !last && !operation.failed();) {
        last = data.size() <= Piece::kMaxLastData;
        const size_t share = last ? data.size() : Piece::kLinkedData;
        const size_t size = last ? lastPieceSize(share) : Piece::kLinkedHeaderSize + share;
        HeldPiece held{m_blocks.blockWithRoom(operation, size, chain.tag), 0, {}};
        if (!held.block) break;
        held.slot = m_blocks.view(held.block).firstFreeSlot();
        reshape(operation, held, size);
        fill(held, previous.block ? restOf(chain, {}) : chain, last, data.first(share));

        const BlockAddress address = held.block.address().withSlot(held.slot);
        if (previous.block) {
            m_blocks.view(previous.block).piece(previous.slot).setNext(m_file.layout(), address);
        } else {
            chain.address = address;
        }
        previous = std::move(held);
        data = data.subspan(share);
    }
    return pendingIfFailed(operation, DataFileError::None);
}

DataFileError PieceChains::updateChain(Operation& operation, Chain chain, Bytes data) {
    Chain surplus = restOf(chain, {});
    HeldPiece tail;
    const DataFileError result = walk(operation, chain, [&](HeldPiece& held) {
        const Chain role{{}, chain.tag, held.piece.isFirst()};
        const BlockAddress next = held.piece.next(m_file.layout());
        const bool wasLast = held.piece.isLast();
        const size_t room = held.piece.size() + (wasLast ? m_blocks.view(held.block).freeBytes() : 0);
        const bool last = room >= lastPieceSize(data.size());
        if (room < Piece::kLinkedHeaderSize) return operation.fail(DataFileError::RecordGone);

        reshape(operation, held, last ? lastPieceSize(data.size()) : room);
        if (operation.failed()) return false;
        const size_t share = last ? data.size() : room - Piece::kLinkedHeaderSize;
        fill(held, role, last, data.first(share));
        data = data.subspan(share);
        if (last) {
            surplus.address = next;
        } else if (wasLast) {
            tail = std::move(held);
        } else {
            held.piece.setNext(m_file.layout(), next);
        }
        return !last;
    });
    if (result != DataFileError::None) return result;
    if (!tail.block) return surplus.address.isNull() ? result : deleteChain(operation, surplus);

    Chain extension = restOf(chain, {});
    const DataFileError written = writeChain(operation, extension, data);
    m_blocks.view(tail.block).piece(tail.slot).setNext(m_file.layout(), extension.address);
    return written;
}

DataFileError PieceChains::deleteChain(Operation& operation, Chain chain) {
    return walk(operation, chain, [&](HeldPiece& held) {
        reshape(operation, held, 0);
        return true;
    });
}

void PieceChains::reshape(Operation& operation, HeldPiece& held, size_t size) {
    if (held.piece.size() > 0) {
        if (!m_blocks.view(held.block).hasSoundSlotTable()) {
            m_class.markDamaged(operation, ClassDamage::Records);
            return operation.setError(DataFileError::RecordGone);
        }
        uint32_t& dataBytes = m_class.changeDescriptor().dataBytes;
        dataBytes -= std::min<uint32_t>(dataBytes, held.piece.data().size());
    }
    m_blocks.resizeSlot(operation, held.block, held.slot, size);
    held.piece = size > 0 ? m_blocks.view(held.block).piece(held.slot) : Piece();
}

void PieceChains::fill(const HeldPiece& held, Chain chain, bool last, Bytes data) {
    held.piece.setHead(chain.tag, chain.startsHere, last);
    const MutableBytes place = held.piece.data();
    std::fill(std::copy(data.begin(), data.end(), place.begin()), place.end(), 0);
    m_class.changeDescriptor().dataBytes += place.size();
}

DataFileError PieceChains::largeValueLength(Operation& operation, BlockAddress value, size_t& length) {
    length = 0;
    return walk(operation, {value, PieceTag::LargeValue}, [&](const HeldPiece& held) {
        length += held.piece.data().size();
        return true;
    });
}

DataFileError PieceChains::seekLargeValue(Operation& operation, BlockAddress value, size_t offset,
                                          LargeValuePosition& position) {
    if (position.value != value || position.offset > offset) position = {value, value, 0};
    size_t start = position.offset;
    return walk(operation, chainAt(position), [&](const HeldPiece& held) {
        position = {value, held.block.address().withSlot(held.slot), start};
        start += held.piece.data().size();
        return start <= offset;
    });
}

DataFileError PieceChains::readLargeValue(Operation& operation, BlockAddress value, size_t offset, size_t length,
                                          std::vector<uint8_t>& data, LargeValuePosition& position) {
    const DataFileError found = seekLargeValue(operation, value, offset, position);
    if (found != DataFileError::None) return found;
    size_t skip = offset - position.offset;
    return walk(operation, chainAt(position), [&](const HeldPiece& held) {
        Bytes part = held.piece.data();
        part = part.subspan(std::min(std::exchange(skip, 0), part.size()));
        part = part.first(std::min(length, part.size()));
        data.insert(data.end(), part.begin(), part.end());
        length -= part.size();
        return length > 0;
    });
}

DataFileError PieceChains::writeLargeValue(Operation& operation, BlockAddress& value, size_t offset, Bytes data,
                                           bool truncate, LargeValuePosition& position) {
    std::vector<uint8_t> content;
    const auto overlayAt = [&](size_t start) {
        content.resize(start);
        content.insert(content.end(), data.begin(), data.end());
    };
    if (value.isNull()) {
        overlayAt(offset);
        Chain chain{{}, PieceTag::LargeValue};
        const DataFileError written = writeChain(operation, chain, content);
        value = chain.address;
        return written;
    }
    // The rewriting starts early enough that a new last piece is not so short as to be padded.
    const size_t end = offset + data.size();
    DataFileError result =
        seekLargeValue(operation, value, std::min(offset, end - std::min(end, Piece::kMinData)), position);
    const size_t start = position.offset;
    if (result == DataFileError::None)
        result = readLargeValue(operation, value, start, end - start + 1, content, position);
    if (result != DataFileError::None) return result;

    const bool keepsItsEnd = !truncate && content.size() > end - start;
    overlayAt(offset - start);
    return keepsItsEnd ? overwrite(operation, chainAt(position), content)
                       : updateChain(operation, chainAt(position), content);
}

DataFileError PieceChains::overwrite(Operation& operation, Chain chain, Bytes data) {
    return walk(operation, chain, [&](const HeldPiece& held) {
        const size_t share = std::min(data.size(), held.piece.data().size());
        std::copy_n(data.begin(), share, held.piece.data().begin());
        m_file.markDirty(held.block);
        data = data.subspan(share);
        return !data.empty();
    });
}

}  // namespace pardo
