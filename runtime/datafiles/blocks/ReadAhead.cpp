#include "runtime/datafiles/blocks/ReadAhead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pardo {
namespace {

constexpr uint32_t kWindowBlocks = 256;

/// An index page lies a little after the records that it names, so a scan keeps stepping back.
constexpr uint32_t kTrailingBlocks = 24;
constexpr int64_t kNearBlocks = 64;
constexpr uint32_t kStreakOfScan = 16;

}  // namespace

DataFileError ReadAhead::read(FileObject& file, BlockAddress address, Block& block) {
    const bool isNear =
        address.segment == m_lastRead.segment && std::abs(int64_t{address.block} - m_lastRead.block) <= kNearBlocks;
    m_streak = isNear ? m_streak + 1 : 0;
    if (!isNear) m_streakStart = address;
    m_lastRead = address;

    if (!holds(address) && m_streak >= kStreakOfScan) fillWindow(file, address);
    if (!holds(address)) return file.read(block, static_cast<int64_t>(address.bytePosition()));
    std::memcpy(block.data(), &m_window[(address.block - m_windowStart.block) * kBlockSize], kBlockSize);
    return DataFileError::None;
}

bool ReadAhead::holds(BlockAddress address) const {
    return address.segment == m_windowStart.segment && address.block - m_windowStart.block < m_windowBlocks;
}

void ReadAhead::fillWindow(FileObject& file, BlockAddress address) {
    const uint32_t before = address.block >= m_streakStart.block ? kTrailingBlocks : kWindowBlocks - kTrailingBlocks;
    m_windowStart = {address.segment, 0, address.block - std::min(address.block, before)};
    m_window.resize(kWindowBlocks * kBlockSize);
    size_t count = 0;
    const DataFileError result = file.readSome(m_window, static_cast<int64_t>(m_windowStart.bytePosition()), count);
    m_windowBlocks = result == DataFileError::None ? static_cast<uint32_t>(count / kBlockSize) : 0;
    m_streakStart = address;
    m_streak = 0;
}

}  // namespace pardo
