/*
 * Turns the lines of a row table into records and back, and answers the notation's name,
 * calculation and kind properties through those records. Reading goes from a line's cells to a
 * RowRecord in which a calculation is plain text; writing tokenizes that text again before it
 * stores the cells. Both work on the line in m_current, so remapItems, which walks the table,
 * moves it and puts it back. Item references are renumbered in the lines, the listed names and the
 * class variables, and class variables whose calculations show unresolved names are repaired
 * through the outbound map.
 */
#include <array>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/scope/RowTableSource.h"

// A row table's lines as text, as properties of the notation, and their item references.

namespace pardo {
namespace {

/// The kind byte that each calculated kind of line, from the first, stores with its calculation. Each is read and shown
/// as a calculation.
constexpr std::array<uint8_t, row_line::kLastCalculation - row_line::kFirstCalculation + 1> kStoredKinds = {
    11, 13, 14, 20, 23, 24, 22, 16};

/// The names of the kinds of lines: parts of one text, separated by "$".
constexpr TextId kKindNamesText{6001};
constexpr char kKindNameSeparator = '$';

struct KindName {
    int32_t kind;
    int part;  ///< from 1
};

// lineKindName searches by kind, so the order of entries is free, but each part must match the
// position of the name in the resource text. A kind that has no entry gets an empty name.
constexpr KindName kKindNames[] = {
    {row_line::kText, 8},
    {row_line::kAnd, 9},
    {row_line::kOr, 10},
    {row_line::kEqual, 1},
    {row_line::kNotEqual, 2},
    {row_line::kLess, 3},
    {row_line::kLessOrEqual, 4},
    {row_line::kGreater, 5},
    {row_line::kGreaterOrEqual, 6},
    {row_line::kCalculationTrue, 11},
    {row_line::kCalculationFalse, 12},
};

/// What the notation reads and assigns of a line.
constexpr int32_t kNameProperty = 443;
constexpr int32_t kCalculationProperty = 444;
constexpr int32_t kKindProperty = 570;
constexpr size_t kNameLength = 255;
constexpr size_t kCalculationLength = 10000000;
/// The constants of the kinds, whose values are the kinds.
constexpr ConstantRange kKindConstants{250, 269};

/// The name that a calculation shows for an item that it cannot find.
constexpr std::string_view kUnresolvedName = "#???";

// Both ends belong to the range. The test also guards storedKind, which would index outside its
// table for another kind.
bool isCalculated(int32_t kind) {
    return kind >= row_line::kFirstCalculation && kind <= row_line::kLastCalculation;
}

// Needs a kind that passes isCalculated. The first calculated kind gives index 0 and the stored
// byte 11, the third gives index 2 and 14.
CalculationKind storedKind(int32_t kind) {
    return CalculationKind{kStoredKinds[static_cast<size_t>(kind - row_line::kFirstCalculation)]};
}

// Cuts off one leading part per pass, then takes what stands before the next separator, or the
// rest when none follows. For "a$b$c" and part 2, one pass leaves "b$c" and the answer is "b";
// part 4 finds no separator in its third pass and gives an empty string.
std::string textPart(std::string_view text, int part) {
    for (int skipped = 1; skipped < part; ++skipped) {
        const size_t end = text.find(kKindNameSeparator);
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + 1);
    }
    return std::string(text.substr(0, text.find(kKindNameSeparator)));
}

void answerType(PropertyRequest& request, size_t length) {
    switch (request.access) {
        case PropertyRequest::Access::DataType: *request.result = Value::ofInt(int32_t(DataType::Character)); break;
        case PropertyRequest::Access::Subtype: *request.result = Value::ofInt(0); break;
        default: *request.result = Value::ofInt(static_cast<int32_t>(length)); break;
    }
}

std::string argumentText(const Value& argument) {
    return std::string(argument.toText().view());
}

std::string calculationTextOf(const ItemScope& scope, Calculation calculation) {
    return std::string(calculationText().detokenizeText(scope, calculation).text());
}

}  // namespace

std::string lineKindName(const RowRecord& record) {
    for (const KindName& name : kKindNames) {
        if (name.kind == record.kind) return textPart(resourceText(kKindNamesText), name.part);
    }
    return {};
}

RowRecord RowTableSource::readRow() {
    RowRecord record = initRowRecord();
    record.kind = kind();
    record.name = getName();
    // Null when the line has no content cell; a plain line's record then keeps the text and type
    // that initRowRecord gave it.
    Value* const content = lineCell(line_column::kContent);
    if (record.kind == row_line::kComment) {
        record.text = text8();
    } else if (isCalculated(record.kind)) {
        // Tokens are shown under the plain Tokens kind, not the stored kind byte. writeRow
        // tokenizes under the same kind, so the text read here can be written back.
        record.text = calculationTextOf(m_scope, {CalculationKind::Tokens, calculation().tokens});
    } else if (content) {
        record.text = std::string(content->toText().view());
        record.type = content->type();
    }
    return record;
}

Notation::TextError RowTableSource::writeRow(const RowRecord& record) {
    ListValue* const table = m_current == kNoLine ? nullptr : lines(true);
    // Without a current line, or when the table lacks that row, nothing is written and the result
    // is a default TextError, not a failure.
    if (!table || !table->hasRow(m_current)) return {};
    Value content;
    // An empty calculation is not tokenized: content stays an empty value and replaces the old
    // cell below.
    if (isCalculated(record.kind) && !record.text.empty()) {
        MemHandle tokens;
        const Notation::TextError error =
            calculationText().tokenizeText(m_scope, CalculationKind::Tokens, record.text, tokens);
        // Tokenizing comes before the first change to the line, so text with an error leaves its
        // kind, name and content as they were.
        if (error.code != ErrorCode::None) return error;
        content.setCalculation({storedKind(record.kind), tokens.bytes()});
    } else if (!isCalculated(record.kind) && record.kind != row_line::kComment) {
        content = Value::ofText(record.text);
    }
    setLineInt(line_column::kKind, record.kind);
    if (record.kind == row_line::kEmpty) return {};
    setName(record.name);
    if (record.kind == row_line::kComment) setText8(record.text);
    table->setCellAt(m_current, line_column::kContent, std::move(content));
    lineChanged(line_column::kContent);
    return {};
}

