#pragma once

#include <cstdint>

#include "runtime/exchange/ExchangeSpec.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// The edits of the columns that the exchange windows offer in their menus. `at` is a column from 1 to 400.
namespace exchange_columns {

/// An empty column goes in before `at`; the last column drops out, and a sort column at or after `at` moves along.
void insertBefore(ExchangeSpec& spec, int16_t at);
/// The later columns move down into its place; a sort column after it moves with them.
void remove(ExchangeSpec& spec, int16_t at);
/// Every column and the sort column are emptied.
void clearAll(ExchangeSpec& spec);

/// The file class becomes the description's: its first indexed field is column 1, its other named fields follow in
/// their order, and then the first indexed field of each class that it is connected to.
void takeFileClass(ExchangeSpec& spec, Library& library, ClassNumber fileClass);
/// The fields of the report's record section that are fields of file classes become the columns, and the report's
/// main file the file class.
void takeReport(ExchangeSpec& spec, Library& library, ClassNumber report);

}  // namespace exchange_columns
}  // namespace pardo
