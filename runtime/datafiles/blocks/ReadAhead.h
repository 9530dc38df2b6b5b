#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {

/// Reads blocks of a data file in fewer calls than there are blocks, where it can tell what comes next. A call to the
/// system costs as much as copying dozens of blocks.
///
/// Two reads close together are a record and the things that were written with it, which an update touches next: the
/// whole cluster is read. A long streak of them is a scan, in either direction: it is served from a window.
class ReadAhead {
public:
    /// Consecutive blocks. The bytes last until the next read.
    struct Run {
        BlockAddress first;
        Bytes bytes;
    };

    /// `cluster` is set to the blocks around the address when they are worth caching too.
    DataFileError read(FileObject& file, BlockAddress address, Block& block, Run& cluster);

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
