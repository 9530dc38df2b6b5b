#pragma once

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {

/// The method engine's conversion of calculation text for the layers below it.
class MethodCalculationText : public CalculationText {
public:
    Notation::TextError tokenizeText(const ItemScope& scope, CalculationKind kind, std::string_view text,
                                     MemHandle& tokens) override;
    MemHandle detokenizeText(const ItemScope& scope, Calculation calculation) override;
};

/// The members of the Evaluator that read stored parameters without evaluating them. The engine's evaluator
/// derives from it.
class ParameterReader : public Evaluator {
public:
    std::optional<Calculation> findParameterPart(int part, Bytes parameters) override;
    /// `option` is the parameter kind.
    std::vector<uint8_t> classifyParameterText(std::string_view text, int option) override;
};

}  // namespace pardo
