#pragma once

#include <string>
#include <string_view>

#include "runtime/datafiles/file/DataFile.h"

namespace pardo {

/// The segment files of a data file: their sizes, and adding, growing and removing them. Sizes are in blocks. The
/// changing operations commit, in the caller's operation or one of their own, and give ReadOnly in such a file.

struct StorageSizes {
    uint32_t total = 0;
    uint32_t free = 0;
    uint32_t overhead = 0;  ///< the header, the sort order, the user table and the locked-record list
};

/// All zero, with the error recorded, when the header cannot be read.
StorageSizes storageSizes(Operation& operation, DataFile& file);

/// These go by the header as it was last read. A segment that the file lacks has no name, a closed record and size 0.
uint16_t segmentCount(const DataFile& file);
std::string segmentFileName(const DataFile& file, uint16_t segment, bool wholePath);
FileObject segmentFileRecord(const DataFile& file, uint16_t segment);
uint32_t segmentSize(const DataFile& file, uint16_t segment);
/// Only the last segment can go, and only while none of its blocks is handed out.
bool canRemoveSegment(const DataFile& file, uint16_t segment);
bool canAddSegment(const DataFile& file);

/// Makes segment segmentCount() + 1, named after segment 1 and beside it unless a folder or a prefix says otherwise.
/// TooManySegments; FileExists when the name is taken. A failure leaves no trace.
DataFileError addSegment(Operation& caller, DataFile& file, uint32_t size, const Folder& folder = {},
                         std::string_view namePrefix = {});

/// Grows a segment to `size` or as far as the disk allows, and sets `size` to what it then has. What was written is
/// kept, also after UserBreak. NoSuchSegment.
DataFileError extendSegment(Operation& caller, DataFile& file, uint16_t segment, uint32_t& size);

/// NoSuchSegment, SegmentInUse, or the result of deleting its file.
DataFileError removeLastSegment(Operation& caller, DataFile& file, uint16_t segment);

}  // namespace pardo
