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
    if (!ok || state == BooleanState::NotSet) return std::nullopt;
    return state == BooleanState::True;
}

bool answeredTrue(PropertyRequest& request) {
    if (request.result) request.result->setInt(1);
    return true;
}

bool answerNumberType(PropertyRequest& request, int decimals) {
    switch (request.access) {
        case PropertyRequest::Access::DataType: request.result->setInt(static_cast<int32_t>(DataType::Number)); break;
        case PropertyRequest::Access::Subtype: request.result->setInt(decimals); break;
        default: return commonRequests().handleCommonRequest(request);
    }
    return true;
}

}  // namespace pardo
