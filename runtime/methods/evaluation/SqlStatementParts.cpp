/*
 * Builds the text of an SQL statement from stored parts, each a type byte, a two-byte length and
 * its bytes. appendSqlParts() walks the parts and appendPart() adds text, runs a calculation or
 * binds an item. Bound items are listed in the order of their placeholders, because bindItem()
 * adds both together.
 */
#include "runtime/methods/evaluation/SqlStatementParts.h"

#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"

namespace pardo {
namespace {

constexpr size_t kPartHeader = 3;
constexpr std::string_view kDoubledBracket = "[[";
constexpr int kByteBits = 8;

void appendNameText(ItemAccess& items, const ItemScope& scope, Bytes bytes, SqlStatement& statement) {
    ExtendedValue text;
    // SQL text is kept as it was written, so the evaluated name text goes in as it stands.
    evaluateParameterOfKind(items, scope, kindByte(ParameterKind::NameText), bytes, DataType::Character, 0, text);
    CountedString scratch;
    statement.append(text.peekText(scratch));
}

void appendPart(ItemAccess& items, const ItemScope& scope, uint8_t type, Bytes bytes, SqlStatement& statement) {
    switch (type) {
        case sql_part::kNameText: return appendNameText(items, scope, bytes, statement);
        case sql_part::kCalculation:
        case sql_part::kEffectOnly: {
            // The calculation is run for its effects; its value does not enter the text.
            ExtendedValue ignored;
            evaluateParameterOfKind(items, scope, kindByte(ParameterKind::Calculation), bytes, DataType::AsStored, 0,
                                    ignored);
            return;
        }
        case sql_part::kBoundItem: {
            ItemRef item;
            // Bytes that give no reference add neither an item nor a placeholder, which keeps the
            // two in step.
            if (item.readTokens(scope, bytes) == 0) return;
            statement.bindItem(items.resolveIndirectItem(item));
            return;
        }
        case sql_part::kLiteral: {
            std::string_view text = asText(bytes);
            // Only a doubled bracket at the start is halved: [[a becomes [a, while a[[b stays as
            // it is.
            if (text.starts_with(kDoubledBracket)) text.remove_prefix(1);
            statement.append(text);
            return;
        }
        default: return;
    }
}

}  // namespace

void SqlStatement::append(std::string_view text) {
    // The min() keeps the subtraction from wrapping around. Text beyond the room is cut off and
    // the error recorded.
    const size_t room = kLongestText - std::min(m_text.size(), kLongestText);
    if (text.size() > room) recordError(ErrorCode::ValueTooLarge);
    m_text.append(text.substr(0, room));
}

void SqlStatement::bindItem(const ItemRef& item) {
    m_bound.push_back(item);
    append(kPlaceholder);
}

void appendSqlParts(ItemAccess& items, const ItemScope& scope, Bytes parts, SqlStatement& statement, bool separate) {
    // The first piece gets no separator; with both flags set, the later ones follow "\r\n".
    if (separate && !statement.text().empty()) {
        if (statement.carriageReturns) statement.append("\r");
        if (statement.lineFeeds) statement.append("\n");
        if (!statement.carriageReturns && !statement.lineFeeds) statement.append(" ");
    }
    size_t position = 0;
    while (position + kPartHeader <= parts.size()) {
        const uint8_t type = parts[position];
        // The high byte comes first, so 1 and 4 give 260.
        const size_t length = (size_t{parts[position + 1]} << kByteBits) | parts[position + 2];
        position += kPartHeader;
        // A length that runs past the end is cut to the bytes there are.
        const size_t kept = std::min(length, parts.size() - position);
        appendPart(items, scope, type, parts.subspan(position, kept), statement);
        position += kept;
    }
}

void appendSqlParameter(const CommandLine& line, int n, ItemAccess& items, const ItemScope& scope,
                        SqlStatement& statement, bool separate) {
    appendSqlParts(items, scope, line.getParameter(n).bytes, statement, separate);
}

}  // namespace pardo
