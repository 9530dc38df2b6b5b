/*
 * Keeps the bytes of a calculation with the scope that they belong to, so that they can be
 * evaluated or turned back into text later.
 */
#include "runtime/datafiles/context/StoredParameter.h"

#include "runtime/datafiles/context/ItemServices.h"

namespace pardo {

void StoredParameter::set(const ItemScope& scope, Calculation parameter, DataType type, uint8_t subtype,
                          uint32_t word) {
    m_scope = scope;
    m_bytes.assign(parameter.tokens);
    m_kind = parameter.kind;
    m_type = type;
    m_subtype = subtype;
    m_word = word;
}

void StoredParameter::evaluate(ItemAccess& items, Value& value) const {
    // The cleared value is not converted, so it does not take on the stored type.
    if (m_bytes.empty()) return value.clear();
    evaluator().evaluateParameter(items, m_scope, parameter(), value);
    value.convertTo(m_type, m_subtype);
}

void StoredParameter::getText(Value& value) const {
    const bool hasText = m_kind == CalculationKind::Tokens && !m_bytes.empty();
    value.setText(hasText ? detokenizeText(m_scope, parameter(), Translate::Yes).text() : std::string_view());
}

}  // namespace pardo
