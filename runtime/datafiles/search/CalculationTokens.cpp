/*
 * Splits the stored form of a calculation into tokens, each with its bytes and its nesting depth,
 * and answers questions about structure and named items from that list. readCalculationTokens
 * calls readToken repeatedly, moving on by the length of each token, and the other functions work
 * on its result. Tokens point into the calculation's bytes, so those bytes must outlive them.
 */
#include "runtime/datafiles/search/CalculationTokens.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"

namespace pardo {
namespace {

constexpr int16_t kDateItem = 63;
constexpr int16_t kTimeItem = 100;

/// A parameter of plain text, in which "[" starts a calculation.
constexpr CalculationKind kNameText{0};

bool startsNumber(uint8_t byte) {
    return byte == '.' || (byte >= '0' && byte <= '9');
}

size_t numberLength(Bytes bytes) {
    // Operators and brackets have codes below the space, so they end a number without a separator:
    // "12" followed by the byte 7 (Greater) has length 2.
    return std::ranges::find_if(bytes, [](uint8_t byte) { return byte <= ' '; }) - bytes.begin();
}

/// A quote within a literal is doubled. 0 when the literal does not end.
size_t literalLength(Bytes bytes) {
    const uint8_t quote = bytes.front();
    for (size_t at = 1; at < bytes.size(); ++at) {
        // For 'it''s' the quote at 3 is followed by another, so the scan goes on from 5; the quote
        // at 6 is the last byte, and the length is 7, both quotes counted.
        if (bytes[at] == quote && (++at == bytes.size() || bytes[at] != quote)) return at;
    }
    return 0;
}

bool takesFieldList(TokenCode code) {
    return (code >= TokenCode::FirstListFunction && code <= TokenCode::LastListFunction) ||
           code == TokenCode::AliasedListFunction;
}

/// Its bytes are empty when the token cannot be read.
Token readToken(const ItemScope& scope, Bytes bytes) {
    Token token{.code = static_cast<TokenCode>(bytes.front())};
    size_t length = 1;
    if (token.code == TokenCode::Quote) {
        length = literalLength(bytes);
    } else if (startsNumber(bytes.front())) {
        length = numberLength(bytes);
    } else if (token.code >= TokenCode::FirstItem) {
        length = token.item.readTokens(scope, bytes);
    } else if (takesFieldList(token.code)) {
        // A field list is not taken apart here. The zero length makes the whole calculation count
        // as unreadable.
        length = 0;
    } else {
        // Function codes open a call by themselves, with no bracket token after them; a
        // CloseBracket ends them just like a bracket.
        token.opens = token.code == TokenCode::OpenBracket ||
                      (token.code >= TokenCode::NotFunction && token.code != TokenCode::Separator &&
                       token.code != TokenCode::UnaryMinus);
    }
    token.bytes = bytes.first(length);
    return token;
}

}  // namespace

std::optional<std::vector<Token>> readCalculationTokens(const ItemScope& scope, Calculation calculation) {
    if (calculation.kind != CalculationKind::Tokens) return std::nullopt;
    std::vector<Token> tokens;
    int depth = 0;
    for (Bytes rest = calculation.tokens; !rest.empty(); rest = rest.subspan(tokens.back().bytes.size())) {
        Token token = readToken(scope, rest);
        if (token.code == TokenCode::End || token.code == TokenCode::EmbeddedEnd) break;
        if (token.bytes.empty() || (token.code == TokenCode::CloseBracket && --depth < 0)) return std::nullopt;
        // An opener gets the depth outside it, and a closer has already been counted down, so both
        // ends match: a call with one argument gives 0, 1, 0. groupLength relies on this.
        token.depth = token.opens ? depth++ : depth;
        tokens.push_back(std::move(token));
    }
    return depth == 0 ? std::optional(std::move(tokens)) : std::nullopt;
}

Calculation calculationOf(Tokens tokens) {
    if (tokens.empty()) return {CalculationKind::Tokens, {}};
    const Bytes last = tokens.back().bytes;
    // Spans from the first token to the end of the last without copying, so the tokens must be
    // neighbours from one calculation.
    return {CalculationKind::Tokens, {tokens.front().bytes.data(), last.data() + last.size()}};
}

size_t groupLength(Tokens tokens) {
    if (tokens.empty() || !tokens.front().opens) return 0;
    const auto closing = std::ranges::find(tokens.subspan(1), tokens.front().depth, &Token::depth);
    return closing == tokens.end() ? 0 : closing - tokens.begin() + 1;
}

std::optional<std::vector<ItemRef>> itemsOfCalculation(const ItemScope& scope, Calculation calculation) {
    std::vector<ItemRef> items;
    // Plain text without "[" reads no items, which is a known, empty answer. With a "[" it falls
    // through and yields nothing, because its kind is not Tokens.
    if (calculation.kind == kNameText && std::ranges::count(calculation.tokens, '[') == 0) return items;
    const std::optional<std::vector<Token>> tokens = readCalculationTokens(scope, calculation);
    if (!tokens || std::ranges::any_of(*tokens, &Token::namesItemsAtRunTime)) return std::nullopt;
    for (const Token& token : *tokens) {
        if (!token.item.isEmpty()) items.push_back(token.item);
    }
    return items;
}

bool isRecordIndependentItem(RecordContext& context, const ItemRef& item) {
    const ItemRef target = context.resolveIndirectItem(item);
    if (item_group::isSystem(target.groupCode()))
        return target.itemNumber() != kDateItem && target.itemNumber() != kTimeItem;
    const ClassDescriptor* descriptor = context.client().findClass(target);
    // A class that cannot be found counts as independent, like one that is not a data file.
    return !descriptor || !isDataFileKind(context.classKind(*descriptor));
}

}  // namespace pardo
