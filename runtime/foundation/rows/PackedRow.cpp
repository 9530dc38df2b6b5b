/*
 * Finds cells by walking their tags from the header on, remembers where each located column
 * starts, and changes cells by splicing the block. Changes to the header or to single cells first
 * pass through prepareChange(), after which the bytes are owned and well formed and may be indexed
 * directly. A change that moves later cells must also cut back or forget the remembered offsets,
 * or later reads would land inside other cells. In a fixed layout the slots give the places
 * instead, and no walk is made.
 */
#include "runtime/foundation/rows/PackedRow.h"

#include <algorithm>
#include <cstring>

namespace pardo {
namespace {

constexpr uint8_t kEmptyRow[] = {0, kEndTag};
constexpr size_t kLongestRun = UINT8_MAX;

// The first byte of a row is the header's size, so attribute 1 lies at offset 1 and attribute 3 at
// offset 9.
size_t attributeOffset(int k) {
    return 1 + (k - 1) * sizeof(int32_t);
}

// Rounds up to whole runs: 0 columns need no bytes, 255 need one run, 256 need two.
size_t runsSize(size_t columns) {
    return (columns + kLongestRun - 1) / kLongestRun * kRunSize;
}

/// Writes runs that cover this many columns and answers the bytes behind them.
MutableBytes writeRuns(MutableBytes bytes, uint8_t tag, size_t columns) {
    for (; columns > 0; bytes = bytes.subspan(kRunSize)) {
        bytes[0] = tag;
        bytes[1] = static_cast<uint8_t>(std::min(columns, kLongestRun));
        columns -= bytes[1];
    }
    return bytes;
}

}  // namespace

// The remembered offsets stay behind, so the copy walks its cells afresh.
PackedRow::PackedRow(const PackedRow& other) : m_block(other.bytes()), m_slots(other.m_slots) {}

void PackedRow::assign(Bytes bytes) {
    m_block.assign(bytes);
    m_borrowed = {};
    forgetOffsets();
}

void PackedRow::append(Bytes bytes) {
    makeOwned();
    m_block.append(bytes);
    // The walk may have stopped at the old end, which the new bytes now continue.
    forgetOffsets();
}

void PackedRow::exchange(MemHandle& block) {
    // Without this the caller would receive the emptied block instead of the borrowed bytes.
    makeOwned();
    m_block.swap(block);
    forgetOffsets();
}

// The offsets stay valid because the bytes are the same; only the cursor, which reads the borrowed
// bytes, is dropped.
void PackedRow::makeOwned() {
    if (!isBorrowed()) return;
    m_block.assign(m_borrowed);
    m_borrowed = {};
    m_cursor = {};
}

void PackedRow::writeEmptyRow(uint8_t headerSize) {
    borrow(kEmptyRow);
    if (headerSize != 0) setHeaderSize(headerSize);
}

/// Makes the bytes our own, and a row that can be built on.
void PackedRow::prepareChange() {
    if (!isWellFormed()) borrow(kEmptyRow);
    makeOwned();
    if (!hasFixedLayout()) return;
    // A row shorter than its fixed layout is filled up with zeros, so that each slot exists. With
    // a header of 4 and a last offset of 20 the end tag belongs at 25; if it was at 9, that one
    // byte is replaced by 17 and the block grows from 10 to 26.
    const size_t oldEnd = m_block.size() - 1;
    const size_t end = headerSize() + size_t{1} + m_slots.back();
    if (end <= oldEnd) return;
    zeroBytes(m_block.splice(oldEnd, 1, end - oldEnd + 1));
    m_block.data()[end] = kEndTag;
}

void PackedRow::setHeaderSize(uint8_t size) {
    prepareChange();
    const uint8_t oldSize = headerSize();
    const size_t kept = std::min(oldSize, size);
    // Grows or shrinks the header at its tail and moves the cells as a whole. From 4 to 8 it
    // inserts four bytes at offset 5; from 8 to 4 it removes four there.
    zeroBytes(m_block.splice(1 + kept, oldSize - kept, size - kept));
    m_block.data()[0] = size;
    forgetOffsets();
}

int32_t PackedRow::attribute(int k) const {
    const bool present = k >= 1 && k <= kMaxAttribute && k * sizeof(int32_t) <= headerSize();
    return present ? loadBig<int32_t>(bytes(), attributeOffset(k)) : 0;
}

void PackedRow::setAttribute(int k, int32_t value) {
    if (k < 1 || k > kMaxAttribute) return;
    prepareChange();
    // The header only grows here: attribute 3 needs 12 bytes. The highest attribute needs 252,
    // which still fits the size byte.
    if (const size_t needed = k * sizeof(int32_t); headerSize() < needed) setHeaderSize(static_cast<uint8_t>(needed));
    storeBig<int32_t>(m_block.mutableBytes(), attributeOffset(k), value);
}

/// Walks on until this many columns are located, and answers the cell of the last if it had to walk to it.
PackedCell PackedRow::locateColumns(size_t count) const {
    if (m_offsets.size() >= count || m_walkedAll) return {};
    const Bytes area = cellArea();
    if (m_walkedTo == 0 && !area.empty()) m_walkedTo = area.front() + size_t{1};
    for (;;) {
        const CellStep step = readCellStep(area.subspan(m_walkedTo));
        if (step.size == 0) {
            m_walkedAll = true;
            return {};
        }
        // A run enters its own offset once for each column it covers, so more columns than asked
        // for may be located.
        for (size_t i = 0; i < step.columns; ++i) m_offsets.push_back(static_cast<uint32_t>(m_walkedTo));
        m_walkedTo += step.size;
        // Member by member: copying the whole cell out of the step stalls the processor.
        if (m_offsets.size() >= count) return {step.cell.data, step.cell.cellClass, step.cell.code};
    }
}

PackedCell PackedRow::cell(int column) const {
    if (column < 1) return {};
    if (hasFixedLayout()) return fixedCell(column);
    // A column not yet reached is read by the same walk that locates it, which spares a second
    // decoding.
    if (static_cast<size_t>(column) > m_offsets.size()) return locateColumns(column);
    return readCellStep(bytes().subspan(m_offsets[column - 1])).cell;
}

PackedCell PackedRow::fixedCell(size_t column) const {
    if (column >= m_slots.size()) return {};
    const size_t offset = headerSize() + size_t{1} + m_slots[column - 1];
    // The cell is read from its slot alone, so one that claims more bytes than the slot has reads
    // as absent. With offsets 0, 5 and 9, column 1 has five bytes, column 2 has four, and there is
    // no column 3.
    const size_t length = m_slots[column] - m_slots[column - 1];
    if (!fitsWithin(cellArea().size(), offset, length)) return {};
    return readCellStep(bytes().subspan(offset, length)).cell;
}

std::vector<int> PackedRow::columnsStoredApart() const {
    std::vector<int> columns;
    if (hasFixedLayout() || !isWellFormed()) return columns;
    Bytes rest = cellArea().subspan(headerSize() + size_t{1});
    for (size_t column = 1; column <= INT16_MAX;) {
        const CellStep step = readCellStep(rest);
        if (step.size == 0) break;
        // Where damage makes the cell that the column reads another than the one walked, the column has no
        // reference that could be followed or freed.
        const bool apart = step.cell.cellClass == CellClass::Apart;
        if (apart && cell(static_cast<int>(column)).cellClass == CellClass::Apart)
            columns.push_back(static_cast<int>(column));
        column += step.columns;
        // A run of zero columns does not advance `column`, but it still shortens `rest`, so the
        // loop ends.
        rest = rest.subspan(step.size);
    }
    return columns;
}

Bytes PackedRow::cellBytes() {
    prepareChange();
    const size_t start = headerSize() + size_t{1};
    if (hasFixedLayout()) return bytes().subspan(start, m_slots.back() + size_t{1});
    // The bytes are used as they stand only if a finished walk ended exactly at a final end tag.
    // Otherwise the walk goes on to the first step of size 0, and what lies behind it is cut off.
    if (!m_walkedAll || m_walkedTo + 1 != m_block.size() || bytes().back() != kEndTag) {
        size_t end = std::max(m_walkedTo, start);
        while (const size_t size = readCellStep(cellArea().subspan(end)).size) end += size;
        endAt(end);
    }
    return bytes().subspan(start);
}

void PackedRow::endAt(size_t offset) {
    m_block.setSize(offset + 1);
    m_block.data()[offset] = kEndTag;
}

/// Notes the place of a cell that was just resized; what lies behind it is found again when needed.
void PackedRow::resumeWalk(size_t column, size_t offset, size_t size) {
    m_offsets.resize(column);
    m_offsets.back() = static_cast<uint32_t>(offset);
    m_walkedTo = offset + size;
    m_walkedAll = false;
}

// The old size is read from the cell itself; the splice carries the cells behind it and the end
// tag along.
MutableBytes PackedRow::replaceCell(size_t column, size_t size) {
    const size_t offset = m_offsets[column - 1];
    const MutableBytes cell = m_block.splice(offset, readCellStep(bytes().subspan(offset)).size, size);
    resumeWalk(column, offset, size);
    return cell;
}

// Replaces a run by a shorter run, the new cell and another run. For a run over columns 3 to 12
// and column 6, `before` is 3 and `after` is 6. The offsets of the columns before stay right,
// since their run starts where the old one did.
MutableBytes PackedRow::splitRun(size_t column, size_t size) {
    const size_t offset = m_offsets[column - 1];
    // The tag is read first because the splice overwrites its place.
    const uint8_t tag = bytes()[offset];
    const size_t before = column - 1 - (std::ranges::lower_bound(m_offsets, offset) - m_offsets.begin());
    const size_t after = bytes()[offset + 1] - before - 1;

    const MutableBytes place = m_block.splice(offset, kRunSize, runsSize(before) + size + runsSize(after));
    const MutableBytes cell = writeRuns(place, tag, before).first(size);
    writeRuns(place.last(runsSize(after)), tag, after);
    resumeWalk(column, offset + runsSize(before), size);
    return cell;
}

// Needs a walk that has reached the end. With three columns present, a cell for column 6 first
// gets an absent run over columns 4 and 5.
MutableBytes PackedRow::appendCell(size_t column, size_t size) {
    if (const size_t skipped = column - 1 - m_offsets.size(); skipped != 0) {
        endAt(m_walkedTo + runsSize(skipped));
        writeRuns(m_block.mutableBytes().subspan(m_walkedTo), cellTag(CellClass::Absent, StorageCode::None), skipped);
        // The walk had ended at the old end tag, so it is reopened to take in the new runs.
        m_walkedAll = false;
        locateColumns(column);
    }
    const size_t offset = m_walkedTo;
    endAt(offset + size);
    m_offsets.push_back(static_cast<uint32_t>(offset));
    m_walkedTo += size;
    return {m_block.data() + offset, size};
}

/// The slot after prepareChange(), which leaves the bytes our own and the header's size in the first of them.
std::optional<MutableBytes> PackedRow::fixedSlot(size_t column, size_t size) {
    if (column >= m_slots.size()) return std::nullopt;
    const size_t start = m_slots[column - 1];
    const size_t room = m_slots[column] - start;
    // Tested before the slot is zeroed, so that a refusal changes nothing. The size includes the
    // tag.
    if (size > room) return std::nullopt;
    uint8_t* const slot = m_block.data() + m_block.data()[0] + 1 + start;
    std::memset(slot, 0, room);
    return MutableBytes(slot, size);
}

std::optional<MutableBytes> PackedRow::resizeCell(int column, uint8_t tag, size_t size) {
    prepareChange();
    std::optional<MutableBytes> cell;
    if (hasFixedLayout()) {
        cell = fixedSlot(column, 1 + size);
        if (!cell) return std::nullopt;
    } else if (locateColumns(column); static_cast<size_t>(column) > m_offsets.size()) {
        cell = appendCell(column, 1 + size);
    } else {
        const bool inRun = codeOfTag(bytes()[m_offsets[column - 1]]) == StorageCode::None;
        cell = inRun ? splitRun(column, 1 + size) : replaceCell(column, 1 + size);
    }
    cell->front() = tag;
    return cell->subspan(1);
}

std::optional<MutableBytes> PackedRow::writeVariableCell(int column, StorageCode code, size_t length) {
    // For 300 bytes the prefix takes 3, so the cell with its tag takes 304.
    const LengthPrefix prefix = LengthPrefix::of(length);
    const auto cell = resizeCell(column, cellTag(CellClass::Variable, code), prefix.size + length);
    if (!cell) return std::nullopt;
    prefix.write(*cell);
    return cell->subspan(prefix.size);
}

void PackedRow::trim(int columnCount) {
    if (hasFixedLayout()) return;
    prepareChange();
    const size_t count = columnCount;
    locateColumns(count + 1);
    if (m_offsets.size() <= count) return endAt(m_walkedTo);

    const size_t offset = m_offsets[count];
    // A run that crosses the limit is shortened instead of dropped. For a run over columns 4 to 10
    // and a limit of 6 it keeps 3 columns, and the end tag goes behind its two bytes.
    const size_t keptOfRun = count - (std::ranges::lower_bound(m_offsets, offset) - m_offsets.begin());
    if (keptOfRun != 0) m_block.data()[offset + 1] = static_cast<uint8_t>(keptOfRun);
    endAt(offset + runsSize(keptOfRun));
    forgetOffsets();
}

void PackedRow::setFixedLayout(std::vector<uint32_t> offsets) {
    // The bytes are not rearranged; they are only looked up by these offsets from now on.
    m_slots = std::move(offsets);
    forgetOffsets();
}

}  // namespace pardo
