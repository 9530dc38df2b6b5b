#include <algorithm>
#include <string>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/OptionKeywords.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/TextScan.h"

namespace pardo {
namespace {

using namespace text_scan;

constexpr size_t kLongestElement = 255;

enum ValueKind : uint8_t {
    kNameText = 0,
    kCalculation = 1,
    kItem = 2,
    kList = 4,
    kConditions = 11,
    kNoValue = 16,
    kSingleQuoted = 17,
    kDoubleQuoted = 18,
    kConstant = 19,
    kBracketedItem = 20,
};

bool takesItemOrConstant(uint8_t code) {
    return code >= 1 && code <= 4;
}
bool takesConditions(uint8_t code) {
    return code == 26 || code == 27;
}
bool takesList(uint8_t code) {
    return code == 28 || code == 29;
}

bool isNameCharacter(char character) {
    return isAlphaChar(character) || isDigit(character) || character == '_' || character == '.' || character == '#' ||
           character == '%' || character == '$';
}

/// Where the keyword's value ends: at the first of the terminators outside quotes and round brackets.
size_t valueEnd(std::string_view text, size_t start, std::string_view terminators) {
    return terminatorOutside(text, start, terminators, Brackets::Round);
}

class OptionElementTokenizer {
public:
    OptionElementTokenizer(const ItemScope& scope, std::string_view text, std::string_view terminators,
                           TokenBuffer& out)
        : m_scope(scope), m_text(text), m_terminators(terminators), m_out(out) {}

    TextError run(size_t start, size_t& end);

private:
    size_t skipBlanks(size_t position) const {
        while (position < m_text.size() && m_text[position] == ' ') ++position;
        return position;
    }
    TextError readConditions(size_t start, size_t& end);
    TextError readList(size_t start, size_t& end);
    TextError readLiteral(size_t start, size_t& end);
    TextError readValue(uint8_t code, size_t start, size_t& end);
    TextError storeParameter(uint8_t kind, std::string_view text, size_t start, size_t end, size_t wantedParts);

