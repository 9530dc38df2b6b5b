#pragma once

#include <cstdint>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/output/destinations/OutputError.h"

namespace pardo {

/// What the exchange formats answer. Below 100 these are outcomes that the engine acts on; the others are the
/// runtime's error numbers, with a message for the user. Errors of the destinations pass through unchanged.
enum class ExchangeResult : int32_t {
    Done = 0,      ///< a value was written or read
    RowEnded = 1,  ///< the row has no value for this column
    UserBreak = 3,
    DataEnded = 22,
    OutOfMemory = 1109,
    FormatNameUnknown = 8167,
    NoWindowToImportInto = 8168,
    NoMethodImport = 8169,
    NoFileClass = 8203,
    WrongClassKind = 8208,
    NoDataFile = 8209,
    SortColumnNotIndexed = 17003,
    NoExportColumn = 17004,
    NoImportColumn = 18004,
    KeyColumnNotIndexed = 18006,
    WrongDestination = 10100,
    Malformed = 10103,
    MemoWriteFailed = 10105,
    RecordUnreadable = 10106,
    NotTransfer = 10107,
    NotSylk = 10203,
    UnknownFormat = 10108,
    BadTable = 10302,
    LineUnreadable = 10303,
    NotWorksheet = 10400,
};

/// Errors of the data files keep their numbers.
constexpr ExchangeResult exchangeResultOf(DataFileError error) {
    return static_cast<ExchangeResult>(error);
}

/// The end of the destination's data becomes the end of the rows; other errors keep their numbers.
constexpr ExchangeResult exchangeResultOf(OutputError error) {
    if (error == OutputError::EndOfData) return ExchangeResult::DataEnded;
    return static_cast<ExchangeResult>(error);
}

}  // namespace pardo