bool RowTableSource::handleRequest(PropertyRequest& request) {
    const bool isLineProperty = request.property == kNameProperty || request.property == kCalculationProperty ||
                                request.property == kKindProperty;
    if (!isLineProperty || m_current == kNoLine) return commonRequests().handleCommonRequest(request);
    const bool isText = request.property != kKindProperty;
    // The lengths of name and calculation are fixed, so their type questions need no row. Type
    // questions about the kind pass on to the common handling through the switch below.
    if (request.asksForType() && isText) {
        answerType(request, request.property == kNameProperty ? kNameLength : kCalculationLength);
        return true;
    }
    // An assignment reads the whole line too: one field of the record is replaced and the record
    // is written back. Assigning a name to a calculated line therefore tokenizes its calculation
    // again, and fails if that text does not tokenize.
    RowRecord record = readRow();
    switch (request.access) {
        case PropertyRequest::Access::Read:
            if (request.property == kNameProperty) {
                *request.result = Value::ofText(getItemName(record.name, 0, Translate::Yes).view());
            } else if (request.property == kCalculationProperty) {
                *request.result = Value::ofText(record.text);
            } else {
                request.result->setConstantOrInt(kKindConstants, record.kind);
            }
            return true;
        case PropertyRequest::Access::CanAssign: *request.result = Value::ofBoolean(true); return true;
        case PropertyRequest::Access::Assign: break;
        default: return commonRequests().handleCommonRequest(request);
    }
    if (!request.argument) return false;
    const Value& argument = *request.argument;
    if (request.property == kNameProperty) {
        ItemRef named = argument.toItemRef(m_scope);
        // An argument that gives no item reference is taken as the text of a name and looked up in
        // the scope. An unknown name fails before anything is written.
        if (named.isEmpty()) {
            const std::optional<ItemRef> found = resolveItemName(m_scope, argumentText(argument), 0, Translate::Yes);
            if (!found) return false;
            named = *found;
        }
        record.name = named;
    } else if (request.property == kCalculationProperty) {
        record.text = argumentText(argument);
    } else {
        const std::optional<int32_t> kind = argument.constantValue(kKindConstants);
        if (!kind) return false;
        // The text stays as it was read. A text line that becomes a calculated one has its text
        // tokenized, and a calculated line that becomes a text line keeps the text of its
        // calculation as content.
        record.kind = *kind;
    }
    return writeRow(record).code == ErrorCode::None;
}

void RowTableSource::repairVariableCalculations() {
    if (!outboundMap().isActive()) return;
    DefinitionList variables = classVariables();
    bool repaired = false;
    for (int n = 1; n <= variables.count(); ++n) {
        const Calculation stored = variables.getCalculation(n);
        if (stored.tokens.empty()) continue;
        if (calculationTextOf(m_scope, stored).find(kUnresolvedName) == std::string::npos) continue;
        MemHandle converted(stored.tokens);
        (void)outboundMap().convertBuffer(converted.mutableBytes());
        const Calculation candidate{stored.kind, converted.bytes()};
        // The conversion is judged by the text it yields, not by what convertBuffer returns. A
        // candidate that still shows an unresolved name is dropped, and the variable keeps its
        // stored tokens.
        if (calculationTextOf(m_scope, candidate).find(kUnresolvedName) != std::string::npos) continue;
        variables.setCalculation(n, candidate);
        repaired = true;
    }
    // The list is stored once, after the loop, and not at all when no variable was repaired.
    if (repaired) storeClassVariables(variables, true);
}

ErrorCode RowTableSource::remapItems(ItemNumberMap& map) {
    // getName, setName and lineCell work on the current line, so m_current serves as the counter.
    // A return from inside the loop would leave the caller on another line.
    const int kept = m_current;
    const int last = lastUsedRow(false);
    for (m_current = 1; m_current <= last; ++m_current) {
        ItemRef name = getName();
        if (remapReferenceItem(m_scope, name, map)) setName(name);
        if (Value* const content = lineCell(line_column::kContent, true);
            content && content->type() == DataType::Calculation && remapValueItems(m_scope, *content, map)) {
            lineChanged(line_column::kContent);
        }
    }
    m_current = kept;
    if (ListValue* const names = listedNames(false)) {
        for (int32_t row = 1; row <= names->rowCount(); ++row) {
            ItemRef listed = names->copyOfCell(row, kListedNameColumn).toItemRef(m_scope);
            // Just the group code of a listed name is remapped here; a row whose group does not
            // change keeps its cell, and the column is not marked as changed.
            int32_t group = listed.groupCode();
            if (!remapItemNumber(group, map)) continue;
            listed.setGroupCode(group);
            Value stored;
            stored.setCalculationFromItemRef(listed);
            names->setCellAt(row, kListedNameColumn, std::move(stored));
            markColumnChanged(root_column::kProperties);
        }
    }
    DefinitionList variables = classVariables();
    if (variables.count() > 0 && remapDefinitionItems(m_scope, variables, map)) storeClassVariables(variables, true);
    return ErrorCode::None;
}

}  // namespace pardo
