#include "kesbase/parse/script/natives/Natives.h"

#include "kesbase/parse/script/CKesScript.h"

namespace kes::natives {

Table shell_functions() {
    Table all;
    for (const auto topic :
         {logFunctions, encodingFunctions, dateFunctions, textFunctions, systemFunctions, fileFunctions}) {
        const Table functions = topic();
        all.insert(all.end(), functions.begin(), functions.end());
    }
    return all;
}

KesString callSqlFunction(CKesScript& engine, const char* function, std::span<const KesString> arguments) {
    KesString expression = concat(function, "(");
    for (size_t i = 0; i < arguments.size(); ++i) expression << (i == 0 ? "?" : ", ?");
    expression << ")";

    KesString value;
    if (!engine.dbevaluate(expression, value, arguments)) throw ScriptFailure(engine.getLastErrorText());
    return value;
}

}  // namespace kes::natives
