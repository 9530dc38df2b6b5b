#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The numbers of the commands that keep the current search and the sort fields.
namespace search_command {
constexpr CommandNumber kBuildSearch = 13;
constexpr CommandNumber kSearchCalculation = 18;
constexpr CommandNumber kSearchClass = 194;
constexpr CommandNumber kPromptForSearch = 195;
constexpr CommandNumber kClearSearch = 196;
constexpr CommandNumber kTestRecord = 241;
constexpr CommandNumber kAddSortField = 204;
constexpr CommandNumber kClearSortFields = 205;
}  // namespace search_command

/// Registers the commands that keep the current search and the sort fields with the command table: building (13),
/// making a calculation (18) or a search class (194) the search, letting the user choose it (195), clearing it
/// (196), testing the current record against it (241), and adding (204) and clearing (205) sort fields.
void registerSearchCommands();

}  // namespace pardo
