#pragma once

#include <cstdint>

#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The difference between two versions of a class's data, and its patch. A class's data is a row whose root columns
/// hold integers (1, 2 and 11), packed data (3, 9, 10, 12 and 13), definition lists (6 and 7) and lists of lines
/// (4 the foreground items and 8 the background items, known by their identifiers; 5 the methods, one a line, and 14
/// the toolbar, known by their numbers). The difference is a list of four columns, a row for each root column or
/// line: the column, its value (an integer column's), the line's identifier or number, whether the row carries a
/// change, and the new packed bytes of a changed column or line. Its first row describes column 1, which tells the
/// class, so that a patch can check that it fits.
namespace class_data {

/// The outcome of a difference or a patch, which both give whatever happened.
enum class Status : int16_t {
    Done = 0,
    OtherClass = 8091,      ///< the two rows, or the difference and the row, are not of the same class
    NoSuchColumn = 8092,    ///< the difference names a column outside 1 to 14
    NotARow = 8093,         ///< an argument that must be a row is not one
    NoDifference = 8094,    ///< the difference holds no list, or its first row is not for column 1
    NothingChanged = 8095,  ///< the result is given all the same
    LineNotPlaced = 8096,   ///< a line of the difference has no place in the row
};

/// The difference list that turns `oldRow` into `newRow`. A difference found only in columns 12 and 13 changes
/// nothing of the class.
Status classDataDifference(const Value& newRow, const Value& oldRow, Value& result);

/// `oldRow` with the difference applied; the old row itself when nothing changes.
Status applyClassDataDifference(const Value& differenceList, const Value& oldRow, Value& result);

}  // namespace class_data
}  // namespace pardo
