#include "runtime/datafiles/context/ListLineText.h"

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {

Notation::TextError ListLineText::setText(const ItemScope& scope, std::string_view text) {
    if (text.empty()) {
        clear();
        return {};
    }
    MemHandle tokens;
    const Notation::TextError error = tokenizeText(scope, CalculationKind::Tokens, text, tokens);
    if (error.code != ErrorCode::None) return error;
    m_scope = scope;
    m_text = std::string(text);
    m_tokens = std::move(tokens);
    return {};
}

void ListLineText::clear() {
    m_scope = {};
    m_text.clear();
    m_tokens = MemHandle();
}

ListLineText::Lines ListLineText::linesOf(ListValue& list) const {
    // A name of the item behind a column stands for that column's cells, which are read without working anything out.
    const int column = m_tokens.empty() ? 0 : list.findColumnByName(m_text);
    return {*this, list, column};
}

std::string ListLineText::Lines::text(int32_t line) const {
    if (!m_list.hasRow(line)) return {};
    if (m_column > 0) {
        Value cell;
        m_list.getCellValue(line, m_column, DataType::Character, kNoSubtype, cell);
        return std::string(cell.toText().view());
    }
    if (m_shown.m_tokens.empty()) return std::string(m_list.getRowText(line).view());
    return calculated(line);
}

std::string ListLineText::Lines::calculated(int32_t line) const {
    const int32_t current = m_list.currentLine();
    (void)m_list.setCurrentLine(line);
    Value result;
    {
        // The variables behind the list's columns stand for the line's cells while it is worked out.
        const ListBinding binding(m_list, line, true);
        evaluator().evaluateParameter(currentItems(), m_shown.m_scope,
                                      {CalculationKind::Tokens, m_shown.m_tokens.bytes()}, result);
    }
    (void)m_list.setCurrentLine(current);
    return std::string(result.toText().view());
}

}  // namespace pardo
