#pragma once

#include <cstdint>

/// The level of a log entry or of an exception.
enum class eLogType : int32_t { Fatal = 0, Error, Warn, Info, Prof, Trace1, Trace2, Trace3, Trace4, Trace5 };

namespace kes {

/// The module name, function name and code with which the class library logs.
inline constexpr const char* kLibraryModule = "KesBase";
inline constexpr const char* kUnnamedFunction = "?";
inline constexpr int32_t kLibraryCode = 15;

}  // namespace kes
