#pragma once

#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// What the result PreparedMessage stands for: the error to report, and its message with the details filled in.
struct PreparedMessage {
    DataFileError code = DataFileError::None;
    CountedString text;
};

/// The one that was prepared last.
PreparedMessage& preparedMessage();

/// What was being done with a file when an error occurred.
enum class FileAccess { Other, Reading, Writing };

/// Where there is a message for the error that names the file, prepares it and makes `error` PreparedMessage.
/// Gives the error as it was.
DataFileError fileErrorMessage(DataFileError& error, std::string_view fileName, FileAccess access);

}  // namespace pardo
