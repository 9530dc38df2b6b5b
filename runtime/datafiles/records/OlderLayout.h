#pragma once

#include <memory>

#include "runtime/datafiles/blocks/Operation.h"
#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

class FileClass;
class RowValue;

/// The records that a class taken over from an older file still keeps outside current record blocks. FileClass turns to
/// it for every address whose block is not a current record block. Results are those of PieceChains.
class OlderLayout {
public:
    virtual ~OlderLayout() = default;

    /// Leaves the record in the row's packed bytes, in the current form.
    virtual DataFileError read(Operation& operation, RowValue& row, BlockAddress record) = 0;
    virtual DataFileError update(Operation& operation, BlockAddress record, Bytes packedRow) = 0;
    virtual DataFileError remove(Operation& operation, BlockAddress record) = 0;

    /// Moves the cursor, null at the start, to the next record, which may be damaged. EndOfRecords after the last;
    /// RecordNotFound where the way to the others is lost.
    virtual DataFileError nextOlderRecord(Operation& operation, BlockAddress& cursor) = 0;

    /// Gives back the blocks that are left once every record has been moved out.
    virtual void dropBlocks(Operation& operation) = 0;
};

/// The layout that the descriptor and the conversion table of a class describe.
std::unique_ptr<OlderLayout> olderLayoutOf(FileClass& fileClass);

}  // namespace pardo
