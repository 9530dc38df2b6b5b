#pragma once

#include <cstdint>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {

/// Reads single blocks of a data file, and notices when they follow one another closely, as they do in a scan in
/// either direction. It then reads a long run in one call and serves the following blocks from that.
class ReadAhead {
public:
    DataFileError read(FileObject& file, BlockAddress address, Block& block);

    /// Call when the file has changed.
    void forget() { m_windowBlocks = 0; }

private:
    bool holds(BlockAddress address) const;
    void fillWindow(FileObject& file, BlockAddress address);

    std::vector<uint8_t> m_window;
    BlockAddress m_windowStart;
    uint32_t m_windowBlocks = 0;
    BlockAddress m_streakStart;
    BlockAddress m_lastRead;
    uint32_t m_streak = 0;
};

}  // namespace pardo
