#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/values/Calculation.h"

namespace pardo {

/// Turns the text of a calculation into tokens and back. The method engine implements it; without one no text is a
/// calculation. Tokens are evaluated by the foundation's Evaluator.
class CalculationText {
public:
    virtual ~CalculationText() = default;

    virtual Notation::TextError tokenizeText(const ItemScope& /*scope*/, CalculationKind /*kind*/,
                                             std::string_view text, MemHandle& /*tokens*/) {
        return {ErrorCode::UnexpectedText, 0, text.size()};
    }
    virtual MemHandle detokenizeText(const ItemScope& /*scope*/, Calculation /*calculation*/) { return {}; }
};

inline CalculationText& calculationText() {
    return Service<CalculationText>::get();
}

}  // namespace pardo
