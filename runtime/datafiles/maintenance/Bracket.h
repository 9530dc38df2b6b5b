#pragma once

#include <functional>

#include "runtime/datafiles/file/DataFile.h"

namespace pardo {

/// The frames around maintenance work.

/// Runs `work` under the whole-file lock, with the header and both directories up to date, in the caller's operation
/// or one of its own; see runInOperation(). A read-only file gives ReadOnly at once.
DataFileError changeFile(Operation& caller, DataFile& file, const std::function<DataFileError(Operation&)>& work);

/// The same with one class. A class that was opened for the work is closed again after a commit, so that checking a
/// file does not leave all its classes open. NoSuchClass when there is none.
DataFileError visitClass(Operation& caller, DataFile& file, uint32_t slot,
                         const std::function<DataFileError(Operation&, FileClass&)>& work);

bool isDirectory(uint32_t slot);

}  // namespace pardo
