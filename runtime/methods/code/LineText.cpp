/*
 * Writes a command line as the text that a reader sees. LineWriter takes the command's layout,
 * starts the output with the command's name, and then adds values, options and main parameter in
 * the order the layout gives, with the comment last. The "$" marks of a name become placeholder
 * bytes in the shared output; a part takes the first one left or goes to the end, so the order of
 * the phases decides where each part lands. The CommandLine functions at the end start a writer or
 * render a single part, and the writer gets its own parts from them.
 */
#include <algorithm>
#include <array>
#include <string>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/CommentMark.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {

namespace {

constexpr TextId kTwoValuesTemplate{2640};
constexpr TextId kValuePrefix{2641};
constexpr TextId kOtherValuePrefix{2649};
constexpr TextId kUnnamedCommand{2695};
constexpr TextId kForTemplate{2768};
constexpr TextId kValueTemplateW{3371};
constexpr TextId kValueTemplateX{3372};
constexpr TextId kMainTemplate{3373};
constexpr TextId kResultWord{25002};
constexpr TextId kFirstKeyword{20461};
constexpr int kKeywordCount = 20;
// Compared with the layout's name text to recognize the two loops whose main parameter is split by
// writeRange().
constexpr int32_t kForRangeName = 2761;
constexpr int32_t kForListName = 2764;
constexpr int kForListReverseOption = 3;

/// The marker of a place in a line's text that a part fills.
constexpr char kPlaceholder = '\0';
/// Separates the parts of a loop's range while its text is written.
constexpr char kRangeSeparator = 5;
// The blanks in front matter: a comment mark is only taken as the start of a comment where a word
// begins.
constexpr std::string_view kCommentMarker = "     ;; ";
constexpr char kExternalPrefix = 'X';

/// A text of the resource module as the line shows it: "$" marks become placeholders.
std::string loadLabelText(TextId id, bool raw) {
    std::string text(resourceText(id));
    if (!raw && inboundMap().isActive())
        inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    std::ranges::replace(text, '$', kPlaceholder);
    return text;
}

// Option labels are shown without their "&" characters.
std::string withoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

/// Puts the part at the first placeholder, or behind a blank at the end.
void insertPart(std::string& output, std::string_view part) {
    // An empty part still uses up its placeholder; where there is none, it leaves a single blank
    // at the end.
    const size_t place = output.find(kPlaceholder);
    if (place == std::string::npos) {
        output += ' ';
        output += part;
    } else {
        output.replace(place, 1, part);
    }
}

/// Fills each "$" of a text in turn; a "$" inside a filling stays.
std::string fillTemplate(std::string_view pattern, std::span<const std::string> fillings) {
    std::string text;
    size_t next = 0;
    for (const char character : pattern) {
        // Once the fillings run out, a further "$" is copied as it stands: "$ to $" with the one
        // filling "a" gives "a to $".
        if (character == '$' && next < fillings.size())
            text += fillings[next++];
        else
            text += character;
    }
    return text;
}

// Turns stored tokens into text; raw leaves out the outbound character conversion.
std::string detokenized(const ItemScope& context, uint8_t kind, Bytes bytes, bool raw) {
    MemHandle text = calculationText().detokenizeText(context, {static_cast<CalculationKind>(kind), bytes});
    if (!raw && outboundMap().isActive()) outboundMap().convertBuffer(text.mutableBytes());
    return std::string(text.text());
}

/// Writes one line: it holds what every phase needs.
class LineWriter {
public:
    /// The short form fills a template of two values in place, keeping what follows its second value.
    LineWriter(const CommandLine& line, const ClassRef& owner, const ItemScope& context, bool raw, bool shortForm)
        : m_line(line), m_owner(owner), m_context(context), m_raw(raw), m_short(shortForm) {}

