/*
 * Turns the text of a calculation into stored tokens in one pass from left to right. run picks a
 * reader by the character it stands on, and the shared flag m_operandSeen tells the readers
 * whether an operand or an operator may come next. Brackets and calls push a Level that counts
 * their separators, and closeLevel checks that count before it pops the level. Text that names
 * neither a known function nor a known item is read again as a notation path. After an error the
 * caller's buffer may hold part of the tokens.
 */
#include <algorithm>
#include <array>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/methods/calculation/FunctionNames.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

using namespace text_scan;

constexpr size_t kMaxLevels = 8;
// A longer number is refused, while a longer name is read as a notation path instead.
constexpr size_t kLongestToken = 255;
constexpr bool isComparison(char character) {
    return character == '<' || character == '>' || character == '=';
}

/// Plain digits with at most one point need no further check.
bool isPlainNumber(std::string_view typed, char decimal) {
    bool point = false;
    for (const char character : typed) {
        if (character == '.' || character == decimal) {
            if (point) return false;
            point = true;
        } else if (!isDigit(character)) {
            return false;
        }
    }
    // A point needs a digit beside it: "5." has size 2 and passes, "." has size 1 and fails, as
    // does empty text.
    return typed.size() > (point ? 1U : 0U);
}
constexpr std::string_view kNameEnds = "+-*/><=&|)";

/// Functions whose last argument may be left out, and others whose trailing arguments may be.
constexpr uint8_t kLastOptional[] = {20, 35, 77, 78, 79};
constexpr uint8_t kPairs = 38;
constexpr uint8_t kListCell = 40;
constexpr uint8_t kListTotal = 41;
constexpr uint8_t kItemNameOf = 75;
constexpr uint8_t kEvaluateKept = 83;
constexpr uint8_t kLookup = 80;
// closeLevel reports too few arguments when 1 to 9 separators are still owed; a count above 9
// passes.
constexpr int kFewestMissingReported = 1;
constexpr int kMostMissingReported = 9;

// The state of one open bracket. A default Level is a plain grouping bracket: it owes no
// separators and accepts none, so a separator directly inside it is an error.
struct Level {
    uint8_t code = 0;
    int separatorsLeft = 0;
    bool unlimited = false;
    int separatorsUsed = 0;
    bool named = false;  ///< the last operand was an item
};

/// One pass over the text of a calculation, appending tokens as it goes.
class CalculationTokenizer {
public:
    // The text is cut at end but not at start, so positions stay those of the caller's text and
    // error ranges need no shift.
    CalculationTokenizer(const ItemScope& scope, std::string_view text, size_t start, size_t end,
                         std::string_view terminators, TokenBuffer& out, bool constants)
        : m_scope(scope),
          m_text(text.substr(0, end)),
          m_position(start),
          m_terminators(terminators),
          m_out(out),
          m_constants(constants),
          m_separator(settings().calcSeparator),
          m_nameEnds(kNameEnds, std::string_view(&m_separator, 1)),
          m_outerNameEnds(m_nameEnds.view(), terminators),
          m_callerSet(terminators),
          m_nameEndSet(m_nameEnds.view()),
          m_outerNameEndSet(m_outerNameEnds.view()),
          m_dotsEnd(contains(terminators, kDotsTerminator)) {}

    TextError run(size_t& end);

private:
    bool atLevelZero() const { return m_depth == 0; }
    /// Whether the caller's terminators end the text here, which they do only at level 0.
    bool endsHere(size_t position) const {
        if (m_depth != 0 || position >= m_text.size()) return false;
        const char character = m_text[position];
        if (m_callerSet.has(character)) return true;
        // One point does not end the text: with this terminator set, "1.5" is read on while "1..5"
        // stops after the 1.
        return m_dotsEnd && character == '.' && at(position + 1) == '.';
    }
    Level& level() { return m_levels[m_depth]; }
    std::string_view nameEnds() const { return atLevelZero() ? m_outerNameEnds.view() : m_nameEnds.view(); }
    char at(size_t position) const { return position < m_text.size() ? m_text[position] : '\0'; }
    std::optional<uint8_t> operatorCode(char character) const;

