#include "runtime/sql/StatementText.h"

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlStatus.h"

namespace pardo::sql {
namespace {

constexpr int16_t kBadCalculationOrName = -8721;
constexpr int16_t kUnterminatedMarker = -5072;
/// A value that brings brackets back is expanded again; one that still does after this many passes never ends.
constexpr int kMaxExpansionPasses = 20;
constexpr char kOpen = '[';
constexpr char kClose = ']';
constexpr char kBindLead = '@';
constexpr int kByteBits = 8;
constexpr int kByteMask = 0xFF;

/// The text of the bracket at `open` replaced by its calculation's value, and where the scan goes on.
struct Replacement {
    int16_t status = status::kOk;
    size_t next = 0;
};

Replacement expandCalculation(std::string& text, size_t open, const ItemScope& scope) {
    const size_t close = text.find(kClose, open + 1);
    if (close == std::string::npos) return {kBadCalculationOrName, 0};
    const std::string calculation = text.substr(open + 1, close - open - 1);
    Value value;
    if (!evaluateCalculationText(scope, calculation, value)) return {kBadCalculationOrName, 0};
    CountedString scratch;
    const std::string pasted(value.peekText(scratch));
    text.replace(open, close - open + 1, pasted);
    return {status::kOk, open + pasted.size()};
}

Replacement bindMarker(std::string& text, size_t at, SqlCursor& cursor, const ItemScope& scope) {
    if (bound_marker::at(text, at)) return {status::kOk, at + bound_marker::kLength};
    const size_t nameStart = at + bound_marker::kOpening.size();
    const size_t close = text.find(kClose, nameStart);
    if (close == std::string::npos) return {kUnterminatedMarker, 0};
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, text.substr(nameStart, close - nameStart));
    if (!item) return {kBadCalculationOrName, 0};
    const std::string bound = bound_marker::text(cursor.addBindItem(*item));
    text.replace(at, close - at + 1, bound);
    return {status::kOk, at + bound.size()};
}

/// One pass over the text: every calculation replaced and every marker bound. `changed` tells whether a
/// calculation was replaced, since its value may bring brackets of its own.
int16_t expandPass(std::string& text, SqlCursor& cursor, const ItemScope& scope, bool& changed) {
    changed = false;
    size_t position = 0;
    while ((position = text.find(kOpen, position)) != std::string::npos) {
        if (position + 1 < text.size() && text[position + 1] == kOpen) {
            position += 2;
            continue;
        }
        const bool isMarker = position > 0 && text[position - 1] == kBindLead;
        const Replacement done =
            isMarker ? bindMarker(text, position - 1, cursor, scope) : expandCalculation(text, position, scope);
        if (done.status != status::kOk) return done.status;
        changed = changed || !isMarker;
        position = done.next;
    }
    return status::kOk;
}

}  // namespace

std::string bound_marker::text(int number) {
    std::string marker(kOpening);
    marker += static_cast<char>(kBoundByte);
    marker += static_cast<char>(number & kByteMask);
    marker += static_cast<char>((number >> kByteBits) & kByteMask);
    marker += kClosing;
    return marker;
}

std::optional<int> bound_marker::at(std::string_view text, size_t position) {
    if (position + kLength > text.size() || text.substr(position, kOpening.size()) != kOpening) return std::nullopt;
    if (static_cast<uint8_t>(text[position + 2]) != kBoundByte || text[position + kLength - 1] != kClosing)
        return std::nullopt;
    return static_cast<uint8_t>(text[position + 3]) | (static_cast<uint8_t>(text[position + 4]) << kByteBits);
}

bool evaluateCalculationText(const ItemScope& scope, std::string_view calculation, Value& result) {
    MemHandle tokens;
    const uint8_t kind = kindByte(ParameterKind::Calculation);
    if (tokenizeParameter(scope, kind, calculation, tokens).code != ErrorCode::None) return false;
    evaluator().evaluateParameter(currentItems(), scope, {static_cast<CalculationKind>(kind), tokens.bytes()}, result);
    result.makeOwned();
    return true;
}

int16_t appendStatement(SqlCursor& cursor, std::string_view given, const ItemScope& scope) {
    std::string text(given);
    const int bindsBefore = cursor.bindItemCount();
    bool changed = true;
    int16_t result = status::kOk;
    for (int pass = 0; changed && result == status::kOk; ++pass) {
        if (pass == kMaxExpansionPasses)
            result = kBadCalculationOrName;
        else
            result = expandPass(text, cursor, scope, changed);
    }
    if (result == status::kOk && !cursor.statement().empty()) text.insert(text.begin(), SqlCursor::kStatementJoin);
    if (result == status::kOk) result = cursor.appendStatementText(text);
    if (result != status::kOk) cursor.truncateBindItems(bindsBefore);
    return result;
}

}  // namespace pardo::sql
