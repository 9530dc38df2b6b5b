#include "kesbase/parse/script/ScriptCall.h"

#include "kesbase/foundation/text/Numbers.h"

namespace kes {

int64_t ScriptCall::leadingInteger(size_t index) {
    return kes::leadingInteger(text(index).toUtf8());
}

int32_t ScriptCall::requireInteger(size_t index) {
    if (type(index) != Type::Integer) failAsNoInteger(index);
    return static_cast<int32_t>(number(index));
}

double ScriptCall::requireNumber(size_t index) {
    if (!isNumber(index)) failAsNoInteger(index);
    return number(index);
}

void ScriptCall::failAsNoInteger(size_t index) {
    throw ScriptFailure(format("Parameter {} must be an integer ({}).", index + 1, text(index)));
}

}  // namespace kes