    TextError readOperator(uint8_t code);
    TextError closeLevel(size_t position);
    TextError readOperand();
    TextError readLiteral();
    TextError readNumber();
    TextError readName();
    TextError openCall(uint8_t code, size_t nameStart, size_t afterBracket);
    TextError readFieldListArgument(uint8_t code);
    TextError readPath(size_t start);
    // An external call leaves its separator pending until something other than the closing bracket
    // follows. It is written here without being counted in the level's separators.
    void flushSeparator() {
        if (m_separatorPending) m_out.append(op::kSeparator);
        m_separatorPending = false;
    }

    const ItemScope& m_scope;
    std::string_view m_text;
    size_t m_position;
    std::string_view m_terminators;
    TokenBuffer& m_out;
    bool m_constants;
    // Must stay declared before m_nameEnds, and that before m_outerNameEnds: members are
    // initialised in declaration order, and each of those two reads the one before it.
    char m_separator;
    Terminators m_nameEnds;
    Terminators m_outerNameEnds;
    CharacterSet m_callerSet;
    CharacterSet m_nameEndSet;
    CharacterSet m_outerNameEndSet;
    bool m_dotsEnd;
    std::array<Level, kMaxLevels + 1> m_levels{};
    size_t m_depth = 0;
    // True after an operand or a closing bracket, false at the start and after the other
    // operators. It tells a binary minus from a unary one and catches two operands in a row.
    bool m_operandSeen = false;
    bool m_separatorPending = false;
};

/// The code of each operator character: that of the first entry of the operator table that holds it.
constexpr std::array<uint8_t, 256> kOperatorCodes = [] {
    std::array<uint8_t, 256> codes{};
    // Runs backwards so that an earlier entry overwrites a later one holding the same character.
    for (size_t i = kOperatorTable.size(); i-- > 0;) {
        // Two characters make one entry, so indexes 4 and 5 both give code 3. Codes start at 1,
        // which leaves 0 for characters that are no operator.
        if (kOperatorTable[i] != ' ') codes[static_cast<uint8_t>(kOperatorTable[i])] = static_cast<uint8_t>(i / 2 + 1);
    }
    return codes;
}();

std::optional<uint8_t> CalculationTokenizer::operatorCode(char character) const {
    if (character == m_separator) return op::kSeparator;
    const uint8_t code = kOperatorCodes[static_cast<uint8_t>(character)];
    return code == 0 ? std::nullopt : std::optional<uint8_t>(code);
}

TextError CalculationTokenizer::run(size_t& end) {
    while (m_position < m_text.size()) {
        // Comes before the operator test, so a separator or bracket that the caller names as a
        // terminator ends the text at level 0 instead of being read as an operator.
        if (endsHere(m_position)) break;
        const char character = m_text[m_position];
        if (character == ' ') {
            ++m_position;
            continue;
        }
        const std::string_view escape = settings().nameEscapeMarker;
        TextError error;
        // An empty marker has to be ruled out first, since text starts with the empty string at
        // any position. The marker is tested before the operators so that it may begin with an
        // operator character.
        if (!escape.empty() && m_text.substr(m_position).starts_with(escape)) {
            if (m_operandSeen) return errorAt(text_error::kMisplaced, m_position, m_position + 1);
            flushSeparator();
            error = readPath(m_position);
        } else if (const std::optional<uint8_t> code = operatorCode(character)) {
            error = readOperator(*code);
        } else {
            error = readOperand();
        }
        if (failed(error)) return error;
    }
    end = m_position;
    if (!atLevelZero()) return errorAt(text_error::kUnclosedBracket, m_position, m_position + 1);
    return {};
}

