#pragma once

#include "externals/framework/Parameters.h"

/// The commands of corecmd, one handler per row of its rows file, grouped by what they serve.
namespace corecmd {

using kes::ext::CommandParameters;

/// The codes of corecmd's own failures.
inline constexpr int32_t kFailureCode = 15;
inline constexpr int32_t kConversionCode = 123;
inline constexpr int32_t kNameCode = 210;

/// The ODBC installer, loaded with the module; null when the system has none.
void* odbcInstaller();

}  // namespace corecmd
