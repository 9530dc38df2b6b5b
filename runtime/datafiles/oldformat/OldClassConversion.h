#pragma once

#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class DataFile;
class Operation;
class SlotRecord;

/// Brings the class of a directory record into the current form if the record still names the description of an older
/// file: it gets a descriptor, definitions and index records, while its records and index pages stay where they are.
/// The field names come from the application's class of the same name, if there is one.
///
/// Works in the caller's operation or one of its own, and leaves the converted record in the buffer. False with the
/// error recorded: ClassRecordMissing when the description is damaged, ReadOnly in such a file.
[[nodiscard]] bool convertOldClass(Operation& caller, DataFile& file, SlotRecord& record);

}  // namespace pardo