TextError CalculationTokenizer::readOperator(uint8_t code) {
    const size_t start = m_position;
    // Two comparison characters side by side must form one of three pairs; "==" and "=<" are
    // errors.
    if (isComparison(m_text[start]) && isComparison(at(start + 1))) {
        const std::string_view pair = m_text.substr(start, 2);
        if (pair == "<>")
            code = op::kNotEqual;
        else if (pair == ">=")
            code = op::kGreaterOrEqual;
        else if (pair == "<=")
            code = op::kLessOrEqual;
        else
            return errorAt(text_error::kBadOperatorPair, start == 0 ? 0 : start - 1, start + 1);
        ++m_position;
    }
    ++m_position;
    // A closing bracket straight after an external id drops the pending separator, so a call
    // without arguments stores none.
    if (code != op::kClose) flushSeparator();
    m_separatorPending = false;
    // Nothing stands on the left here, as in "-5" or "3*-2". The operand flag stays false, so a
    // further minus is unary too.
    if (code == op::kMinus && !m_operandSeen) code = op::kUnaryMinus;
    if (code == op::kClose) {
        if (const TextError error = closeLevel(start); failed(error)) return error;
    } else if (code == op::kOpen) {
        if (m_operandSeen) return errorAt(text_error::kMisplaced, start, start + 1);
        // Tested before the increment: at depth 8 the last slot of m_levels is already in use.
        if (m_depth == kMaxLevels) return errorAt(text_error::kTooDeep, start, start + 1);
        m_levels[++m_depth] = Level{};
    } else if (code == op::kSeparator) {
        if (!m_operandSeen) return errorAt(text_error::kMisplaced, start, start + 1);
        Level& current = level();
        if (atLevelZero() || (!current.unlimited && current.separatorsLeft == 0))
            return errorAt(text_error::kTooManyArguments, start, start + 1);
        --current.separatorsLeft;
        ++current.separatorsUsed;
    } else if (code != op::kUnaryMinus && !m_operandSeen) {
        return errorAt(text_error::kMisplaced, start, m_position);
    }
    m_out.append(code);
    // A closing bracket leaves a value behind, so an operator must follow it; the other codes wait
    // for an operand.
    m_operandSeen = code == op::kClose;
    return {};
}

// Checks the innermost level and pops it; the caller then writes the closing token. The enclosing
// level's counts were kept in its own slot and carry on unchanged.
TextError CalculationTokenizer::closeLevel(size_t position) {
    const TextError none;
    if (atLevelZero()) return errorAt(text_error::kUnopenedBracket, position, position + 1);
    Level& current = level();
    const uint8_t code = current.code;
    // Forgives one owed separator: with 2 in the rules and 1 used, 1 is left and becomes 0, which
    // passes the count below.
    if (std::ranges::find(kLastOptional, code) != std::end(kLastOptional) && current.separatorsLeft > 0)
        --current.separatorsLeft;
    // One separator means two arguments, which pass; two mean three, which do not. A call with no
    // separator fails as well.
    if (code == kPairs && current.separatorsUsed % 2 == 0)
        return errorAt(text_error::kNeedsEvenArguments, position, position + 1);
    if (code == kListCell || code == kListTotal) {
        current.separatorsLeft = 0;
        if (!current.named) return errorAt(text_error::kNeedsItemLast, position, position + 1);
    }
    if ((code == kItemNameOf || code == kEvaluateKept) && !current.named)
        return errorAt(text_error::kNeedsItem, position, position + 1);
    if (code == kLookup) current.separatorsLeft = 0;
    if (!current.unlimited && current.separatorsLeft >= kFewestMissingReported &&
        current.separatorsLeft <= kMostMissingReported)
        return errorAt(text_error::kTooFewArguments, position, position + 1);
    --m_depth;
    return none;
}

TextError CalculationTokenizer::readOperand() {
    const size_t start = m_position;
    flushSeparator();
    if (m_operandSeen) return errorAt(text_error::kMisplaced, start, start + 1);
    const char character = m_text[start];
    if (character == '\'' || character == '"') return readLiteral();
    if (isDigit(character) || character == '.' || character == settings().decimalSeparator) return readNumber();
    return readName();
}

