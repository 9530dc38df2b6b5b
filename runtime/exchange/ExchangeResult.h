#pragma once

#include <cstdint>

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

/// The end of the destination's data becomes the end of the rows; other errors keep their numbers.
constexpr ExchangeResult exchangeResultOf(OutputError error) {
    if (error == OutputError::EndOfData) return ExchangeResult::DataEnded;
    return static_cast<ExchangeResult>(error);
}

}  // namespace pardo
