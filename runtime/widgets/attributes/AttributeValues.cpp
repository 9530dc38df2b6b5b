/*
 * Turns the untyped argument of an assignment into an optional integer, number, truth value or
 * constant, and writes two stock answers to a property request. An empty optional is how a refusal
 * travels back to the caller.
 */
#include "runtime/widgets/attributes/AttributeValues.h"

namespace pardo {

std::optional<int32_t> argumentInt(const Value& argument) {
    bool ok = false;
    const int32_t value = argument.getInt(&ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

std::optional<double> argumentNumber(const Value& argument) {
    bool ok = false;
    const double value = argument.getNumber(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> argumentBoolean(const Value& argument) {
    bool ok = false;
    const BooleanState state = argument.getBoolean(&ok);
    // A value that converts but is not set is refused too, so callers get a definite true or
    // false.
    if (!ok || state == BooleanState::NotSet) return std::nullopt;
    return state == BooleanState::True;
}

namespace {

bool rangeHasConstants(ConstantRange range) {
    for (int constant = range.first; constant <= range.last; ++constant)
        if (!constantNameOf(constant).empty()) return true;
    return false;
}

}  // namespace

std::optional<int32_t> argumentConstant(const Value& argument, ConstantRange range, int32_t most) {
    if (const std::optional<int32_t> value = argument.constantValue(range)) return value;
    // Text and constants have their one chance above; without this return they would go on to be
    // read as plain numbers.
    if (argument.type() == DataType::Character || argument.type() == DataType::Constant) return std::nullopt;
    const std::optional<int32_t> plain = argumentInt(argument);
    if (!plain || *plain < 0) return std::nullopt;
    if (most >= 0) return *plain <= most ? plain : std::nullopt;
    // A range whose constants are not named yet takes the numbers of its places.
    if (rangeHasConstants(range) || *plain > range.last - range.first) return std::nullopt;
    // For the range 475 to 477 without names, 0, 1 and 2 get here, while 3 has been refused.
    return plain;
}

bool answeredTrue(PropertyRequest& request) {
    if (request.result) request.result->setInt(1);
    return true;
}

bool answerNumberType(PropertyRequest& request, int decimals) {
    switch (request.access) {
        case PropertyRequest::Access::DataType: request.result->setInt(static_cast<int32_t>(DataType::Number)); break;
        case PropertyRequest::Access::Subtype: request.result->setInt(decimals); break;
        // Other accesses, and their result, are left to the common handling.
        default: return commonRequests().handleCommonRequest(request);
    }
    return true;
}

}  // namespace pardo
