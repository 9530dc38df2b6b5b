#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datafiles/blocks/BlockCache.h"
#include "runtime/datafiles/blocks/ReadAhead.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {

/// The segment files of one data file, seen through the block cache. Changed blocks stay in memory until they are
/// written or discarded all together.
class Segments {
public:
    Segments(BlockCache& cache, FileObject first);
    Segments(const Segments&) = delete;
    Segments& operator=(const Segments&) = delete;
    ~Segments();

    /// Segment 1 to 15; closed when the file has no such segment.
    FileObject& file(uint16_t segment) { return m_files.at(segment - 1U); }
    const FileObject& file(uint16_t segment) const { return m_files.at(segment - 1U); }

    /// The file names, without a folder, that a further segment may have, in the order in which they are tried.
    std::vector<std::string> namesOf(uint16_t segment) const;

    /// Has exactly the segments 1 to `count` open afterwards, or answers false.
    [[nodiscard]] bool openSegments(uint16_t count, OpenMode mode);

    /// The slot of the address is ignored. `error` is set only when the result is empty.
    BlockRef read(BlockAddress address, DataFileError& error, Reach reach = Reach::Block) {
        if (CacheSlot* slot = m_cache.find(m_owner, address.wholeBlock())) return BlockRef(*slot);
        return fetch(address.wholeBlock(), error, reach);
    }

    /// The block, all zero and marked changed, whatever the file holds.
    BlockRef takeZeroed(BlockAddress address);

    void markDirty(const BlockRef& block) {
        if (block.slot().dirty) return;
        m_cache.setDirty(block.slot(), true);
        m_dirty.push_back({block.address(), &block.slot()});
    }
    bool hasDirtyBlocks() const { return !m_dirty.empty(); }

    /// Writes the changed blocks, adjacent ones in one call. After a failure they are all still marked changed.
    DataFileError writeDirtyBlocks();
    void discardDirtyBlocks();

    /// Writes zero blocks past the cache, so that a full disk shows now and not in the middle of a commit.
    DataFileError writeZeros(BlockAddress first, uint32_t count);

    /// Forgets every cached block. None is marked changed.
    void invalidate();

    DataFileError flushToDisk();

private:
    struct DirtyBlock {
        BlockAddress address;
        CacheSlot* slot;
    };

    BlockRef fetch(BlockAddress address, DataFileError& error, Reach reach);
    void cacheMissing(ReadAhead::Run run);
    bool bridgeGap(BlockAddress from, BlockAddress to);
    bool openMissing(uint16_t count, size_t attempt, OpenMode mode);
    void closeFrom(uint16_t segment);

    BlockCache& m_cache;
    uint64_t m_owner;
    std::array<FileObject, kMaxSegments> m_files;
    std::vector<DirtyBlock> m_dirty;
    std::vector<uint8_t> m_run;
    ReadAhead m_readAhead;
};

}  // namespace pardo
