#pragma once

#include <charconv>
#include <string_view>

#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/calculation/ParameterKind.h"

namespace test {

/// An evaluator that reads number literals, which is all that compiling and showing lines evaluates where no method
/// engine runs: the number of an external command's call. A part of a multi-part parameter is read as its part.
class LiteralNumbers : public pardo::ParameterReader {
public:
    void evaluateParameter(pardo::ItemAccess&, const pardo::ItemScope&, pardo::Calculation parameter,
                           pardo::Value& result) override {
        if (static_cast<uint8_t>(parameter.kind) >= pardo::kFirstPartKind) {
            const auto part =
                findParameterPart(static_cast<uint8_t>(parameter.kind) - pardo::kFirstPartKind + 1, parameter.tokens);
            if (!part) return result.clear();
            parameter = *part;
        }
        const std::string_view text = pardo::asText(parameter.tokens);
        int32_t number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        result.setInt(number);
    }
};

}  // namespace test
