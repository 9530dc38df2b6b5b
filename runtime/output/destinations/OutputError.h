#pragma once

#include <cstdint>

namespace pardo {

/// The results of print jobs and output destinations. The numbers are the runtime's error numbers: those below 100
/// are outcomes that callers act on, the others have a message for the user.
enum class OutputError : int16_t {
    None = 0,
    EndOfData = 1,  ///< also: the code cannot be opened as a job or destination
    UserBreak = 3,  ///< also: a line for a job that is cancelled or missing
    FileWriteFailed = 1036,
    BufferUnavailable = 1044,
    PortWriteFailed = 1047,
    OutOfMemory = 1109,
    OldFileNotDeleted = 1216,
    WrongDirection = 1239,
    NoDdeLink = 1253,
    DdeSendFailed = 1254,
    FileNotOpen = 8159,
    PortNotOpen = 8162,
    ImportFileNotOpen = 8164,
    SpoolFailed = 9111,
    ReadFailed = 10104,
    PortSettingsRefused = 16300,
    DocumentNotFinished = 18300,  ///< the printer took the pages but could not finish the document
};

constexpr bool hasMessage(OutputError error) {
    constexpr int16_t kFirstMessage = 100;
    return static_cast<int16_t>(error) >= kFirstMessage;
}

}  // namespace pardo