    std::string write();

private:
    int32_t externalCommand() const;
    bool writeName();
    void writeDeclaration();
    void writePhase(int phase);
    void writeValues();
    void writeOptions();
    void writeMain();
    void writeRange(const std::string& parameter);
    void writeComment();
    int32_t chosenNumber();
    std::string partText(LinePart part) const;

    // Line, owner and context are held by reference and must outlive the writer, which is made for
    // a single write().
    const CommandLine& m_line;
    const ClassRef& m_owner;
    const ItemScope& m_context;
    bool m_raw;
    bool m_short;
    // Set at the start of write(), before the name and the phases that depend on it.
    CommandLayout m_layout;
    std::string m_output;
    // The line's number once it has been evaluated; empty before that.
    std::optional<int32_t> m_number;
};

int32_t LineWriter::externalCommand() const {
    if (m_line.command() != command::kExternalCall) return 0;
    return m_line.getCallNumber(m_context);
}

// False means that the layout has no name text: the output is then the general text for an unnamed
// command, and write() stops there without parts or comment.
bool LineWriter::writeName() {
    if (m_line.command() == command::kExternalCall) {
        const int32_t number = externalCommand();
        const ExternalName* const external = externalsRegistry().commandById(number);
        // An external command that is not registered is shown by its number, for example X12.
        m_output = external ? external->name : kExternalPrefix + std::string(intToText(number).view());
        std::ranges::replace(m_output, '$', kPlaceholder);
        return true;
    }
    m_output = loadLabelText(TextId{m_layout.nameText}, m_raw);
    if (!m_output.empty()) return true;
    m_output = loadLabelText(kUnnamedCommand, m_raw);
    return false;
}

std::string LineWriter::write() {
    // An empty line gives an empty text, without looking for a comment.
    if (m_line.command() == method_code::kEmptyLine) return {};
    m_layout = getCommandLayout(m_line.command(), externalCommand());
    if (!writeName()) return m_output;
    const bool reversed = m_layout.hasFlag(CommandLayout::Reversed);
    if (m_layout.has(layout_position::kDeclaration)) {
        writeDeclaration();
    } else {
        // Reversed puts the main parameter first, so it takes the first placeholder before options
        // and values are written.
        for (const int phase : reversed ? std::array{3, 2, 1} : std::array{1, 2, 3}) writePhase(phase);
    }
    writeComment();
    return m_output;
}

void LineWriter::writeDeclaration() {
    const ItemRef variable = m_line.getValue(m_context);
    // Without a variable there is neither a type nor an initial value to show, so only the name
    // remains, followed by the comment if there is one.
    if (variable.isEmpty()) return;
    m_output += ' ';
    m_output += itemNames().getItemName(variable).view();
    // With its detail and length, so that reading the line back declares the same type.
    const CountedString type = describeDataType(currentItems().getDeclaredType(variable), m_context.library,
                                                {.main = true, .detail = true, .length = true});
    if (!type.empty()) {
        m_output += " (";
        m_output += type.view();
        m_output += ')';
    }
    // The main parameter comes right behind the type, as the initial value. Options and values of
    // a declaration are written only when the layout is reversed.
    writePhase(3);
    if (m_layout.hasFlag(CommandLayout::Reversed)) {
        writePhase(2);
        writePhase(1);
    }
}

void LineWriter::writePhase(int phase) {
    switch (phase) {
        case 1: return writeValues();
        case 2: return writeOptions();
        default: return writeMain();
    }
}

std::string LineWriter::partText(LinePart part) const {
    Value text;
    m_line.renderValueInto(part, m_context, text, m_raw);
    return std::string(asText(text.bytes()));
}

// Evaluated on first use and then kept: keyword and radio choices see the same number, and a
// calculation runs at most once for each writer.
int32_t LineWriter::chosenNumber() {
    if (!m_number) m_number = m_line.evaluateNumberParameter(m_context);
    return *m_number;
}

// The three forms exclude one another: two values in a template, one value with an optional prefix
// or wrapper, or a keyword picked by number.
void LineWriter::writeValues() {
    using namespace layout_position;
    if (m_layout.has(kValue) && m_layout.has(kValue2)) {
        const std::string pattern = loadLabelText(kTwoValuesTemplate, m_raw);
        const std::string first = partText(LinePart::Value);
        std::string second = partText(LinePart::Value2);
        // A missing second value repeats the first, so a range of one value reads as from that
        // value to itself.
        if (second.empty()) second = first;
        // With a pattern "$ to $ now" and the values 2 and 5, the short form gives "2 to 5 now",
        // while the form below ends behind the second value and gives "2 to 5".
        if (m_short) {
            std::string filled = pattern;
            for (const std::string* value : std::array<const std::string*, 2>{&first, &second}) {
                const size_t place = filled.find(kPlaceholder);
                if (place != std::string::npos) filled.replace(place, 1, *value);
            }
            m_output += ' ' + filled;
            return;
        }
        // A missing placeholder counts as the end of the pattern. Without any, the whole pattern
        // is written, followed by both values; this also keeps substr() within its range.
        const size_t firstPlace = std::min(pattern.find(kPlaceholder), pattern.size());
        const size_t secondPlace = std::min(pattern.find(kPlaceholder, firstPlace + 1), pattern.size());
        m_output += ' ';
        m_output += pattern.substr(0, firstPlace);
        m_output += first;
        if (firstPlace < pattern.size()) m_output += pattern.substr(firstPlace + 1, secondPlace - firstPlace - 1);
        m_output += second;
        return;
    }
    if (m_layout.has(kValue)) {
        std::string value = partText(LinePart::Value);
        const bool prefixV = m_layout.hasFlag(CommandLayout::ValuePrefixV);
        const bool prefixA = m_layout.hasFlag(CommandLayout::ValuePrefixA);
        // If both flags are set, the A prefix wins. The prefix is left out for an empty value, as
        // there would be nothing behind it.
        if (!value.empty() && (prefixV || prefixA)) {
            m_output += ' ';
            m_output += loadLabelText(prefixA ? kOtherValuePrefix : kValuePrefix, m_raw);
        } else if (m_layout.hasFlag(CommandLayout::ValueTemplateW) || m_layout.hasFlag(CommandLayout::ValueTemplateX)) {
            const TextId wrapper = m_layout.hasFlag(CommandLayout::ValueTemplateW) ? kValueTemplateW : kValueTemplateX;
            // The wrapper is filled even when the value is empty, so its own words still appear.
            value = fillTemplate(resourceText(wrapper), std::array{value});
        } else if (m_line.command() == command::kExternalCall && !value.empty()) {
            m_output += ' ';
            m_output += loadLabelText(kResultWord, m_raw);
        }
        // The value goes into the first placeholder, which may be one that the prefix text has
        // just brought in.
        insertPart(m_output, value);
        return;
    }
    if (m_layout.has(kKeywordChoice)) {
        const int32_t number = chosenNumber();
        // A negative number stands for no keyword, so nothing is added.
        if (number < 0) return;
        for (int k = 0; k < kKeywordCount; ++k) {
            CountedString keyword(resourceText(kFirstKeyword + k));
            if (keyword.empty()) return;
            // Besides comparing, this takes the number off the keyword, so that only the words are
            // written below. An empty text before it ends the list early.
            if (keyword.takeTrailingNumber() != number) continue;
            m_output += ' ';
            m_output += keyword.view();
            return;
        }
    }
}

void LineWriter::writeOptions() {
    using namespace layout_position;
    std::vector<int32_t> labels;
    // The position of a radio button is also the number that chooses it: with a chosen number of
    // 2, only a button at position 2 can add its label.
    for (int position = kFirstRadio; position <= kLastRadio; ++position)
        if (m_layout.has(position) && chosenNumber() == position) labels.push_back(m_layout.label(position));
    constexpr int kOptionBoxes = 8;
    for (int option = 1; option <= kOptionBoxes; ++option) {
        const int32_t label = m_layout.optionLabel(option);
        if (label > 0 && m_line.testOption(option)) labels.push_back(label);
    }
    for (size_t k = 0; k < labels.size(); ++k) {
        // The labels share one pair of parentheses: two of them give " (a,b)", and none leaves the
        // output unchanged.
        m_output += k == 0 ? " (" : ",";
        m_output += withoutAmpersands(loadLabelText(TextId{labels[k]}, m_raw));
    }
    if (!labels.empty()) m_output += ')';
}

void LineWriter::writeMain() {
    using namespace layout_position;
    if (!m_layout.has(kMain)) return;
    const bool isRange = m_layout.nameText == kForRangeName || m_layout.nameText == kForListName;
    std::string parameter;
    {
        // While the override is in place, the parts of a loop's range are separated by a control
        // byte, so writeRange() can split them without being misled by a comma inside a part. The
        // inner block ends it before any other text is rendered.
        const std::optional<ListSeparatorOverride> separator =
            isRange ? std::optional<ListSeparatorOverride>(std::in_place, kRangeSeparator) : std::nullopt;
        parameter = partText(LinePart::Main);
    }
    if (m_layout.hasFlag(CommandLayout::MainTemplate) && !parameter.empty())
        parameter = fillTemplate(resourceText(kMainTemplate), std::array{parameter});
    bool plain = m_layout.hasFlag(CommandLayout::PlainMain);
    if (m_layout.has(kClassKind) || m_layout.has(kMethodName)) {
        // Written plain, a comment mark in the name would start the line's comment; in braces the line reads it whole.
        if (holdsCommentStart(parameter, true)) {
            // This form returns at once, so no method name is added behind it.
            m_output += " {" + parameter + "}";
            return;
        }
        // The found method is added in braces of its own; setting plain keeps the whole from being
        // put in braces once more.
        if (const std::optional<std::string> method = namedMethodOf(m_line, m_owner, m_context)) {
            parameter += " {" + *method + "}";
            plain = true;
        }
    }
    if (isRange) return writeRange(parameter);
    // A placeholder still open in the output takes the parameter without braces or "=".
    if (m_output.find(kPlaceholder) != std::string::npos) return insertPart(m_output, parameter);
    if (!plain) {
        if (!parameter.empty()) m_output += " {" + parameter + "}";
    } else if (m_layout.has(kDeclaration)) {
        if (!parameter.empty()) m_output += " = " + parameter;
    } else {
        // Plain text is written even when it is empty, which leaves a blank at the end.
        m_output += ' ' + parameter;
    }
}

// Fills the loop template with three parts. They start from defaults, 1 for each in a range loop;
// a list loop runs from 1 to #LN, or from #LN to 1 when its reverse option is set.
void LineWriter::writeRange(const std::string& parameter) {
    constexpr std::string_view kFirstLine = "1";
    constexpr std::string_view kLastLine = "#LN";
    std::array<std::string, 3> parts{std::string(kFirstLine), std::string(kFirstLine), std::string(kFirstLine)};
    if (m_layout.nameText == kForListName) {
        const bool reverse = m_line.testOption(kForListReverseOption);
        parts[0] = reverse ? kLastLine : kFirstLine;
        parts[1] = reverse ? kFirstLine : kLastLine;
    }
    size_t start = 0;
    // Parts that the parameter does not give keep their defaults: "2" and "9" with one separator
    // between them leave the third at 1. The last part takes all the remaining text, further
    // separators included.
    for (size_t k = 0; k < parts.size() && start <= parameter.size() && !parameter.empty(); ++k) {
        const size_t end = k + 1 < parts.size() ? std::min(parameter.find(kRangeSeparator, start), parameter.size())
                                                : parameter.size();
        parts[k] = parameter.substr(start, end - start);
        start = end + 1;
    }
    // The parentheses around the whole parameter end up on the outer parts: "(2", "9" and "3)"
    // become 2, 9 and 3.
    if (!parts[0].empty() && parts[0].front() == '(') parts[0].erase(0, 1);
    if (!parts[2].empty() && parts[2].back() == ')') parts[2].pop_back();
    m_output += fillTemplate(resourceText(kForTemplate), parts);
}

void LineWriter::writeComment() {
    // Parameter 1 holds the comment as plain text, so it is copied without the detokenizer and
    // only converted for output.
    const Parameter comment = m_line.getParameter(1);
    if (comment.empty()) return;
    std::string text(asText(comment.bytes));
    if (!m_raw && outboundMap().isActive())
        outboundMap().convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    m_output += kCommentMarker;
    m_output += text;
}

}  // namespace

