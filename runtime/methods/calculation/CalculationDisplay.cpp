/*
 * Turns the stored tokens of a calculation back into written text or, when the buffer maps kinds,
 * tells for the stored bytes what kind of token they belong to. detokenizeCalculation() starts
 * run(), which picks a method by the first byte of each token; that method takes the position of
 * its token and returns the position after it. Both uses share one walk: append() takes the text
 * to show, mark() a count of stored bytes and their kind, and show() both together. The two
 * lengths often differ, so the counts must follow the stored bytes and not the text.
 */
#include <algorithm>
#include <array>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/methods/calculation/FunctionNames.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

using namespace text_scan;

// Longer function names are cut to this length; it also sizes the buffer in showFunction().
constexpr size_t kShownNameLength = 14;
// Shown in place of an item whose tokens cannot be read.
constexpr std::string_view kUnknownItem = "#???";

/// Shows stored tokens, or maps their kinds, from a position to the end byte.
class CalculationDisplay {
public:
    // Keeps references to the scope and the buffer, so both must outlive the object.
    CalculationDisplay(const ItemScope& scope, Bytes stored, TokenBuffer& out)
        : m_scope(scope), m_stored(stored), m_out(out) {}

    size_t run(size_t position);

private:
    size_t showPlainRun(size_t position);
    size_t showLiteral(size_t position);
    size_t showOperator(size_t position);
    size_t showFunction(size_t position);
    size_t showExternal(size_t position);
    std::string_view storedText(size_t position, size_t length) const {
        return asText(m_stored.subspan(position, length));
    }

    const ItemScope& m_scope;
    Bytes m_stored;
    TokenBuffer& m_out;
};

size_t CalculationDisplay::run(size_t position) {
    while (position < m_stored.size()) {
        const uint8_t byte = m_stored[position];
        // The end byte is not consumed: the returned position points at it, or equals the size
        // when the bytes run out first.
        if (byte == kEnd || byte == kEmbeddedEnd) break;
        if (byte == kQuote) {
            position = showLiteral(position);
        } else if (isDigit(static_cast<char>(byte)) || byte == '.') {
            position = showPlainRun(position);
        } else if (byte >= kFirstItemLead) {
            // The order of the tests matters: whatever none of them claims is taken for a function
            // code at the end.
            position = detokenizeItemToken(m_scope, m_stored, position, m_out);
        } else if (byte <= op::kLast || byte == op::kSeparator || byte == op::kUnaryMinus) {
            position = showOperator(position);
        } else {
            position = showFunction(position);
        }
    }
    return position;
}

// Copies bytes up to the next one that is not above kHighestPlainByte, or to the embedded end. A
// number is stored with a point and shown with the decimal separator in the settings: with a
// comma, 3.25 becomes 3,25.
size_t CalculationDisplay::showPlainRun(size_t position) {
    const char decimal = settings().decimalSeparator;
    const size_t start = position;
    while (position < m_stored.size() && m_stored[position] > kHighestPlainByte && m_stored[position] != kEmbeddedEnd) {
        const char character = static_cast<char>(m_stored[position++]);
        m_out.append(static_cast<uint8_t>(character == '.' ? decimal : character));
    }
    m_out.mark(position - start, ByteKind::Text);
    return position;
}

size_t CalculationDisplay::showLiteral(size_t position) {
    // A marker byte after the opening quote says that the text was written in double quotes. Quote
    // and marker are two stored bytes but show as one character.
    const bool doubleQuoted = position + 1 < m_stored.size() && m_stored[position + 1] == kDoubleQuoted;
    const char delimiter = doubleQuoted ? '"' : '\'';
    const size_t opening = doubleQuoted ? 2 : 1;
    m_out.show(std::string_view(&delimiter, 1), opening, ByteKind::Punctuation);
    position += opening;
    const size_t start = position;
    while (position < m_stored.size()) {
        const char character = static_cast<char>(m_stored[position]);
        if (character == '\'') {
            // A quote inside the text is stored twice, and a single one ends it. The stored pair
            // in it''s shows as it''s between single quotes and as it's between double quotes.
            if (position + 1 >= m_stored.size() || m_stored[position + 1] != kQuote) break;
            m_out.append(doubleQuoted ? "'" : "''");
            position += 2;
        } else {
            // Between double quotes it is the double quote that has to be doubled in the shown
            // text.
            m_out.append(doubleQuoted && character == '"' ? std::string_view("\"\"") : std::string_view(&character, 1));
            ++position;
        }
    }
    m_out.mark(position - start, ByteKind::Text);
    // Text that runs to the end of the bytes without a closing quote is shown without one.
    if (position < m_stored.size()) {
        m_out.show(std::string_view(&delimiter, 1), 1, ByteKind::Punctuation);
        ++position;
    }
    return position;
}

