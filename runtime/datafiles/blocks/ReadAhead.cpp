#include "runtime/datafiles/blocks/ReadAhead.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pardo {
namespace {

constexpr uint32_t kWindowBlocks = 512;

/// Reads this close together belong to one scan.
constexpr uint32_t kNearBlocks = 48;

/// An index page lies a little after the records that it names, so a scan keeps stepping back by as much as a near
/// read may. A window that kept less behind would be read again and again from either side.
constexpr uint32_t kTrailingBlocks = kNearBlocks;
constexpr uint32_t kClusterMargin = 4;
constexpr uint32_t kStreakOfScan = 16;

}  // namespace

DataFileError ReadAhead::read(FileObject& file, BlockAddress address, Reach reach, Block& block, Run& cluster) {
    const BlockAddress previous = std::exchange(m_lastRead, address);
    const uint32_t distance = std::max(previous.block, address.block) - std::min(previous.block, address.block);
    m_streak = address.segment == previous.segment && distance <= kNearBlocks ? m_streak + 1 : 0;
    if (m_streak == 0) m_streakStart = address;

    if (!holds(address) && isScanning()) {
        const bool forward = std::exchange(m_streakStart, address) < address;
        fillWindow(file, address, forward ? kTrailingBlocks : kWindowBlocks - kTrailingBlocks, kWindowBlocks);
    } else if (!holds(address) && reach == Reach::Neighbours) {
        fillWindow(file, address, kClusterMargin, 2 * kClusterMargin + 1);
        cluster = m_window;
    }
    if (!holds(address)) return file.read(block, static_cast<int64_t>(address.bytePosition()));
    std::memcpy(block.data(), &m_window.bytes[(address.block - m_window.first.block) * kBlockSize], kBlockSize);
    return DataFileError::None;
}

bool ReadAhead::isScanning() const {
    return m_streak >= kStreakOfScan;
}

bool ReadAhead::holds(BlockAddress address) const {
    return address.segment == m_window.first.segment &&
           address.block - m_window.first.block < m_window.bytes.size() / kBlockSize;
}

void ReadAhead::fillWindow(FileObject& file, BlockAddress anchor, uint32_t before, uint32_t blocks) {
    m_buffer.resize(kWindowBlocks * kBlockSize);
    const BlockAddress first{anchor.segment, 0, anchor.block - std::min(anchor.block, before)};
    size_t count = 0;
    file.readSome(MutableBytes(m_buffer).first(blocks * kBlockSize), static_cast<int64_t>(first.bytePosition()), count);
    m_window = {first, Bytes(m_buffer).first(count - count % kBlockSize)};
}

}  // namespace pardo
