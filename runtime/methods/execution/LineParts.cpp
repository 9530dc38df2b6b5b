#include "runtime/methods/execution/LineParts.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo::line_parts {

int count(const CommandLine& line) {
    return parameterPartCount(line.getParameter(0).bytes);
}

Value evaluated(const CommandLine& line, const ItemScope& scope, int part) {
    Value value;
    const Parameter parameter = line.getParameter(0);
    if (const auto calculation = evaluator().findParameterPart(part, parameter.bytes))
        evaluator().evaluateParameter(currentItems(), scope, *calculation, value);
    value.makeOwned();
    return value;
}

}  // namespace pardo::line_parts
