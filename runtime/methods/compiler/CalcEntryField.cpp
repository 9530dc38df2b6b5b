/*
 * Converts a parameter between its stored, tokenised form and the text shown in an entry field. A
 * library has to be bound first, as the conversions do nothing without one. On leaving, the text
 * is tokenised and turned back into text, so an accepted entry ends up in its normalised wording.
 */
#include "runtime/methods/compiler/CalcEntryField.h"

#include <fmt/format.h>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {
namespace {

MutableBytes bytesOf(std::string& text) {
    return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

}  // namespace

void CalcEntryField::setContext(const ItemScope& scope, uint8_t kind, int32_t maximumLength) {
    if (!(scope == m_scope) || kind != m_kind) {
        m_scope = scope;
        m_kind = kind;
        m_text.clear();
    }
    m_maximumLength = maximumLength;
}

void CalcEntryField::setCalculation(Bytes stored, uint8_t kind) {
    if (!isBound()) return;
    const uint8_t shown = kind == kOwnKind ? m_kind : kind;
    m_text = calculationText().detokenizeText(m_scope, {static_cast<CalculationKind>(shown), stored}).text();
    if (outboundMap().isActive()) outboundMap().convertBuffer(bytesOf(m_text));
}

bool CalcEntryField::textToBlock(MemHandle& block) const {
    block.setSize(0);
    if (!isBound()) return false;
    // The character map converts in place, so it works on a copy and m_text keeps the characters
    // on display.
    std::string text = m_text;
    if (inboundMap().isActive()) inboundMap().convertBuffer(bytesOf(text));
    const Notation::TextError error =
        calculationText().tokenizeText(m_scope, static_cast<CalculationKind>(m_kind), text, block);
    if (error.code == ErrorCode::None) return true;
    // Emptied again so that a caller cannot take a partial result for a stored form.
    block.setSize(0);
    return false;
}

bool CalcEntryField::getCalculation(std::string& stored) const {
    MemHandle block;
    stored.clear();
    // A block of 255 bytes still fits; at 256 the result is false and the string stays empty.
    if (!textToBlock(block) || block.size() > kShortCapacity) return false;
    stored.assign(block.text());
    return true;
}

CalcEntryField::LeaveCheck CalcEntryField::checkOnLeave() {
    if (!isBound()) return {};
    MemHandle block;
    const Notation::TextError error =
        calculationText().tokenizeText(m_scope, static_cast<CalculationKind>(m_kind), m_text, block);
    if (error.code != ErrorCode::None) {
        const auto number = static_cast<int16_t>(error.code);
        return {false, number, error.start, error.end, errorMessage(number)};
    }
    // The limit applies to the tokenised bytes and not to the typed characters, so no single place
    // is at fault and the whole text is selected.
    if (block.size() > static_cast<size_t>(m_maximumLength)) {
        return {false, kTooLong, 0, m_text.size(), errorMessage(kTooLong)};
    }
    setCalculation(block.bytes(), m_kind);
    return {};
}

}  // namespace pardo
