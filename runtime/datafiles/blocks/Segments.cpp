/*
 * Serves blocks from a shared cache, reads the segment files on a miss, and holds changed blocks
 * back until they are written or dropped together. Misses go to fetch(), which reads through the
 * read-ahead window into a new slot. Changed blocks collect in m_dirty, which writeDirtyBlocks()
 * sorts and joins into longer writes. Code here that changes a file also forgets the read-ahead
 * window, which would otherwise serve old bytes. Segment 1 comes from the caller, and
 * openSegments() finds the others from its name.
 */
#include "runtime/datafiles/blocks/Segments.h"

#include <algorithm>
#include <string_view>

#include "platform/Ascii.h"
#include "platform/BatchWriter.h"
#include "runtime/datafiles/io/FileNames.h"

namespace pardo {
namespace {

constexpr std::string_view kExtensions[] = {".DF1", ".OD1", ".DD1"};

/// What stands in place of the extension's "1", by segment number from 1.
constexpr std::string_view kSegmentCharacters = "1234567890BCDEF";

// Counted as the difference of the two block numbers, so at most 11 blocks lie between.
constexpr uint32_t kWidestGap = 12;
// Also keeps a batch within the writer's limit on extents: an extent holds at least one block, and
// writeDirtyBlocks() adds nothing more once the run has this length.
constexpr size_t kLongestRun = platform::BatchWriter::kMaxExtents * kBlockSize;
/// Small commits are not worth setting up the writer for.
constexpr size_t kFewestBatchedExtents = 32;

using Extent = platform::BatchWriter::Extent;

int64_t offsetOf(BlockAddress address) {
    return static_cast<int64_t>(address.bytePosition());
}

platform::BatchWriter& batchWriter() {
    static platform::BatchWriter writer;
    return writer;
}

/// `bytes` holds the contents of the extents one after another.
DataFileError writeExtents(FileObject& file, Bytes bytes, const std::vector<Extent>& extents) {
    // When the batch is refused, the loop below writes all extents from the first one on.
    if (extents.size() >= kFewestBatchedExtents && file.isOpen() &&
        batchWriter().tryWrite(file.platformFile(), bytes, extents)) {
        return DataFileError::None;
    }
    // `bytes` loses its front with each extent, so its start is always the contents of the current
    // one.
    for (const Extent& extent : extents) {
        const DataFileError result = file.write(bytes.first(extent.length), static_cast<int64_t>(extent.offset));
        if (result != DataFileError::None) return result;
        bytes = bytes.subspan(extent.length);
    }
    return DataFileError::None;
}

}  // namespace

Segments::Segments(BlockCache& cache, FileObject first) : m_cache(cache), m_owner(cache.newOwner()) {
    file(1) = std::move(first);
}

// Changes that were not written by now are lost.
Segments::~Segments() {
    discardDirtyBlocks();
    // Whoever handed over the first file may keep it open, but not with our locks.
    file(1).unlockRange(0, FileObject::kLockableBytes);
}

// The extension is found in any case, and only its last character changes: "Stock.df1" gives
// "Stock.df3" for segment 3 and "Stock.dfB" for segment 11. A name without a known extension gives
// three candidates, for segment 2 "Stock.DF2", "Stock.OD2" and "Stock.DD2".
std::vector<std::string> Segments::namesOf(uint16_t segment) const {
    const char character = kSegmentCharacters.at(segment - 1U);
    std::string name = file(1).getName(false);
    for (const std::string_view extension : kExtensions) {
        if (const size_t found = platform::ascii::upper(name).find(extension); found != std::string::npos) {
            name[found + extension.size() - 1] = character;
            return {name};
        }
    }
    std::vector<std::string> names;
    for (const std::string_view extension : kExtensions) {
        names.push_back(name + std::string(extension));
        names.back().back() = character;
    }
    return names;
}

bool Segments::openSegments(uint16_t count, OpenMode mode) {
    closeFrom(count + 1);
    // Segments are opened in ascending order and closed from some number upwards, so an open last
    // segment means that those before it are open too.
    if (file(count).isOpen()) return true;
    // One attempt uses the same extension for all segments. Closing from 2 after a failed attempt
    // keeps files of different extensions from being mixed; it also closes segments that were open
    // before the call.
    for (size_t attempt = 0; attempt < namesOf(count).size(); ++attempt) {
        if (openMissing(count, attempt, mode)) return true;
        closeFrom(2);
    }
    return false;
}

bool Segments::openMissing(uint16_t count, size_t attempt, OpenMode mode) {
    // The folder of segment 1 comes first, so that a copy of a file never works on the segments of the original.
    const Folder home(folderPart(file(1).getName(true)));
    for (uint16_t segment = 2; segment <= count; ++segment) {
        if (file(segment).isOpen()) continue;
        const std::string name = namesOf(segment)[attempt];
        DataFileError result = file(segment).open(name, home, mode);
        // Only a missing file leads to the search on the path. Any other error ends the attempt.
        if (result == DataFileError::FileNotFound) result = file(segment).openOnPath(name, mode);
        if (result == DataFileError::None && mode == OpenMode::Shared) result = file(segment).probeLocking();
        if (result != DataFileError::None) return false;
    }
    return true;
}

void Segments::closeFrom(uint16_t segment) {
    for (; segment <= kMaxSegments; ++segment) file(segment).close();
}

BlockRef Segments::fetch(BlockAddress address, DataFileError& error, Reach reach) {
    if (address.isNull() || address.segment > kMaxSegments || !file(address.segment).isOpen()) {
        error = DataFileError::SegmentNotOpen;
        return {};
    }
    // The blocks that an operation is changing would fill the few slots of a scan for good.
    const bool scanning = m_readAhead.isScanning() && !hasDirtyBlocks();
    // The slot is inserted first because the block is read straight into its memory.
    CacheSlot& slot = m_cache.insert(m_owner, address, scanning ? BlockCache::Use::Scan : BlockCache::Use::Repeated);
    // Neighbours are worth reading only while blocks are being changed: once cached, they let
    // bridgeGap() join the writes.
    if (!hasDirtyBlocks()) reach = Reach::Block;
    ReadAhead::Run cluster;
    const DataFileError result = m_readAhead.read(file(address.segment), address, reach, *slot.data, cluster);
    if (result != DataFileError::None) {
        // Without this, the next read of the address would find a slot that was never filled.
        m_cache.evict(slot);
        error = result;
        return {};
    }
    BlockRef block(slot);
    cacheMissing(cluster);
    return block;
}

// A block that is already cached is skipped, since its copy may hold changes that the file does
// not have yet. The block that fetch() has just read is skipped in the same way.
void Segments::cacheMissing(ReadAhead::Run run) {
    for (; !run.bytes.empty(); run.bytes = run.bytes.subspan(kBlockSize), ++run.first.block) {
        if (m_cache.find(m_owner, run.first)) continue;
        std::copy_n(run.bytes.begin(), kBlockSize, m_cache.insert(m_owner, run.first).data->begin());
    }
}

BlockRef Segments::takeZeroed(BlockAddress address) {
    CacheSlot* cached = m_cache.find(m_owner, address.wholeBlock());
    BlockRef block(cached ? *cached : m_cache.insert(m_owner, address.wholeBlock()));
    block->fill(0);
    markDirty(block);
    return block;
}

DataFileError Segments::writeDirtyBlocks() {
    m_readAhead.forget();
    // Sorting groups the blocks by segment and puts near ones side by side, which the loop below
    // relies on.
    std::sort(m_dirty.begin(), m_dirty.end(),
              [](const DirtyBlock& left, const DirtyBlock& right) { return left.address < right.address; });
    // Each pass writes one batch from a single segment; the inner loop moves `next` on.
    for (auto next = m_dirty.begin(); next != m_dirty.end();) {
        const uint16_t segment = next->address.segment;
        std::vector<Extent> extents;
        m_run.clear();
        for (; next != m_dirty.end() && next->address.segment == segment && m_run.size() < kLongestRun; ++next) {
            const size_t start = m_run.size();
            // With blocks 10, 13 and 40 changed and 11 and 12 cached, 10 to 13 become one extent
            // of four blocks and 40 starts a second. A batch's first block always starts an
            // extent, so next[-1] is not read before the list begins.
            if (extents.empty() || !bridgeGap(next[-1].address, next->address)) {
                extents.push_back({.offset = next->address.bytePosition()});
            }
            m_run.insert(m_run.end(), next->slot->data->begin(), next->slot->data->end());
            extents.back().length += m_run.size() - start;
        }
        const DataFileError result = writeExtents(file(segment), m_run, extents);
        if (result != DataFileError::None) return result;
    }
    // The marks go only after all batches are written, so a failure in a later segment leaves the
    // whole list for another try or for discardDirtyBlocks().
    for (const DirtyBlock& block : m_dirty) m_cache.setDirty(*block.slot, false);
    m_dirty.clear();
    m_cache.trim();
    return DataFileError::None;
}

/// Extends the run by the blocks between two changed ones, if they are few and cached: writing them again as they are
/// is cheaper than another call.
bool Segments::bridgeGap(BlockAddress from, BlockAddress to) {
    if (to.block - from.block > kWidestGap) return false;
    const size_t length = m_run.size();
    while (++from.block < to.block) {
        // The locked-record list is written past the cache, also by others.
        const CacheSlot* slot = m_cache.find(m_owner, from);
        if (!slot || blockType(*slot->data) == BlockType::Locks) {
            // Takes back the blocks copied so far; otherwise the run would hold bytes that belong
            // to no gap and the following extents would be written from the wrong place.
            m_run.resize(length);
            return false;
        }
        m_run.insert(m_run.end(), slot->data->begin(), slot->data->end());
    }
    return true;
}

void Segments::discardDirtyBlocks() {
    // The slots hold changed contents, so they must leave the cache for the next read to get the
    // file's own.
    for (const DirtyBlock& block : m_dirty) m_cache.evict(*block.slot);
    m_dirty.clear();
    m_cache.trim();
}

DataFileError Segments::writeZeros(BlockAddress first, uint32_t count) {
    m_readAhead.forget();
    int64_t offset = offsetOf(first);
    // The last piece may be shorter than the others; `left` and `offset` both move by the size
    // just written.
    for (size_t left = count * kBlockSize; left > 0; left -= m_run.size()) {
        m_run.assign(std::min(left, kLongestRun), 0);
        const DataFileError result = file(first.segment).write(m_run, offset);
        if (result != DataFileError::None) return result;
        offset += std::ssize(m_run);
    }
    return DataFileError::None;
}

void Segments::invalidate() {
    // Lookups use the new number, so blocks cached under the old one are no longer found and need
    // not be evicted one by one.
    m_owner = m_cache.newOwner();
    m_readAhead.forget();
}

// A failure does not stop the others from being flushed; the first error is the one returned.
DataFileError Segments::flushToDisk() {
    DataFileError result = DataFileError::None;
    for (FileObject& segment : m_files) {
        const DataFileError flushed = segment.flush();
        if (result == DataFileError::None) result = flushed;
    }
    return result;
}

}  // namespace pardo
