#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The commands that the method machinery itself knows by number.
namespace command {
constexpr CommandNumber kBeginReversible = 10;
constexpr CommandNumber kEndReversible = 11;
constexpr CommandNumber kUntilBreak = 14;
constexpr CommandNumber kIf = 20;
constexpr CommandNumber kIfCalculation = 21;
constexpr CommandNumber kIfFlag = 22;
constexpr CommandNumber kElseIf = 23;
constexpr CommandNumber kElseIfCalculation = 24;
constexpr CommandNumber kElseIfFlag = 25;
constexpr CommandNumber kElse = 26;
constexpr CommandNumber kEndIf = 27;
constexpr CommandNumber kRepeat = 28;
constexpr CommandNumber kUntil = 29;
constexpr CommandNumber kUntilCalculation = 30;
constexpr CommandNumber kUntilFlag = 31;
constexpr CommandNumber kWhile = 32;
constexpr CommandNumber kWhileCalculation = 33;
constexpr CommandNumber kWhileFlag = 34;
constexpr CommandNumber kEndWhile = 35;
constexpr CommandNumber kBreakLoop = 36;
constexpr CommandNumber kJumpToStart = 37;
constexpr CommandNumber kIfOther = 38;
constexpr CommandNumber kDoMethod = 40;
constexpr CommandNumber kCallMethod = 76;
constexpr CommandNumber kDescription = 79;
constexpr CommandNumber kComment = 145;
constexpr CommandNumber kHelpHeading = 147;
constexpr CommandNumber kForRange = 169;
constexpr CommandNumber kForList = 171;
constexpr CommandNumber kEndFor = 172;
constexpr CommandNumber kSwitch = 174;
constexpr CommandNumber kCase = 175;
constexpr CommandNumber kDefault = 176;
constexpr CommandNumber kEndSwitch = 177;
constexpr CommandNumber kBreakSwitch = 178;
constexpr CommandNumber kBeginGroup = 227;
constexpr CommandNumber kEndGroup = 228;
constexpr CommandNumber kDeclareParameter = 360;
constexpr CommandNumber kDeclareLocal = 361;
constexpr CommandNumber kDeclareClassVariable = 362;
constexpr CommandNumber kEndOfParameters = 368;
constexpr CommandNumber kDeclareLibraryVariable = 452;
constexpr CommandNumber kExternalCall = 510;
}  // namespace command

}  // namespace pardo
