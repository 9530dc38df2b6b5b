#pragma once

#include <cstdint>

/// The logical or physical type of a table column. The numbers are stored and transmitted.
/// Cells hold text whatever the type; only the physical type Unicode changes how they hold it.
enum class eColumnDataType : int32_t {
    Number = 0,
    Float = 1,
    Decimal = 2,
    Date = 3,
    Time = 4,
    DateTime = 5,
    Timestamp = 6,
    String = 7,
    FixedString = 8,
    Blob = 9,
    Clob = 10,
    Unicode = 11,
};
