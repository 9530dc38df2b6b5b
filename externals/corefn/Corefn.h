#pragma once

#include "externals/framework/Parameters.h"

/// The functions of corefn, one handler per row of its rows file.
namespace corefn {

using kes::ext::FunctionParameters;

}  // namespace corefn