Value CommandLine::renderText(const ClassRef& owner, const ItemScope& context, bool raw) const {
    Value text;
    text.setText(LineWriter(*this, owner, context, raw, false).write());
    return text;
}

// Differs from renderText() only for lines with two values, where the text behind the second value
// is kept.
CountedString CommandLine::renderTextShort(const ClassRef& owner, const ItemScope& context, bool raw) const {
    return CountedString(LineWriter(*this, owner, context, raw, true).write());
}

// For a value, the first form that is present wins: the name of an item, then a calculation, then
// the plain number of the column.
void CommandLine::renderValueInto(LinePart part, const ItemScope& context, Value& text, bool raw) const {
    using namespace parameter_column;
    if (part == LinePart::Main) {
        const Parameter main = getParameter(0, false);
        return text.setText(main.empty() ? std::string() : detokenized(context, main.kind, main.bytes, raw));
    }
    const bool first = part == LinePart::Value;
    const ItemRef item = first ? getValue(context) : getValue2(context);
    if (!item.isEmpty()) return text.setText(itemNames().writtenItemName(item).view());
    const std::optional<Parameter> calculation = first ? getCalculationParameter() : getCalculationParameter2();
    if (calculation) {
        std::string shown = detokenized(context, calculation->kind, calculation->bytes, raw);
        constexpr int16_t kBracketedValues = 3;
        // Commands of this value kind show a calculated value in brackets, so a calculation a+1
        // reads [a+1]; item names and plain numbers stay without them.
        if (getCommandLayout(command()).valueKind == kBracketedValues) shown = "[" + shown + "]";
        return text.setText(shown);
    }
    const int32_t number = hasParameters() ? parameterRow().peekColumnInt(first ? kNumber : kNumber2) : 0;
    // A number of 0 counts as not given and shows as empty, which is also how writeValues() finds
    // that a second value is missing.
    text.setText(number == 0 ? std::string() : std::string(intToText(number).view()));
}

CountedString CommandLine::renderValueText(LinePart part, const ItemScope& context, bool raw) const {
    if (part == LinePart::Main && getCommandLayout(command()).has(layout_position::kDeclaration)) {
        // A declaration shows the initial value that its variable holds now, which the variable's definition keeps.
        const ItemRef variable = getValue(context);
        const MethodScope* const scope = MethodScope::fromItemScope(context);
        // Outside a method scope, or for a variable that is not local, the text comes from the
        // line's own parameter below.
        if (scope && variable.groupCode() == item_group::kLocalVariables) {
            const Calculation initial = scope->localVariables().getCalculation(variable.itemNumber());
            // No initial value in the definition gives an empty text, even if the line itself
            // still stores one.
            if (initial.tokens.empty()) return {};
            return CountedString(detokenized(context, static_cast<uint8_t>(initial.kind), initial.tokens, raw));
        }
    }
    Value text;
    renderValueInto(part, context, text, raw);
    return CountedString(asText(text.bytes()));
}

}  // namespace pardo
