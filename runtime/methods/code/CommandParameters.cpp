/*
 * Turns the stored parameters of a command line into items, numbers, texts, values and conditions,
 * and writes changed parameters back. Reading starts from getParameter() or from the two number
 * columns of the parameter row; stored tokens then go to the evaluator when a result is wanted, or
 * to the detokenizer when their written form is. Writing runs the other way: setCallNumber()
 * builds a text from the one getParameterText() shows, and setParameterFromText() turns it into
 * tokens. The character maps sit at the edges, outbound for text handed out and inbound for text
 * taken in.
 */
#include <algorithm>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {

namespace column = parameter_column;

namespace {

constexpr uint8_t kCallKind = kindByte(ParameterKind::CallArguments);
constexpr char kOpenArguments = '(';
constexpr char kCloseArguments = ')';

/// Kinds of several parts that pass on their first part alone.
bool passesFirstPartOnly(uint8_t kind) {
    return kind == kindByte(ParameterKind::FieldList) || kind == kindByte(ParameterKind::WordFieldList) ||
           kind == kindByte(ParameterKind::QueryFieldList) || kind == kindByte(ParameterKind::NamedFieldList);
}

Value evaluate(const ItemScope& context, const Parameter& parameter) {
    Value result;
    evaluator().evaluateParameter(currentItems(), context, parameter.asCalculation(), result);
    return result;
}

// Converts in place, so the length stays; without an active map the bytes are left as they are.
void convertOutbound(MutableBytes bytes, bool convert) {
    if (convert && outboundMap().isActive()) outboundMap().convertBuffer(bytes);
}

// The cell holds either a calculation or a plain number. Tokens decide: with none, the number is
// read straight from the cell and nothing is evaluated.
int32_t numberOfColumn(RowValue& row, int column, const ItemScope& context) {
    const Calculation calculation = row.cellCalculation(column);
    if (calculation.tokens.empty()) return row.peekColumnInt(column);
    return evaluate(context, {static_cast<uint8_t>(calculation.kind), calculation.tokens}).getInt();
}

std::optional<Parameter> calculationOfColumn(RowValue& row, int column) {
    const Calculation calculation = row.cellCalculation(column);
    if (calculation.tokens.empty()) return std::nullopt;
    return Parameter{static_cast<uint8_t>(calculation.kind), calculation.tokens};
}

// An empty value still sets the item, to a reference without a group, so the caller's earlier item
// does not survive a false answer. True says that the line names a value; it says nothing about
// what the reference led to.
bool followReference(ItemRef value, const ItemScope& context, ItemRef& item) {
    if (value.isEmpty()) {
        item = ItemRef(context, item_group::kNone, 0);
        return false;
    }
    item = currentItems().resolveIndirectItem(value);
    return true;
}

}  // namespace

bool CommandLine::getReferenceParameter(const ItemScope& context, ItemRef& item) const {
    return followReference(getValue(context), context, item);
}

bool CommandLine::getReferenceParameter2(const ItemScope& context, ItemRef& item) const {
    return followReference(getValue2(context), context, item);
}

int32_t CommandLine::evaluateNumberParameter(const ItemScope& context) const {
    // A line without parameters answers 0 before parameterRow() is asked for, the same answer as a
    // stored 0.
    if (!hasParameters()) return 0;
    return numberOfColumn(parameterRow(), column::kNumber, context);
}

int32_t CommandLine::evaluateNumberParameter2(const ItemScope& context) const {
    if (!hasParameters()) return 0;
    return numberOfColumn(parameterRow(), column::kNumber2, context);
}

// Nothing comes back both for a line without parameters and for a column that holds a plain
// number; evaluateNumberParameter() covers both forms.
std::optional<Parameter> CommandLine::getCalculationParameter() const {
    if (!hasParameters()) return std::nullopt;
    return calculationOfColumn(parameterRow(), column::kNumber);
}

std::optional<Parameter> CommandLine::getCalculationParameter2() const {
    if (!hasParameters()) return std::nullopt;
    return calculationOfColumn(parameterRow(), column::kNumber2);
}

// The bytes as stored, neither evaluated nor converted. The kind is optional: pass null when it is
// not wanted.
CountedString CommandLine::getRawText(uint8_t* kind) const {
    const Parameter parameter = getParameter(0, false);
    if (kind) *kind = parameter.kind;
    return CountedString(asText(parameter.bytes));
}

CountedString CommandLine::getTextParameter(const ItemScope& context, bool convert) const {
    const Parameter parameter = getParameter(0, true);
    if (parameter.empty()) return {};
    CountedString text = evaluate(context, parameter).toText();
    convertOutbound(text.mutableBytes(), convert);
    return text;
}

void CommandLine::getValueParameter(int n, const ItemScope& context, Value& value, bool convert) const {
    const Parameter parameter = getParameter(n, true);
    // An empty parameter overwrites the value with an empty text, so nothing the caller held
    // before is left in it.
    if (parameter.empty()) return value.setText(std::string_view());
    value = evaluate(context, parameter);
    if (convert && outboundMap().isActive()) outboundMap().convertValue(value);
}

