#pragma once

#include "runtime/datafiles/file/DataFile.h"

/// The two steps that bring a file of the older header layout into the current one while it is opened. Both need the
/// whole-file lock and give false with the error recorded. The records of its classes stay where they are.
namespace pardo {

/// Asks whether the file may be converted.
bool confirmFileConversion(const FileObject& file, FileKind kind);

/// Asks the user, then writes a current header and keeps a copy of the old one for the second step.
bool convertOldHeader(Operation& operation, DataFile& file);

/// Gives each slot of that copy, if there is one, a record in the slot directory.
bool convertOldSlots(Operation& operation, DataFile& file);

}  // namespace pardo
