#pragma once

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/records/OlderLayout.h"
#include "runtime/foundation/rows/ForeignRecord.h"

namespace pardo {

/// Only the classes with numbers up to this can come from an older file.
inline constexpr uint32_t kLastOldSlot = 60;

/// What the two older layouts share. In both, a record that was never rewritten is an old record image, which the
/// class's conversion table explains, and one that outgrows its place goes on in current record blocks.
class OldRecords : public OlderLayout {
protected:
    /// The class holds a conversion table.
    explicit OldRecords(FileClass& fileClass);

    FileClass& fileClass() const { return m_class; }
    DataFile& file() const;
    const ConversionTable& table() const;

    /// Leaves the image's fields in the row's packed bytes.
    void convertOldRecord(Bytes image, RowValue& row) const;
    /// Keeps the class's counts of bytes when data in the older layout is replaced.
    void countBytes(size_t removed, size_t added) const;

private:
    FileClass& m_class;
    ForeignLayout m_fields;
};

}  // namespace pardo