    const ItemScope& m_scope;
    std::string_view m_text;
    std::string_view m_terminators;
    TokenBuffer& m_out;
    uint8_t m_valueKind = kNoValue;
    size_t m_valueKindAt = 0;
};

TextError OptionElementTokenizer::run(size_t start, size_t& end) {
    m_text = m_text.substr(0, std::min(end, m_text.size()));
    const size_t position = skipBlanks(start);
    const size_t elementEnd = std::min({valueEnd(m_text, position, m_terminators), position + kLongestElement});
    const std::optional<OptionKeywordMatch> keyword =
        matchOptionKeyword(m_text.substr(position, elementEnd - position));
    if (!keyword) return errorAt(text_error::kUnknownOption, position, std::max(elementEnd, position + 1));
    m_out.append(keyword->code);
    m_valueKindAt = m_out.size();
    m_out.append(kNoValue);
    const size_t valueStart = skipBlanks(position + keyword->length);
    size_t stop = m_text.size();
    TextError error;
    if (takesConditions(keyword->code))
        error = readConditions(valueStart, stop);
    else if (takesList(keyword->code))
        error = readList(valueStart, stop);
    else
        error = readValue(keyword->code, valueStart, stop);
    if (failed(error)) return error;
    m_out.at(m_valueKindAt) = m_valueKind;

    const bool literal = m_valueKind == kSingleQuoted || m_valueKind == kDoubleQuoted;
    const bool hasValue = m_valueKind != kNoValue;
    if (optionKeywordNeedsValue(keyword->code) && !hasValue && !literal)
        return errorAt(text_error::kOptionNeedsValue, position, stop);
    if (!optionKeywordTakesValue(keyword->code) && hasValue)
        return errorAt(text_error::kOptionTakesNoValue, valueStart, stop);
    if (takesItemOrConstant(keyword->code) && m_valueKind != kItem && m_valueKind != kBracketedItem &&
        m_valueKind != kConstant)
        return errorAt(text_error::kOptionNeedsItem, valueStart, std::max(stop, valueStart + 1));
    end = stop;
    return {};
}

TextError OptionElementTokenizer::readConditions(size_t start, size_t& end) {
    const char separator = settings().calcSeparator;
    std::string joined;
    bool joinedOnce = false;
    int depth = 0;
    char quote = 0;
    size_t position = start;
    for (; position < m_text.size(); ++position) {
        const char character = m_text[position];
        if (quote != 0) {
            joined += character;
            if (character == quote) quote = 0;
            continue;
        }
        if (character == '\'' || character == '"') {
            quote = character;
            joined += character;
            continue;
        }
        if (depth > 0) {
            joined += character;
            if (character == '(') ++depth;
            if (character == ')') --depth;
            continue;
        }
        if (joinedOnce && terminatesAt(m_text, position, m_terminators)) break;
        const bool wordAnd = sameText(m_text.substr(position, 3), "and", true) &&
                             (position == start || !isNameCharacter(m_text[position - 1])) &&
                             (position + 3 >= m_text.size() || !isNameCharacter(m_text[position + 3]));
        if (wordAnd) {
            joined += separator;
            joinedOnce = true;
            position += 2;
        } else if (character != ' ') {
            if (character == '(') ++depth;
            joined += character;
        }
    }
    end = position;
    if (!joinedOnce) return errorAt(text_error::kMissingConditionOrList, start, std::max(end, start + 1));
    m_valueKind = kConditions;
    return storeParameter(kindByte(ParameterKind::ConditionPair), joined, start, end, 2);
}

TextError OptionElementTokenizer::readList(size_t start, size_t& end) {
    const size_t open = m_text.find('(', start);
    const size_t limit = valueEnd(m_text, start, m_terminators);
    if (open >= limit) return errorAt(text_error::kMissingConditionOrList, start, std::max(limit, start + 1));
    int depth = 0;
    size_t close = open;
    for (; close < m_text.size(); ++close) {
        if (m_text[close] == '(') ++depth;
        if (m_text[close] == ')' && --depth == 0) break;
    }
    if (close >= m_text.size()) return errorAt(text_error::kMissingConditionOrList, open, m_text.size());
    end = skipBlanks(close + 1);
    m_valueKind = kList;
    return storeParameter(kindByte(ParameterKind::NamedList), m_text.substr(open, close + 1 - open), open, close + 1,
                          0);
}

/// Stores text as a parameter of its own behind the value kind; `wantedParts`, when not 0, is how many it must have.
TextError OptionElementTokenizer::storeParameter(uint8_t kind, std::string_view text, size_t start, size_t end,
                                                 size_t wantedParts) {
    MemHandle block;
    TokenBuffer parameter(block);
    size_t stop = text.size();
    const TextError error = tokenizeMultiPart(m_scope, kind, text, 0, stop, {}, parameter);
    if (failed(error)) return errorAt(error.code, start, end);
    if (wantedParts != 0 && static_cast<size_t>(parameterPartCount(block.bytes())) != wantedParts)
        return errorAt(text_error::kNotTwoConditions, start, end);
    m_out.append(block.text());
    return {};
}

TextError OptionElementTokenizer::readLiteral(size_t start, size_t& end) {
    const char delimiter = m_text[start];
    size_t position = start + 1;
    for (;; ++position) {
        if (position >= m_text.size()) return errorAt(text_error::kUnclosedLiteral, start + 1, m_text.size());
        if (m_text[position] != delimiter) {
            m_out.append(static_cast<uint8_t>(m_text[position]));
        } else if (position + 1 < m_text.size() && m_text[position + 1] == delimiter) {
            m_out.append(static_cast<uint8_t>(delimiter));
            ++position;
        } else {
            break;
        }
    }
    const size_t after = skipBlanks(position + 1);
    if (after < m_text.size() && !terminatesAt(m_text, after, m_terminators))
        return errorAt(text_error::kTextAfterQuote, after, valueEnd(m_text, after, m_terminators));
    m_valueKind = delimiter == '\'' ? kSingleQuoted : kDoubleQuoted;
    end = after;
    return {};
}

TextError OptionElementTokenizer::readValue(uint8_t code, size_t start, size_t& end) {
    if (start >= m_text.size() || terminatesAt(m_text, start, m_terminators)) {
        end = start;
        return {};
    }
    if (m_text[start] == '\'' || m_text[start] == '"') return readLiteral(start, end);
    const size_t stop = valueEnd(m_text, start, m_terminators);
    const std::string_view value = withoutSpaces(m_text.substr(start, stop - start), false, true);
    const std::string_view beforeBracket = value.substr(0, value.find('['));
    const bool calculated = value.starts_with('(') || beforeBracket.find_first_of("(+-*/") != std::string_view::npos ||
                            itemNames().resolveItemName(m_scope, value);
    if (calculated) {
        const size_t tokensStart = m_out.size();
        end = stop;
        if (const TextError error = tokenizeCalculation(m_scope, m_text, start, end, m_terminators, m_out, true);
            failed(error))
            return error;
        const std::string_view tokens = m_out.written().substr(tokensStart);
        const ItemRef whole = ItemRef::fromTokens(m_scope, asBytes(tokens));
        const bool bracketed = tokens.size() > 2 && static_cast<uint8_t>(tokens.front()) == op::kOpen &&
                               static_cast<uint8_t>(tokens.back()) == op::kClose &&
                               !ItemRef::fromTokens(m_scope, asBytes(tokens.substr(1, tokens.size() - 2))).isEmpty();
        m_valueKind = !whole.isEmpty() ? kItem : bracketed ? kBracketedItem : kCalculation;
        return {};
    }
    if (takesItemOrConstant(code)) {
        constexpr ConstantRange kEveryConstant{1, 682};
        constexpr int kLargestStoredConstant = 255;
        if (const std::optional<int> constant = findConstantByName(kEveryConstant, value);
            constant && *constant <= kLargestStoredConstant) {
            m_out.append(static_cast<uint8_t>(*constant));
            m_valueKind = kConstant;
            end = stop;
            return {};
        }
    }
    end = stop;
    m_valueKind = kNameText;
    return tokenizeNameText(m_scope, m_text.substr(0, start + value.size()), start, end, m_terminators, m_out);
}

class OptionElementDisplay {
public:
    OptionElementDisplay(const ItemScope& scope, Bytes element, TokenBuffer& out)
        : m_scope(scope), m_element(element), m_out(out) {}

