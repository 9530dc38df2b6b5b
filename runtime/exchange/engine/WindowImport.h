#pragma once

#include <cstdint>

namespace pardo {

class WindowInstance;

/// How a step of a window import ended; the codes are those that end a data entry.
enum class ImportStep : int32_t {
    Go = 1,           ///< the row goes on in a later step, once the field event posted for it has run
    RowRead = 6,      ///< the row gave at least one value
    NothingRead = 7,  ///< the row gave none: the import has no more rows
    FieldsFilled = 11,
};

/// Where the window import of the current row stands. The process has one, beside the method import it reads.
struct WindowImportProgress {
    int column = 0;          ///< the column of the last value asked for; 0 before the first of a row
    bool ended = false;      ///< the import's data ended, or it failed
    bool valueRead = false;  ///< the row gave a value
    size_t nextField = 0;    ///< the place among the window's fields of the field that the next value goes to
};

/// Puts the top window into import mode for one row of the method import: the method that asked waits behind the
/// mode, as it waits behind data entry, and goes on once the row is in the fields, with the flag true when the row
/// gave a value. A field's after-event runs before the next field is filled whenever other work is waiting.
void beginWindowImport(WindowInstance& window);

/// One step of a window import: fills the fields from the current one while nothing else waits. RowRead or
/// NothingRead once the row is over, Go when a field event was posted and the row goes on after it.
ImportStep importIntoWindowFields(WindowInstance& window);

/// Runs a step on the window of the waiting import mode and ends the mode once the row is over; a window that
/// has gone ends its row at once.
void runWindowImportMode(WindowInstance* window);

}  // namespace pardo