// Stores the literal between kQuote bytes with inner apostrophes doubled, whichever delimiter was
// typed. The text it's in double quotes gains kDoubleQuoted after the first quote and becomes
// it''s. Terminators and operators inside are copied as text.
TextError CalculationTokenizer::readLiteral() {
    const char delimiter = m_text[m_position];
    const size_t opening = m_position++;
    m_out.append(kQuote);
    if (delimiter == '"') m_out.append(kDoubleQuoted);
    for (;;) {
        if (m_position >= m_text.size()) return errorAt(text_error::kUnclosedLiteral, opening + 1, m_text.size());
        const char character = m_text[m_position++];
        if (character == delimiter) {
            if (at(m_position) != delimiter) break;
            ++m_position;
            m_out.append(delimiter == '\'' ? "''" : "\"");
        } else if (character == '\'') {
            m_out.append("''");
        } else {
            m_out.append(static_cast<uint8_t>(character));
        }
    }
    m_out.append(kQuote);
    level().named = false;
    m_operandSeen = true;
    return {};
}

TextError CalculationTokenizer::readNumber() {
    const size_t start = m_position;
    while (m_position < m_text.size()) {
        const char character = m_text[m_position];
        if (endsHere(m_position)) break;
        // Keeps "1e+5" together, while the plus in "1+5" ends the number.
        const bool signOfExponent = (character == '+' || character == '-') && m_position > start &&
                                    (m_text[m_position - 1] == 'e' || m_text[m_position - 1] == 'E');
        if (!signOfExponent && (character == ' ' || operatorCode(character))) break;
        ++m_position;
    }
    const std::string_view typed = m_text.substr(start, m_position - start);
    // A control character would stand in the tokens as an operator or a function.
    const bool holdsControl = std::ranges::any_of(typed, [](char c) { return static_cast<unsigned char>(c) < ' '; });
    if (typed.size() > kLongestToken || holdsControl ||
        (!isPlainNumber(typed, settings().decimalSeparator) && !textToNumber(typed)))
        return errorAt(text_error::kBadNumber, start, m_position);
    const char decimal = settings().decimalSeparator;
    // The stored form does not depend on the local setting: with a decimal comma, "1,5" is stored
    // as 1.5.
    for (const char character : typed)
        m_out.append(static_cast<uint8_t>(character == 'E' ? 'e' : character == decimal ? '.' : character));
    level().named = false;
    m_operandSeen = true;
    return {};
}

// Reads up to a bracket or a name end, then decides between call and item. Where neither fits,
// readPath starts over from the same position; that works because nothing of the name has been
// appended yet.
TextError CalculationTokenizer::readName() {
    const size_t start = m_position;
    size_t stop = start;
    const CharacterSet& ends = atLevelZero() ? m_outerNameEndSet : m_nameEndSet;
    while (stop < m_text.size() && m_text[stop] != '(' && !ends.has(m_text[stop]) && !endsHere(stop)) ++stop;
    const std::string_view name = withoutSpaces(m_text.substr(start, stop - start), true, true);
    if (name.size() > kLongestToken) return readPath(start);
    if (at(stop) == '(') {
        // The order settles clashes: an exact function name beats a registered external, which
        // beats a partial match.
        std::optional<uint8_t> code = exactFunctionCode(name);
        if (!code && externalsRegistry().findFunction(name)) code = function_code::kExternal;
        if (!code && name.starts_with(kExternalPrefix) && name.size() > 1) {
            if (const std::optional<int32_t> id = textToInt(name.substr(1)); id && *id > 0)
                code = function_code::kExternal;
        }
        if (!code) code = partialFunctionCode(name);
        if (!code) return readPath(start);
        return openCall(*code, start, stop + 1);
    }
    const std::optional<ItemRef> item =
        name.empty() ? std::nullopt : itemNames().findItemByName(m_scope, name, {.constants = m_constants});
    // Tokens go to a local handle first, so that a failed append leaves m_out untouched for
    // readPath.
    MemHandle token;
    if (!item || !item->appendTokens(token)) return readPath(start);
    m_out.append(token.text());
    m_position = stop;
    m_operandSeen = true;
    level().named = true;
    return {};
}