void CommandLine::assignParameter(int n, const ItemScope& context, const ItemRef& target) const {
    const Parameter parameter = getParameter(n, true);
    // The target is written here too: an empty parameter clears it to an empty text instead of
    // leaving its old content.
    if (parameter.empty()) {
        Value empty;
        empty.setText(std::string_view());
        return currentItems().setItemValue(target, empty);
    }
    evaluator().evaluateAndAssign(currentItems(), context, parameter.asCalculation(), target);
}

// A line without a condition is false. An integer result is tested as an integer and every other
// type as a number, so that a fraction such as 0.5 is not cut to 0 first.
bool CommandLine::evaluateCondition(const ItemScope& context) const {
    const Parameter parameter = getParameter(0, true);
    if (parameter.empty()) return false;
    const Value result = evaluate(context, parameter);
    if (result.type() == DataType::Integer) return result.getInt() != 0;
    return result.getNumber() != 0;
}

MemHandle CommandLine::getParameterText(int n, const ItemScope& context, bool firstPart, bool convert) const {
    const Parameter parameter = getParameter(n, false);
    if (parameter.empty()) return {};
    // For a kind of several parts, the same bytes are read under kFirstPartKind, which limits the
    // text to the first part. For other kinds the flag changes nothing.
    const bool onlyFirst = firstPart && isMultiPartKind(parameter.kind);
    const uint8_t kind = onlyFirst ? kFirstPartKind : parameter.kind;
    MemHandle text = calculationText().detokenizeText(context, {static_cast<CalculationKind>(kind), parameter.bytes});
    convertOutbound(text.mutableBytes(), convert);
    return text;
}

// Answers only when the parts have to be handled one by one: a single part, or a kind that passes
// on its first part alone, gives nothing.
std::optional<Parameter> CommandLine::getPartsParameter() const {
    const Parameter parameter = getParameter(0, false);
    if (!isMultiPartKind(parameter.kind) || parameterPartCount(parameter.bytes) <= 1) return std::nullopt;
    if (passesFirstPartOnly(parameter.kind)) return std::nullopt;
    return parameter;
}

// The first part of the call arguments is the number of the called command. 0 stands for a line
// that holds no call.
int32_t CommandLine::getCallNumber(const ItemScope& context) const {
    const Parameter parameter = getParameter(0, false);
    if (parameter.empty() || parameter.kind != kCallKind) return 0;
    return evaluate(context, {kFirstPartKind, parameter.bytes}).getInt();
}

// Looks the first part of the parameter up in a run of consecutive texts, ignoring case. Each text
// carries its number at its end: a matching keyword that ends in 3 answers 3. The run must end
// with an empty text, which is the loop's only stop without a match.
std::optional<int32_t> CommandLine::matchKeyword(int32_t firstText, const ItemScope& context) const {
    const MemHandle stored = getParameterText(0, context, true, true);
    CountedString wanted(withoutSpaces(stored.text(), true, true));
    wanted.toUpper();
    for (TextId id{firstText};; id = id + 1) {
        CountedString keyword(resourceText(id));
        if (keyword.empty()) return std::nullopt;
        // The number has to come off before the comparison, since the wanted text does not carry
        // one.
        const int32_t number = keyword.takeTrailingNumber();
        keyword.toUpper();
        if (keyword.view() == wanted.view()) return number;
    }
}

void EditableCommandLine::setCallNumber(const ItemScope& context, int32_t number) {
    if (!hasParameters()) return;
    std::string arguments;
    if (getParameter(0, false).kind == kCallKind) {
        // The text is shown with outbound conversion because setParameterFromText() converts it
        // inbound again.
        const MemHandle shown = getParameterText(0, context, false, true);
        arguments = withoutSpaces(shown.text(), true, true);
        // Cuts the old number off: "12(a,b)" becomes "(a,b)", which with number 30 is stored from
        // "30(a,b)". The search begins at the second character, so a parenthesis that opens the
        // text itself is not taken for the start of the arguments.
        const size_t open = arguments.find(kOpenArguments, 1);
        if (open != std::string::npos) arguments.erase(0, open);
        if (!arguments.empty() && !(arguments.front() == kOpenArguments && arguments.back() == kCloseArguments))
            arguments = kOpenArguments + arguments + kCloseArguments;
    }
    // A call without arguments still needs its parentheses, giving for example "30()"; a first
    // parameter of another kind is replaced in the same way.
    if (arguments.empty()) arguments = "()";
    const std::string text = std::string(intToText(number).view()) + arguments;
    (void)setParameterFromText(context, 0, kCallKind, text);
}

// Stores the parameter only once its text has been read without error. On a fault the line keeps
// its old parameter, and the answer carries the error code with the start and end of the faulty
// stretch.
TextFault EditableCommandLine::setParameterFromText(const ItemScope& context, int n, uint8_t kind,
                                                    std::string_view text) {
    std::string converted(text);
    if (inboundMap().isActive())
        inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(converted.data()), converted.size()});
    // Plain text is stored as it is written.
    if (kind == kindByte(ParameterKind::PlainText)) {
        setParameterBytes(n, {kind, asBytes(converted)});
        return {};
    }
    MemHandle tokens;
    const Notation::TextError error =
        calculationText().tokenizeText(context, static_cast<CalculationKind>(kind), converted, tokens);
    if (error.code != ErrorCode::None) return {static_cast<int16_t>(error.code), error.start, error.end};
    setParameterBytes(n, {kind, tokens.bytes()});
    return {};
}

}  // namespace pardo
