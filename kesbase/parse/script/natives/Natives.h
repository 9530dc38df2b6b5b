#pragma once

#include <span>
#include <vector>

#include "kesbase/parse/script/ScriptBinding.h"

/// The native functions that every engine defines, by topic. docs/script-functions.md describes them. Names that
/// begin with "ui" serve the start-up scripts.
namespace kes::natives {

using Table = std::vector<ScriptFunction>;

Table logFunctions();
Table encodingFunctions();
Table dateFunctions();
Table textFunctions();
Table systemFunctions();
Table fileFunctions();

/// All of them.
Table shell_functions();

/// The value of an SQL function in the engine's database. Throws ScriptFailure when it has none.
KesString callSqlFunction(CKesScript& engine, const char* function, std::span<const KesString> arguments);

}  // namespace kes::natives