size_t CalculationDisplay::showOperator(size_t position) {
    const uint8_t code = m_stored[position];
    // Declared outside the branch because shown points at it until show() is called.
    char separator = listSeparator();
    std::string_view shown;
    if (code == op::kSeparator) {
        separator = settings().calcSeparator;
        shown = std::string_view(&separator, 1);
    } else if (code == op::kUnaryMinus) {
        shown = "-";
    } else {
        // The table gives each operator two characters and codes count from 1, so code 3 starts at
        // character 4. A blank in second place pads a one-character operator and is dropped.
        shown = kOperatorTable.substr((code - 1) * 2, 2);
        if (shown[1] == ' ') shown = shown.substr(0, 1);
    }
    m_out.show(shown, 1, ByteKind::Punctuation);
    return position + 1;
}

size_t CalculationDisplay::showFunction(size_t position) {
    const uint8_t code = m_stored[position];
    if (code == function_code::kExternal) return showExternal(position);
    const std::string_view name = functionName(code).substr(0, kShownNameLength);
    // One longer than the name limit, to leave room for the bracket. The function's single stored
    // byte stands for both its name and the opening bracket.
    std::array<char, kShownNameLength + 1> shown{};
    std::ranges::transform(name, shown.begin(), lowerChar);
    shown[name.size()] = '(';
    m_out.show(std::string_view(shown.data(), name.size() + 1), 1, ByteKind::Function);
    ++position;
    // These functions store their parameter as a field list, which is read here as a whole; for
    // the others, run() goes on with the arguments as ordinary tokens.
    if ((code >= function_code::kFirstFieldList && code <= function_code::kLastFieldList) ||
        code == function_code::kStoredAs91) {
        position = detokenizeMultiPart(m_scope, kindByte(ParameterKind::FieldList), m_stored, position, m_out);
        m_out.append(")");
        // The closing bracket has been shown already, so a stored one is only marked and skipped,
        // or it would appear twice.
        if (position < m_stored.size() && m_stored[position] == op::kClose) {
            m_out.mark(1, ByteKind::ArgumentEnd);
            ++position;
        }
    }
    return position;
}

// Stored as the function code, the digits of a number and, if arguments follow, a separator.
size_t CalculationDisplay::showExternal(size_t position) {
    m_out.mark(1, ByteKind::Function);
    const size_t digits = ++position;
    while (position < m_stored.size() && isDigit(static_cast<char>(m_stored[position]))) ++position;
    const std::string_view idText = storedText(digits, position - digits);
    m_out.mark(position - digits, ByteKind::Text);
    const bool hasArguments = position < m_stored.size() && m_stored[position] == op::kSeparator;
    // Digits that give no number are looked up as 0. An external that is not registered shows as
    // the prefix with its stored digits, so the number is not lost.
    const ExternalName* external = externalsRegistry().functionById(textToInt(idText).value_or(0));
    if (external) {
        m_out.append(external->name);
    } else {
        m_out.append(kExternalPrefix);
        m_out.append(idText);
    }
    m_out.append("(");
    // The opening bracket takes the place of the stored separator, which is marked and skipped but
    // not shown.
    if (hasArguments) {
        m_out.mark(1, ByteKind::Punctuation);
        ++position;
    }
    return position;
}

}  // namespace

size_t detokenizeCalculation(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out) {
    return CalculationDisplay(scope, stored, out).run(start);
}

size_t detokenizeItemToken(const ItemScope& scope, Bytes stored, size_t position, TokenBuffer& out) {
    ItemRef item;
    const size_t length = item.readTokens(scope, stored.subspan(position));
    // A length of 0 means that the item cannot be read. Where the next token starts is then
    // unknown, so all remaining bytes are taken and the walk ends there.
    const size_t taken = length == 0 ? stored.size() - position : length;
    // Mapping needs only the length, so the item's name is looked up just when text is wanted.
    if (out.mapsKinds()) {
        out.mark(taken, ByteKind::Item);
    } else {
        out.append(length == 0 ? kUnknownItem : itemNames().writtenItemName(item).view());
    }
    return position + taken;
}

}  // namespace pardo
