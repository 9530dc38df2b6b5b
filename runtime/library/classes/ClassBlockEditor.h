#pragma once

#include "runtime/library/classes/ClassBlock.h"
#include "runtime/library/classes/ClassDataUse.h"

namespace pardo {

/// Edits a copy of the item block of a class, which stays loaded meanwhile. A class without one gets a new block.
/// The copy is a base class so that it exists before the view of it.
class ClassBlockEditor : private MemHandle, public ClassBlock {
public:
    /// When the class cannot be read, the reason goes to `error` or, without one, is raised as a fatal error.
    ClassBlockEditor(Library& library, ClassNumber number, size_t itemSize, DataFileError* error = nullptr);

    /// The whole block, for the header fields of its kind.
    MemHandle& block() { return *this; }

    /// Puts the block into the class data and writes that, if `write` says so.
    [[nodiscard]] DataFileError commit(bool write = true);

private:
    Library& m_library;
    ClassNumber m_number;
    ClassDataUse m_use;
};

}  // namespace pardo
