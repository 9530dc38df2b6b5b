#include "runtime/datafiles/maintenance/SegmentMaintenance.h"

#include <algorithm>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/format/BlockSet.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/maintenance/Bracket.h"

namespace pardo {
namespace {

constexpr uint32_t kSingleSystemBlocks = 2;
constexpr uint32_t kChunkBlocks = 256;

uint32_t countChain(DataFile& file, BlockAddress first, size_t nextOffset) {
    uint32_t count = 0;
    BlockSet seen;
    for (BlockRef block = file.tryReadBlock(first); block && seen.insert(block.address()); ++count) {
        block = file.tryReadBlock(unpackAddress(file.layout(), *block, nextOffset));
    }
    return count;
}

/// Writes zeros behind the `size` blocks of a segment until it has `wanted`, and raises `size` by what was written.
DataFileError fillSegment(DataFile& file, uint16_t segment, uint32_t& size, uint32_t wanted, bool breakable) {
    WorkProgress progress;
    while (size < wanted) {
        uint32_t count = std::min(kChunkBlocks, wanted - size);
        const DataFileError result = file.segments().writeZeros({segment, 0, size}, count);
        if (result != DataFileError::None) {
            do {
                --count;
            } while (count > 0 && file.segments().writeZeros({segment, 0, size}, count) != DataFileError::None);
        }
        size += count;
        if (result != DataFileError::None) return result;
        if (progress.advance(static_cast<int32_t>(count)) && breakable) return DataFileError::UserBreak;
    }
    return DataFileError::None;
}

std::string newSegmentPath(const DataFile& file, uint16_t segment, const Folder& folder, std::string_view prefix) {
    std::string path = prefixFolder(prefix, folder);
    if (path.empty()) path = folderPart(segmentFileName(file, 1, true));
    return path + file.segments().namesOf(segment).front();
}

}  // namespace

StorageSizes storageSizes(Operation& operation, DataFile& file) {
    if (!file.slotDirectory().lockIfActive(operation)) return {};
    const BlockFile::ReadScope reading(file);
    if (!file.readHeader(operation)) return {};
    const FileHeader& header = file.header();
    StorageSizes sizes{.free = header.freeBlocks};
    for (const SegmentEntry& segment : header.segments) sizes.total += segment.size;
    sizes.overhead = kSingleSystemBlocks + countChain(file, header.userTable, UserTable::kNextOffset) +
                     countChain(file, header.lockedRecordList, kNextBlockOffset);
    return sizes;
}

uint16_t segmentCount(const DataFile& file) {
    return file.header().segmentCount();
}

std::string segmentFileName(const DataFile& file, uint16_t segment, bool wholePath) {
    return segmentFileRecord(file, segment).getName(wholePath);
}

FileObject segmentFileRecord(const DataFile& file, uint16_t segment) {
    return file.header().hasSegment(segment) ? file.segments().file(segment) : FileObject();
}

uint32_t segmentSize(const DataFile& file, uint16_t segment) {
    return file.header().hasSegment(segment) ? file.header().segment(segment).size : 0;
}

bool canRemoveSegment(const DataFile& file, uint16_t segment) {
    return segment > 1 && segment == segmentCount(file) && file.header().segment(segment).highWaterMark == 0;
}

bool canAddSegment(const DataFile& file) {
    return segmentCount(file) < kMaxSegments;
}

DataFileError addSegment(Operation& caller, DataFile& file, uint32_t size, const Folder& folder,
                         std::string_view namePrefix) {
    return changeFile(caller, file, [&](Operation& operation) {
        if (!canAddSegment(file)) return DataFileError::TooManySegments;
        const auto segment = static_cast<uint16_t>(segmentCount(file) + 1);
        const std::string path = newSegmentPath(file, segment, folder, namePrefix);
        if (fileExists(path)) return DataFileError::FileExists;
        FileObject& added = file.segments().file(segment);
        if (operation.note(added.create(path, {}, file.openMode())) != DataFileError::None) return operation.error();

        // A size of 0 would end the segment table.
        uint32_t written = 0;
        operation.note(fillSegment(file, segment, written, std::clamp(size, 1U, kMaxSegmentBlocks), false));
        file.changeHeader().segments.push_back({.size = written});
        file.changeHeader().freeBlocks += written;
        if (operation.commit(Flush::Yes) != DataFileError::None) {
            added.close();
            deleteFile(path);
        }
        return operation.error();
    });
}

DataFileError extendSegment(Operation& caller, DataFile& file, uint16_t segment, uint32_t& size) {
    const uint32_t wanted = std::min(size, kMaxSegmentBlocks);
    const DataFileError result = changeFile(caller, file, [&](Operation& operation) {
        if (!file.header().hasSegment(segment)) return DataFileError::NoSuchSegment;
        const uint32_t before = segmentSize(file, segment);
        uint32_t reached = before;
        const bool brokenOff = fillSegment(file, segment, reached, wanted, true) == DataFileError::UserBreak;
        file.changeHeader().segment(segment).size = reached;
        file.changeHeader().freeBlocks += reached - before;
        const DataFileError committed = operation.commit(Flush::Yes);
        return committed == DataFileError::None && brokenOff ? DataFileError::UserBreak : committed;
    });
    size = segmentSize(file, segment);
    return result;
}

DataFileError removeLastSegment(Operation& caller, DataFile& file, uint16_t segment) {
    std::string path;
    const DataFileError result = changeFile(caller, file, [&](Operation& operation) {
        if (!file.header().hasSegment(segment)) return DataFileError::NoSuchSegment;
        if (!canRemoveSegment(file, segment)) return DataFileError::SegmentInUse;
        path = segmentFileName(file, segment, true);
        FileHeader& header = file.changeHeader();
        header.freeBlocks -= std::min(header.freeBlocks, header.segments.back().size);
        header.segments.pop_back();
        if (operation.commit(Flush::Yes) == DataFileError::None) file.segments().file(segment).close();
        return operation.error();
    });
    return result == DataFileError::None ? deleteFile(path) : result;
}

}  // namespace pardo