// Pushes the level and writes the function code, which stands for the opening bracket as well, so
// no kOpen is stored.
TextError CalculationTokenizer::openCall(uint8_t code, size_t nameStart, size_t afterBracket) {
    if (m_depth == kMaxLevels) return errorAt(text_error::kTooDeep, nameStart, afterBracket);
    const FunctionRules rules = functionRules(code);
    // The item flag starts true; a literal or number directly on this level clears it, and an item
    // sets it again.
    m_levels[++m_depth] = Level{code, rules.separators, rules.unlimited, 0, true};
    m_out.append(code);
    m_operandSeen = false;
    m_position = afterBracket;
    if (code == function_code::kExternal) {
        const std::string_view name = withoutSpaces(m_text.substr(nameStart, afterBracket - 1 - nameStart), true, true);
        const ExternalName* external = externalsRegistry().findFunction(name);
        const int32_t id = external ? external->id : textToInt(name.substr(kExternalPrefix.size())).value_or(0);
        m_out.append(intToText(id).view());
        // The id is stored as digits, so id 12 with the argument 3 would run together as 123
        // without a separator between them.
        m_separatorPending = true;
        return {};
    }
    if ((code >= function_code::kFirstFieldList && code < function_code::kLastFieldList) ||
        code == function_code::kStoredAs91)
        return readFieldListArgument(code);
    return {};
}

TextError CalculationTokenizer::readFieldListArgument(uint8_t code) {
    const ParameterKind kind = code == function_code::kStoredAs91         ? ParameterKind::WordFieldList
                               : code == function_code::kFieldListForSort ? ParameterKind::NamedFieldList
                                                                          : ParameterKind::QueryFieldList;
    size_t end = m_text.size();
    const TextError error = tokenizeMultiPart(m_scope, kindByte(kind), m_text, m_position, end, ")", m_out);
    if (failed(error)) return error;
    m_position = end;
    return {};
}

TextError CalculationTokenizer::readPath(size_t start) {
    size_t end = m_text.size();
    const TextError error = tokenizeNotationPath(m_scope, m_text, start, end, nameEnds(), m_out);
    if (failed(error)) return error;
    m_position = end;
    m_operandSeen = true;
    level().named = true;
    return {};
}

}  // namespace

// end is the limit on entry and the position reached on success. The tokenizer lives for this call
// alone, so the references and views it holds need not outlast it.
TextError tokenizeCalculation(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                              std::string_view terminators, TokenBuffer& out, bool constants) {
    return CalculationTokenizer(scope, text, start, std::min(end, text.size()), terminators, out, constants).run(end);
}

TextError tokenizeNotationPath(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                               std::string_view terminators, TokenBuffer& out) {
    const size_t stop =
        terminatorOutside(text.substr(0, std::min(end, text.size())), start, terminators, Brackets::RoundAndSquare);
    const std::string_view path = text.substr(start, stop - start);
    // A quote that the path leaves open would take in every terminator behind it, the text's end included.
    if (const std::optional<size_t> quote = unclosedQuote(path))
        return errorAt(text_error::kUnclosedLiteral, start + *quote + 1, stop);
    Notation::TextError error;
    Notation::Path parsed = notation().parseNotationPath(scope, path, true, 0, error);
    // The parser counts from the start of the path: an error at 3 to 5 in a path starting at 10 is
    // reported as 13 to 15.
    if (failed(error)) return errorAt(error.code, start + error.start, start + error.end);
    if (!parsed.object || parsed.length == 0) return errorAt(text_error::kBadNumber, start, stop);
    ItemRef item;
    item.setObject(scope, MaybeOwned<NotationObject>(std::move(parsed.object)));
    MemHandle token;
    if (!item.appendTokens(token)) return errorAt(text_error::kBadNumber, start, stop);
    out.append(token.text());
    // The parser may use less than the stretch handed to it; the caller carries on right behind
    // what was used.
    end = start + parsed.length;
    return {};
}

}  // namespace pardo
