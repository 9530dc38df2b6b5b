#pragma once

#include "externals/framework/Parameters.h"

/// The functions of corefn, one handler per row of its rows file.
namespace corefn {

using kes::ext::FunctionParameters;

/// Replaces a text that names characters by code, such as "<13><10>" or "<u0x20AC>", by those characters; leaves any
/// other text as it is. False, with the text unchanged, for a code that does not decode.
bool decodeCharCodes(KesString& text);

}  // namespace corefn
