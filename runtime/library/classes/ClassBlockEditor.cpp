/*
 * Loads the item block of a class into a private copy, lets the inherited ClassBlock methods
 * change it, and puts it back on commit. Without a commit that writes, the class data stay as they
 * were.
 */
#include "runtime/library/classes/ClassBlockEditor.h"

#include "runtime/foundation/core/Error.h"
#include "runtime/library/classes/ClassData.h"

namespace pardo {

ClassBlockEditor::ClassBlockEditor(Library& library, ClassNumber number, size_t itemSize, DataFileError* error)
    : ClassBlock(static_cast<MemHandle&>(*this), itemSize),
      m_library(library),
      m_number(number),
      m_use(library, number) {
    if (error) *error = m_use.error();
    // On failure the block remains the new, empty one and the row is not read.
    if (m_use.error() != DataFileError::None) {
        if (!error) fatalError(static_cast<ErrorCode>(m_use.error()));
        return;
    }
    const Bytes stored = m_use.row().cellBytes(root_column::kItemBlock);
    if (stored.size() >= kMinHeaderLength) block().assign(stored);
}

DataFileError ClassBlockEditor::commit(bool write) {
    if (!write) return DataFileError::None;
    // Taken anew, since the class may have been forgotten and loaded again.
    const ClassDataUse current(m_library, m_number);
    // A class that could not be read stops here, so the empty block never replaces its data.
    // resizeBlock also cuts the copy to its used size before it is stored.
    for (const DataFileError result : {m_use.error(), current.error(), resizeBlock()}) {
        if (result != DataFileError::None) return result;
    }
    current.row().setCell(root_column::kItemBlock, Value::ofBinary(block().bytes()));
    return m_library.writeClassData(m_number, std::nullopt);
}

}  // namespace pardo
