#pragma once

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// Puts an error of the data file in terms of a library.
constexpr DataFileError asLibraryError(DataFileError error) {
    using enum DataFileError;
    switch (error) {
        case NotADataFile: return NotALibrary;
        case DiskFull: return LibraryFull;
        case SegmentNotOpen:
        case IndexDamaged:
        case DirectoryIndexDamaged:
        case ClassRecordMissing:
        case NoSequenceIndex: return LibraryDamaged;
        default: return error;
    }
}

/// For a failure that no caller can be told of.
inline void alertIfSerious(DataFileError error) {
    if (error > DataFileError::PreparedMessage) dataFileHost().alert(resourceText(static_cast<TextId>(error)));
}

inline DataFileError prepareMessage(TextId text, std::string_view filling) {
    preparedMessage() = {static_cast<DataFileError>(text), fillText(text, filling)};
    return DataFileError::PreparedMessage;
}

}  // namespace pardo
