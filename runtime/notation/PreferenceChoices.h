#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The preferences that name what the commands work on: the main file class, the variable of the current list, and
/// the report and search classes that the print and record commands use. Each reads as a name and is set by one.
namespace choice_preference {
inline constexpr int16_t kMainFile = 664;
inline constexpr int16_t kCurrentList = 665;
inline constexpr int16_t kReportClass = 666;
inline constexpr int16_t kSearchClass = 667;
}  // namespace choice_preference

/// Answers a read, an assignment, a type or whether it can be assigned for one of these preferences; false for any
/// other preference or request.
bool answerChoicePreference(int16_t preference, int16_t method, const CallRecord& call, Value& result);

/// Whether the file class is the application's main file class.
bool isApplicationMainFile(const ClassRef& fileClass);

}  // namespace pardo::paths
