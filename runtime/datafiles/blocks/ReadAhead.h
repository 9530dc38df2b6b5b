#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {

/// Whether a change to a block is likely to touch the blocks around it as well.
enum class Reach { Block, Neighbours };

/// Reads blocks of a data file in fewer calls than there are blocks, where it can tell what comes next. A call to the
/// system costs as much as copying dozens of blocks.
///
/// The caller may say that a block's neighbours come next. A long streak of reads close together is a scan, in either
/// direction: it is served from a window.
class ReadAhead {
public:
    /// Consecutive blocks. The bytes last until the next read.
    struct Run {
        BlockAddress first;
        Bytes bytes;
    };

    /// `cluster` is set to the blocks around the address when they were read for the sake of `reach`.
    DataFileError read(FileObject& file, BlockAddress address, Reach reach, Block& block, Run& cluster);

    bool isScanning() const;

    /// Call when the file has changed.
    void forget() { m_window.bytes = {}; }

private:
    bool holds(BlockAddress address) const;
    void fillWindow(FileObject& file, BlockAddress anchor, uint32_t before, uint32_t blocks);

    std::vector<uint8_t> m_buffer;
    Run m_window;
    BlockAddress m_streakStart;
    BlockAddress m_lastRead;
    uint32_t m_streak = 0;
};

}  // namespace pardo