    void run();

private:
    void showConditions(Bytes value);
    void showLiteral(Bytes value, char delimiter);

    const ItemScope& m_scope;
    Bytes m_element;
    TokenBuffer& m_out;
};

void OptionElementDisplay::run() {
    constexpr size_t kHead = 2;
    if (m_element.size() < kHead) {
        m_out.mark(m_element.size(), ByteKind::Punctuation);
        return;
    }
    const uint8_t code = m_element[0];
    const uint8_t kind = m_element[1];
    m_out.show(optionKeywordSpelling(code), kHead, ByteKind::Punctuation);
    const Bytes value = m_element.subspan(kHead);
    if (kind == kNoValue) return;
    m_out.append(" ");
    switch (kind) {
        case kNameText: detokenizeNameText(m_scope, value, 0, m_out); break;
        case kCalculation:
        case kItem:
        case kBracketedItem:
        case kindByte(ParameterKind::LineCalculation): detokenizeCalculation(m_scope, value, 0, m_out); break;
        case kList: detokenizeMultiPart(m_scope, kindByte(ParameterKind::NamedList), value, 0, m_out); break;
        case kConditions: showConditions(value); break;
        case kSingleQuoted: showLiteral(value, '\''); break;
        case kDoubleQuoted: showLiteral(value, '"'); break;
        case kConstant:
            if (!value.empty()) m_out.show(constantNameOf(value[0]), 1, ByteKind::Text);
            break;
        default: break;
    }
}

void OptionElementDisplay::showConditions(Bytes value) {
    for (int n = 1;; ++n) {
        const std::optional<ParameterPart> part = findParameterPart(n, value);
        if (!part) break;
        m_out.append(n == 1 ? "" : n == 2 ? " and " : ",");
        if (m_out.mapsKinds()) {
            detokenizeMultiPart(m_scope, kindByte(ParameterKind::ConditionPair), value, 0, m_out);
            return;
        }
        detokenizeCalculation(m_scope, value.first(part->offset + part->length), part->offset, m_out);
    }
}

void OptionElementDisplay::showLiteral(Bytes value, char delimiter) {
    const std::string_view quote(&delimiter, 1);
    m_out.append(quote);
    for (const uint8_t byte : value) {
        const char character = static_cast<char>(byte);
        m_out.append(std::string_view(&character, 1));
        if (character == delimiter) m_out.append(quote);
    }
    m_out.mark(value.size(), ByteKind::Text);
    m_out.append(quote);
}

}  // namespace

TextError tokenizeOptionElement(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                                std::string_view terminators, TokenBuffer& out) {
    return OptionElementTokenizer(scope, text, terminators, out).run(start, end);
}

void detokenizeOptionElement(const ItemScope& scope, Bytes element, TokenBuffer& out) {
    OptionElementDisplay(scope, element, out).run();
}

}  // namespace pardo
