/*
 * Turns stored parameters into values, choosing the way by their kind byte.
 * evaluateParameterOfKind() sets the current scope, calls evaluateAsKind() and then converts the
 * result or records the error. evaluateAsKind() and evaluatePart() call each other, since a
 * multi-part parameter is evaluated part by part, each by its own kind. evaluateAndAssignOfKind()
 * and evaluateToShared() run calculations themselves, by a plan where one can be used, so that the
 * result can be used straight from the value stack; the other kinds go through
 * evaluateParameterOfKind(). Whoever uses a result on the stack must be done with it before the
 * next evaluation.
 */
#include "runtime/methods/evaluation/ParameterEvaluation.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/evaluation/CalculationEvaluator.h"
#include "runtime/methods/evaluation/CalculationPlan.h"
#include "runtime/methods/evaluation/EvaluationHost.h"
#include "runtime/methods/evaluation/OperandLexer.h"

namespace pardo {
namespace {

constexpr uint8_t kNameMark = 31;
constexpr uint8_t kOpenBracket = '[';
constexpr uint8_t kPartCountKind = 127;
constexpr uint8_t kCalculatedKeys = 1;
// The keys follow two bytes, the second of which tells whether they are the keys themselves or a
// calculation that gives them.
constexpr size_t kKeyListStart = 2;
/// The mode byte of a mode list's first part, and the word that it shows.
constexpr uint8_t kQuoteMode = '\'';
constexpr uint8_t kBracketMode = '(';
constexpr TextId kQuoteModeWord{8211};
constexpr TextId kBracketModeWord{8210};

// A later success leaves this standing, since recordError() returns early without an error; a
// later failure replaces it.
ErrorCode s_lastError = ErrorCode::None;

ErrorCode recordError(ItemAccess& items, ErrorCode error) {
    if (error == ErrorCode::None) return error;
    s_lastError = error;
    evaluationHost().recordEvaluationError(items, error);
    return error;
}

// This goes by length and first byte alone, so a match may still prove to be more than one
// reference. readSingleItem() makes the real test.
bool isLoneShortReference(Bytes parameter) {
    return !parameter.empty() && parameter.size() <= calc::kLongestShortReference &&
           parameter[0] >= calc::kFirstItemByte;
}

/// Reads one item reference; false unless the bytes are exactly one.
bool readSingleItem(ItemAccess& items, const ItemScope& scope, Bytes parameter, Value& out) {
    ItemRef item;
    // All bytes must belong to the reference; one followed by an operator is refused before `out`
    // is touched.
    if (parameter.empty() || item.readTokens(scope, parameter) != parameter.size()) return false;
    items.getItemValue(item, DataType::AsStored, 0, out);
    out.makeOwned();
    return true;
}

/// Name text: plain text with calculations in brackets, whose results are written in their place.
ErrorCode evaluateNameText(ItemAccess& items, const ItemScope& scope, Bytes text, bool marked, Value& out) {
    std::string result;
    size_t position = 0;
    while (position < text.size()) {
        const uint8_t byte = text[position];
        // In marked text only the mark opens a calculation and a bracket on its own is copied as
        // text; in other text the bracket opens one.
        const bool opens = marked ? byte == kNameMark : byte == kOpenBracket;
        if (!opens) {
            result += static_cast<char>(byte);
            ++position;
            continue;
        }
        // An opener followed by a bracket stands for one literal bracket, so a[[b gives a[b in
        // unmarked text.
        const bool escaped = position + 1 < text.size() && text[position + 1] == kOpenBracket;
        if (escaped) {
            result += static_cast<char>(kOpenBracket);
            position += 2;
            continue;
        }
        // The evaluator gets the whole text and finds the end of the calculation itself, starting
        // just after the opener.
        CalculationEvaluator evaluator(items, scope, text, false);
        const EvaluationResult evaluated = evaluator.run(position + 1);
        if (evaluated.error != ErrorCode::None) {
            // One failed calculation drops the whole text, including what was already built.
            out.clear();
            return evaluated.error;
        }
        ExtendedValue part = *evaluated.value;
        CountedString scratch;
        result += part.peekText(scratch);
        // The byte at which the calculation stopped is stepped over, so it does not turn up in the
        // text.
        position = evaluated.end + 1;
    }
    out.setText(result);
    return ErrorCode::None;
}

ErrorCode evaluateKeyList(ItemAccess& items, const ItemScope& scope, Bytes parameter, Value& out) {
    // Keys that are not calculated are handed out as stored, without the two leading bytes; a
    // parameter of two bytes or fewer gives empty text.
    if (parameter.size() < kKeyListStart || parameter[1] != kCalculatedKeys) {
        out.setText(DataType::Character, parameter.size() > kKeyListStart ? parameter.subspan(kKeyListStart) : Bytes());
        return ErrorCode::None;
    }
    ExtendedValue text;
    // The answer is not needed here: a failed calculation has already been recorded and leaves
    // empty text, which ends as an empty list.
    evaluateParameterOfKind(items, scope, kindByte(ParameterKind::Calculation), parameter.subspan(kKeyListStart),
                            DataType::Character, 0, text);
    CountedString scratch;
    const std::string_view keys = text.peekText(scratch);
    if (keys.empty()) {
        out.setText("");
        return ErrorCode::None;
    }
    MemHandle stored;
    const TextError error = tokenizeParameter(scope, kindByte(ParameterKind::KeyList), keys, stored);
    if (error.code != ErrorCode::None) return error.code;
    // The tokenized list starts with the same two leading bytes as a stored one, and they are cut
    // off again.
    out.setText(DataType::Character, stored.size() > kKeyListStart ? stored.bytes().subspan(kKeyListStart) : Bytes());
    return ErrorCode::None;
}

ErrorCode evaluateCalculation(ItemAccess& items, const ItemScope& scope, Bytes parameter, bool compiled, Value& out) {
    // A lone reference is read straight from its item, without an evaluator. If the read is
    // refused, the evaluator starts on the same bytes from the beginning.
    if (!compiled && isLoneShortReference(parameter) && readSingleItem(items, scope, parameter, out))
        return ErrorCode::None;
    CalculationEvaluator evaluator(items, scope, parameter, compiled);
    const EvaluationResult result = evaluator.run();
    // On an error `out` stays as it was; evaluateParameterOfKind() then makes it empty text.
    if (result.error == ErrorCode::None) out = *result.value;
    return result.error;
}

ErrorCode evaluatePart(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter, int n, Value& out);

ErrorCode evaluateAsKind(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter, Value& out) {
    // This comes before the kinds are told apart, so even the part count of an empty parameter is
    // empty text and not 0.
    if (parameter.empty()) {
        out.setText("");
        return ErrorCode::None;
    }
    switch (kind) {
        case kindByte(ParameterKind::NameText): return evaluateNameText(items, scope, parameter, false, out);
        case kindByte(ParameterKind::BracketText): return evaluateNameText(items, scope, parameter, true, out);
        case kindByte(ParameterKind::Calculation):
        case kindByte(ParameterKind::LineCalculation): return evaluateCalculation(items, scope, parameter, false, out);
        case kCompiledKind: return evaluateCalculation(items, scope, parameter, true, out);
        case kindByte(ParameterKind::ItemReference):
            // Bytes that are not exactly one reference give empty text, without an error.
            if (!readSingleItem(items, scope, parameter, out)) out.setText("");
            return ErrorCode::None;
        case kindByte(ParameterKind::PlainText): out.setText(DataType::Character, parameter); return ErrorCode::None;
        case kindByte(ParameterKind::KeyList): return evaluateKeyList(items, scope, parameter, out);
        case kPartCountKind: out.setInt(parameterPartCount(parameter)); return ErrorCode::None;
        default: break;
    }
    // A multi-part kind on its own stands for its first part. The kinds from kFirstPartKind up
    // name a part: kFirstPartKind asks for part 1, kFirstPartKind + 2 for part 3.
    if (isMultiPartKind(kind)) return evaluatePart(items, scope, kind, parameter, 1, out);
    if (kind >= kFirstPartKind) return evaluatePart(items, scope, kind, parameter, kind - kFirstPartKind + 1, out);
    out.setText("");
    return ErrorCode::None;
}

ErrorCode evaluatePart(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter, int n, Value& out) {
    const bool modeByte = kind == kindByte(ParameterKind::ModeList);
    const std::optional<ParameterPart> part = findParameterPart(n, parameter, modeByte);
    // Asking for a part that is not there is no error and gives empty text.
    if (!part) {
        out.setText("");
        return ErrorCode::None;
    }
    const Bytes bytes = parameter.subspan(part->offset, part->length);
    const ErrorCode error = evaluateAsKind(items, scope, part->kind, bytes, out);
    if (error != ErrorCode::None || !modeByte || part->kind != kindByte(ParameterKind::NameText) || part->offset == 0)
        return error;
    // The mode byte stands just ahead of the part. An offset of 0 has been turned away above, as 0
    // - 1 would wrap around to a huge index. The two known modes add a slash and their word to the
    // name; others add nothing.
    const uint8_t mode = parameter[part->offset - 1];
    if (mode == kQuoteMode || mode == kBracketMode) {
        out.appendText("/");
        out.appendText(resourceText(mode == kQuoteMode ? kQuoteModeWord : kBracketModeWord));
    }
    return error;
}

/// Appends to the item where it lives or, where it cannot take the text in place, joins the two as con() does.
void appendPiece(ItemAccess& items, const ItemRef& target, KeptPlace& place, std::string_view piece) {
    // The kept place is used only if it belongs to this ItemAccess. Otherwise, or when the append
    // is refused, the whole value is read, joined and written back.
    if (place.access == &items && items.appendKept(place, target, piece)) return;
    Value joined;
    readKeptItem(items, target, place, joined);
    joined.makeOwned();
    if (joined.type() != DataType::Character) joined.toCharacter();
    joined.appendText(piece);
    writeKeptItemTaking(items, target, place, joined);
}

/// Calculate item as con(item, ...): what con() appends is evaluated on its own and appended to the item where it
/// lives, so that a text built piece by piece is not copied whole for each piece. A failure empties the item, as it
/// does for any calculation.
ErrorCode appendToItem(ItemAccess& items, const ItemScope& scope, const ItemRef& target, KeptPlace& place,
                       Bytes compiled, CalculationPlan& appended) {
    // A constant piece can be appended without running the evaluator at all.
    if (const std::string* constant = appended.constantText()) {
        appendPiece(items, target, place, *constant);
        return ErrorCode::None;
    }
    ValueStack& stack = valueStack();
    const int depth = stack.depth();
    CalculationEvaluator evaluator(items, scope, compiled, true);
    const EvaluationResult result = evaluator.run(appended);
    if (result.error != ErrorCode::None) {
        writeKeptItem(items, target, place, Value::ofText(""));
        return recordError(items, result.error);
    }
    // Once the evaluation has ended, the level with its result counts as free. Raising the depth
    // keeps it taken until the text is appended: with a depth of 3 and a result mark of 4, the
    // stack stays at 4 until the reset below.
    stack.setDepth(std::max(depth, stack.resultMark()));
    CountedString scratch;
    appendPiece(items, target, place, result.value->peekText(scratch));
    stack.setDepth(depth);
    return ErrorCode::None;
}

}  // namespace

// There is one scope for all, and the evaluating functions overwrite it without putting the
// earlier one back. A caller that still needs the earlier scope must copy it first.
ItemScope& currentEvaluationScope() {
    static ItemScope scope;
    return scope;
}

ErrorCode takeLastEvaluationError() {
    // Taking the error resets it, so a second call gives None until another evaluation fails.
    return std::exchange(s_lastError, ErrorCode::None);
}

ErrorCode evaluateParameterOfKind(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter,
                                  DataType type, uint8_t subtype, Value& out) {
    currentEvaluationScope() = scope;
    // Starting from a cleared value lets the test for Untyped below tell a missing result from an
    // old one.
    if (out.type() != DataType::Untyped) out.clear();
    const ErrorCode error = evaluateAsKind(items, scope, kind, parameter, out);
    if (error != ErrorCode::None) {
        out.setText("");
        return recordError(items, error);
    }
    if (out.type() == DataType::Untyped) out.setText("");
    // An error has returned by now, so its empty text is not converted to the requested type.
    if (type != DataType::AsStored) out.convertTo(type, subtype);
    return ErrorCode::None;
}

ErrorCode evaluateAndAssignOfKind(ItemAccess& items, const ItemScope& scope, const ItemRef& target, uint8_t kind,
                                  Bytes parameter, CalculationPlan* plan, KeptPlace* targetPlace) {
    // Every ordinary write goes through here, so that a kept place is used whenever the caller
    // gave one.
    const auto store = [&](const Value& value) {
        if (targetPlace)
            writeKeptItem(items, target, *targetPlace, value);
        else
            items.setItemValue(target, value);
    };
    const bool calculation = kind == kindByte(ParameterKind::Calculation) || kind == kCompiledKind;
    // A plan that does not fit this scope is set aside, and the calculation runs from its bytes
    // instead.
    if (plan && !plan->usableFrom(scope)) plan = nullptr;
    if (!calculation) {
        ExtendedValue value;
        const ErrorCode error = evaluateParameterOfKind(items, scope, kind, parameter, DataType::AsStored, 0, value);
        // After an error the value is empty text, and it is stored all the same, so a failure
        // empties the item here too.
        store(value);
        return error;
    }
    currentEvaluationScope() = scope;
    if (CalculationPlan* appended =
            plan && targetPlace && kind == kCompiledKind ? plan->appendedPart(target, scope) : nullptr)
        return appendToItem(items, scope, target, *targetPlace, parameter, *appended);
    ValueStack& stack = valueStack();
    const int depth = stack.depth();
    // A null answer means that the scalar run gave no result; the calculation then goes to the
    // evaluator below.
    if (plan && kind == kCompiledKind)
        if (ExtendedValue* level = CalculationEvaluator::runScalarPlan(items, scope, *plan)) {
            // The result's level stays taken while the target takes what it holds.
            stack.setDepth(std::max(depth, stack.resultMark()));
            if (targetPlace)
                writeKeptItemTaking(items, target, *targetPlace, *level);
            else
                items.setItemValue(target, *level);
            stack.setDepth(depth);
            return ErrorCode::None;
        }
    CalculationEvaluator evaluator(items, scope, parameter, kind == kCompiledKind);
    const EvaluationResult result = plan && kind == kCompiledKind ? evaluator.run(*plan) : evaluator.run();
    if (result.error != ErrorCode::None) {
        store(Value::ofText(""));
        return recordError(items, result.error);
    }
    stack.setDepth(std::max(depth, stack.resultMark()));
    if (result.value->type() == DataType::Untyped) {
        store(Value::ofText(""));
    } else if (ExtendedValue& level = stack.value(stack.resultMark()); targetPlace && &level == result.value) {
        // The result's level is free once the evaluation has ended, so the target takes what it holds.
        writeKeptItemTaking(items, target, *targetPlace, level);
    } else {
        // Either no place is kept or the value lies somewhere other than the result's level, so it
        // is passed as const and not taken.
        store(*result.value);
    }
    stack.setDepth(depth);
    return ErrorCode::None;
}

const Value& evaluateToShared(ItemAccess& items, const ItemScope& scope, uint8_t kind, Bytes parameter,
                              CalculationPlan* plan) {
    // Each call that does not return a stack level reuses this one value, so an earlier result
    // held by reference changes with it.
    static ExtendedValue shared;
    const bool calculation = kind == kindByte(ParameterKind::Calculation) || kind == kCompiledKind;
    if (plan && !plan->usableFrom(scope)) plan = nullptr;
    // A lone short reference that is not compiled goes the general way below, where
    // evaluateCalculation() reads its item directly.
    if (calculation && !(kind != kCompiledKind && isLoneShortReference(parameter))) {
        currentEvaluationScope() = scope;
        if (plan && kind == kCompiledKind)
            if (const ExtendedValue* level = CalculationEvaluator::runScalarPlan(items, scope, *plan)) return *level;
        CalculationEvaluator evaluator(items, scope, parameter, kind == kCompiledKind);
        const EvaluationResult result = plan && kind == kCompiledKind ? evaluator.run(*plan) : evaluator.run();
        if (result.error == ErrorCode::None && result.value->type() != DataType::Untyped) return *result.value;
        // Both a failure and an untyped result are shown as empty text, but only the failure is
        // recorded.
        shared.setText("");
        if (result.error != ErrorCode::None) recordError(items, result.error);
        return shared;
    }
    evaluateParameterOfKind(items, scope, kind, parameter, DataType::AsStored, 0, shared);
    return shared;
}

ErrorCode evaluateTextAt(ItemAccess& items, const ItemScope& scope, Bytes text, size_t start, size_t& end, Value& out) {
    currentEvaluationScope() = scope;
    // `end` comes in as the limit of the text to evaluate, cut to its size: an end of 50 in 20
    // bytes means 20.
    CalculationEvaluator evaluator(items, scope, text.first(std::min(end, text.size())), false);
    const EvaluationResult result = evaluator.run(start);
    // The stopping position is handed back after a failure too. The error is only returned, not
    // recorded, and `out` is then left alone.
    end = result.end;
    if (result.error == ErrorCode::None) out = *result.value;
    return result.error;
}

void MethodEvaluator::evaluateParameter(ItemAccess& items, const ItemScope& scope, Calculation parameter,
                                        Value& result) {
    // The error code needs no passing on, as it has been recorded and `result` holds empty text.
    evaluateParameterOfKind(items, scope, static_cast<uint8_t>(parameter.kind), parameter.tokens, DataType::AsStored, 0,
                            result);
}

void MethodEvaluator::evaluateAndAssign(ItemAccess& items, const ItemScope& scope, Calculation parameter,
                                        const ItemRef& target) {
    // Without a plan or a kept place, a calculation runs from its tokens and the item is written
    // by setItemValue().
    evaluateAndAssignOfKind(items, scope, target, static_cast<uint8_t>(parameter.kind), parameter.tokens);
}

void MethodEvaluator::noteFailedAssignment() {
    evaluationHost().noteFailedAssignment();
}

}  // namespace pardo
