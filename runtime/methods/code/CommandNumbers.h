#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The commands that the method machinery itself knows by number. Each test comes in three forms: on the flag being
/// true (the plain name, which also stands for its block), on the flag being false, and on a calculation.
namespace command {
constexpr CommandNumber kCalculate = 1;
constexpr CommandNumber kBeginReversible = 10;
constexpr CommandNumber kEndReversible = 11;
constexpr CommandNumber kUntilBreak = 14;
constexpr CommandNumber kIf = 20;
constexpr CommandNumber kIfFlagFalse = 21;
constexpr CommandNumber kIfCalculation = 22;
constexpr CommandNumber kElseIf = 23;
constexpr CommandNumber kElseIfFlagFalse = 24;
constexpr CommandNumber kElseIfCalculation = 25;
constexpr CommandNumber kElse = 26;
constexpr CommandNumber kEndIf = 27;
constexpr CommandNumber kRepeat = 28;
constexpr CommandNumber kUntil = 29;
constexpr CommandNumber kUntilFlagFalse = 30;
constexpr CommandNumber kUntilCalculation = 31;
constexpr CommandNumber kWhile = 32;
constexpr CommandNumber kWhileFlagFalse = 33;
constexpr CommandNumber kWhileCalculation = 34;
constexpr CommandNumber kEndWhile = 35;
constexpr CommandNumber kBreakLoop = 36;
constexpr CommandNumber kJumpToStart = 37;
constexpr CommandNumber kIfCanceled = 38;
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
constexpr CommandNumber kBeginPrintJob = 227;
constexpr CommandNumber kEndPrintJob = 228;
constexpr CommandNumber kDeclareParameter = 360;
constexpr CommandNumber kDeclareLocal = 361;
constexpr CommandNumber kDeclareClassVariable = 362;
constexpr CommandNumber kEndOfParameters = 368;
constexpr CommandNumber kDeclareLibraryVariable = 452;
constexpr CommandNumber kExternalCall = 510;
}  // namespace command

}  // namespace pardo
