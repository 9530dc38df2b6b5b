#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/foundation/lists/ListRef.h"
#include "runtime/methods/code/LineFormat.h"

namespace pardo {

class CommandLine;
struct ItemScope;

/// The numbers of the commands that work on the current list.
namespace list_command {
constexpr CommandNumber kMerge = 16;
constexpr CommandNumber kSwap = 17;
constexpr CommandNumber kBindColumns = 74;
constexpr CommandNumber kCopyDefinition = 75;
constexpr CommandNumber kSelect = 104;  ///< 104 to 112 apply the selection operations in order
constexpr CommandNumber kTestSelected = 113;
constexpr CommandNumber kNextSelected = 114;
constexpr CommandNumber kDeleteSelected = 115;
constexpr CommandNumber kExportFormats = 9;
constexpr CommandNumber kColumnsOfList = 117;
constexpr CommandNumber kFieldsOfClass = 119;
constexpr CommandNumber kSetCurrentList = 260;
constexpr CommandNumber kDefineList = 261;
constexpr CommandNumber kClearList = 262;
constexpr CommandNumber kLoadLine = 263;
constexpr CommandNumber kReplaceLine = 264;
constexpr CommandNumber kAddLine = 265;
constexpr CommandNumber kInsertLine = 266;
constexpr CommandNumber kDeleteLine = 267;
constexpr CommandNumber kClearLine = 268;
constexpr CommandNumber kBuildFromFile = 269;
constexpr CommandNumber kMenuClasses = 270;
constexpr CommandNumber kWindowClasses = 271;
constexpr CommandNumber kReportClasses = 272;
constexpr CommandNumber kSearchClasses = 273;
constexpr CommandNumber kFileClasses = 274;
constexpr CommandNumber kLibraries = 275;
constexpr CommandNumber kOpenWindows = 276;
constexpr CommandNumber kSort = 277;
constexpr CommandNumber kSetLineCount = 278;
constexpr CommandNumber kSearch = 279;
constexpr CommandNumber kExternals = 330;
}  // namespace list_command

constexpr int16_t kNoCurrentList = 8178;

/// The application's current list: the item that holds it and a holder on it.
struct CurrentList {
    ItemRef item;
    ListRef list;
};

/// 8178 when there is no current list, or its item holds no list.
int16_t bindCurrentList(CurrentList& current);

/// The number that the line's main parameter gives, or the first of its parts; 0 without one.
int32_t givenLineNumber(const CommandLine& line, const ItemScope& scope);
/// The line that the command's number names; the current line for none, or for 0 or less.
int32_t lineNumber(const CommandLine& line, const ItemScope& scope, const ListRef& list);

/// Adds a line for each entry at the end, its texts in the list's columns in order.
ErrorCode appendLines(ListRef& list, const std::vector<std::vector<std::string>>& lines);

/// Command 269: a line for every record of the main file that a record set gives.
int16_t buildFromFile(CommandLine& line, const ItemScope& scope);

/// Registers the list commands with the command table.
void registerListCommands();

}  // namespace pardo
