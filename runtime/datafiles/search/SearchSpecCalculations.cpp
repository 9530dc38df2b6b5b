// SearchSpec: making terms from values and calculations.

#include <algorithm>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/datafiles/search/SearchSpec.h"

namespace pardo {
namespace {

using enum SearchOperation;

/// A second kind that names one item, and two further kinds of plain values.
constexpr CalculationKind kOtherItemReference{20};
constexpr CalculationKind kFirstPlainKind = CalculationKind::None;
constexpr CalculationKind kLastPlainKind{18};

/// In the short token of an item, and in front of a text that is in token form already.
constexpr uint8_t kGroupMask = 0x7F;
constexpr uint8_t kTokenisedMark = 1;

/// Calculations may produce further calls that evaluate text, for ever.
constexpr int kMaxExpansions = 100;

// How a comparison reads with the field on its left and on its right: "5 < a" becomes a Greater 5.
struct Comparison {
    TokenCode code;
    SearchOperation fieldFirst;
    SearchOperation valueFirst;
};

constexpr Comparison kComparisons[] = {
    {TokenCode::Greater, Greater, Less},
    {TokenCode::Less, Less, Greater},
    {TokenCode::NotEqual, NotEqual, NotEqual},
    {TokenCode::Equal, Equal, Equal},
    {TokenCode::GreaterOrEqual, GreaterOrEqual, LessOrEqual},
    {TokenCode::LessOrEqual, LessOrEqual, GreaterOrEqual},
};

bool namesItem(CalculationKind kind) {
    return kind == CalculationKind::ItemReference || kind == kOtherItemReference;
}

/// Nothing for a value that is taken as it is.
std::optional<CalculationKind> calculationKindOf(const SearchValue& value) {
    const bool plain = value.kind >= kFirstPlainKind && value.kind <= kLastPlainKind;
    if (plain && !value.decompose) return std::nullopt;
    // Plain bytes that are to be taken apart count as tokens, and so does a reference to an item,
    // which is a calculation of that item alone.
    return plain || namesItem(value.kind) ? CalculationKind::Tokens : value.kind;
}

// The class comes from a byte with its number or from a reference to an item. Bytes that do not
// read as a full reference are taken as a short token, of which the lower seven bits count: 0x85
// gives 5.
int32_t otherClassOf(const ItemRef& item, const SearchValue& value) {
    const Bytes bytes = value.value.bytes();
    if (bytes.empty()) return item_group::kNone;
    if (value.kind == SearchValue::kClassNumber) return bytes.front();
    if (!namesItem(value.kind)) return item_group::kNone;
    ItemRef named;
    return named.readTokens(item.scope(), bytes) > 0 ? named.groupCode() : bytes.front() & kGroupMask;
}

/// The position of the first token with such a code that is outside all brackets; the count when there is none.
size_t findOutermost(Tokens tokens, TokenCode first, TokenCode last) {
    // The codes wanted are given as a range, so this relies on the order of TokenCode. The depth
    // of the first token counts as outermost, which lets a part of a calculation be searched as it
    // stands. Without tokens the result is 0, which is also the count.
    const auto found = std::ranges::find_if(tokens, [&](const Token& token) {
        return token.depth == tokens.front().depth && token.code >= first && token.code <= last;
    });
    return found - tokens.begin();
}

// Needs an opener and a closer; with fewer than two tokens the length would wrap around.
Tokens insideOf(Tokens group) {
    return group.subspan(1, group.size() - 2);
}

// "(a) & (b)" also begins with a bracket, but its first group ends before the last token.
bool isGroup(Tokens tokens, TokenCode opener) {
    return !tokens.empty() && tokens.front().code == opener && groupLength(tokens) == tokens.size();
}

}  // namespace

/// Takes one calculation apart into simple terms as far as its outermost operators allow, so that indexes can serve.
class SearchSpec::Decomposer {
public:
    Decomposer(SearchSpec& search, RecordContext& context, const ItemScope& scope)
        : m_search(search), m_context(context), m_scope(scope) {}

    // Bytes that cannot be read as tokens still become a term: a whole calculation, evaluated when
    // records are tested.
    int addBytes(Bytes bytes, size_t depth) {
        const std::optional<std::vector<Token>> tokens =
            readCalculationTokens(m_scope, {CalculationKind::Tokens, bytes});
        return tokens ? add(*tokens, depth) : addWhole(bytes);
    }

private:
    // Tries the forms in turn: a call that its text can replace, "and" or "or", a comparison, then
    // a bracket or negation. What fits none of them stays a whole calculation. Calls come first
    // because their text may bring in operators that the later steps can split. Nesting that is
    // too deep gives kNoNode, which addTerm() reports as too many terms.
    int add(Tokens tokens, size_t depth) {
        if (depth > kMaxEntries) return SearchTerm::kNoNode;
        if (const std::optional<MemHandle> expanded = expandCall(tokens)) return addBytes(expanded->bytes(), depth + 1);
        if (const size_t at = findOutermost(tokens, TokenCode::And, TokenCode::Or); at < tokens.size())
            return addBoth(tokens, at, depth + 1);
        if (std::optional<SearchTerm> comparison = asComparison(tokens))
            return m_search.appendEntry(std::move(*comparison));
        const bool negates = isGroup(tokens, TokenCode::NotFunction);
        if (!negates && !isGroup(tokens, TokenCode::OpenBracket)) return addWhole(calculationOf(tokens).tokens);
        const int inner = add(insideOf(tokens), depth + 1);
        // Negation goes down at once through the nodes just made, while a plain bracket passes
        // false and leaves them as they are. The call accepts kNoNode, which is then handed on.
        m_search.pushNegationDown(inner, negates);
        return inner;
    }

    int addWhole(Bytes bytes) {
        return m_search.appendEntry({.operation = CalculationTrue,
                                     .item = {m_scope, item_group::kNone, 0},
                                     .calculationKind = CalculationKind::Tokens,
                                     .tokens = MemHandle(bytes)});
    }

    /// The first operator splits the text, whichever it is: "a & b | c" is "a and (b or c)".
    int addBoth(Tokens tokens, size_t at, size_t depth) {
        // The left part holds no further "and" or "or" outside brackets, so a long chain recurses
        // on the right. This differs from addOperator(), where "and" binds tighter. When room runs
        // out, nodes already made stay in the list until addTerm() cuts it back.
        const int left = add(tokens.first(at), depth);
        const int right = left == SearchTerm::kNoNode ? SearchTerm::kNoNode : add(tokens.subspan(at + 1), depth);
        if (right == SearchTerm::kNoNode) return SearchTerm::kNoNode;
        const int both = m_search.appendEntry({.operation = tokens[at].code == TokenCode::And ? And : Or});
        if (both != SearchTerm::kNoNode) m_search.link(both, left, right);
        return both;
    }

    std::optional<SearchTerm> asComparison(Tokens tokens) {
        const size_t at = findOutermost(tokens, TokenCode::Greater, TokenCode::LessOrEqual);
        if (at == tokens.size()) return std::nullopt;
        Tokens fieldSide = tokens.first(at);
        Tokens valueSide = tokens.subspan(at + 1);
        // If the right side is not constant, the sides change places: "5 < a" makes a the field
        // and 5 the value, and the operator is then taken from valueFirst. When neither side is
        // constant, the second isConstant() check below gives up.
        const bool reversed = !isConstant(valueSide);
        if (reversed) std::swap(fieldSide, valueSide);
        // "a = 1 = 0" compares the outcome of a comparison.
        if (findOutermost(tokens.subspan(at + 1), TokenCode::Greater, TokenCode::LessOrEqual) < tokens.size() - at - 1)
            return std::nullopt;
        const std::optional<ItemRef> field = isConstant(valueSide) ? fieldOf(fieldSide) : std::nullopt;
        // An item that does not depend on the records is no field to search by, except where
        // calculatePerRecord() has made such items count as varying.
        if (!field || (!m_search.m_perRecord && isRecordIndependentItem(m_context, *field))) return std::nullopt;
        const Comparison& comparison = *std::ranges::find(kComparisons, tokens[at].code, &Comparison::code);
        return m_search.makeTerm(m_context, reversed ? comparison.valueFirst : comparison.fieldFirst, *field,
                                 {evaluate(valueSide)});
    }

    // Takes an item by itself, or a field function with a single constant argument whose text
    // names the item. A second argument or a varying name gives nothing.
    std::optional<ItemRef> fieldOf(Tokens tokens) {
        if (tokens.size() == 1 && !tokens.front().item.isEmpty()) return tokens.front().item;
        if (!isGroup(tokens, TokenCode::FieldFunction)) return std::nullopt;
        const Tokens name = insideOf(tokens);
        if (findOutermost(name, TokenCode::Separator, TokenCode::Separator) < name.size() || !isConstant(name))
            return std::nullopt;
        return itemNames().resolveItemName(m_scope, evaluate(name).toText());
    }

    /// The calculation with the first outermost call that evaluates a constant text replaced by that text's tokens.
    std::optional<MemHandle> expandCall(Tokens tokens) {
        // The budget is shared by the whole calculation, nested parts included. Once it is used
        // up, further calls stay in place and are evaluated with the calculation around them.
        for (size_t at = 0; at < tokens.size() && m_expansions < kMaxExpansions; ++at) {
            if (!tokens[at].evaluatesText() || tokens[at].depth != tokens.front().depth) continue;
            const Tokens call = tokens.subspan(at, groupLength(tokens.subspan(at)));
            // A varying argument may give a different text for another record, so such a call is
            // left alone and the search goes on to the next.
            const std::optional<MemHandle> inner = isConstant(insideOf(call)) ? compile(insideOf(call)) : std::nullopt;
            if (!inner) continue;
            ++m_expansions;
            MemHandle expanded(calculationOf(tokens.first(at)).tokens);
            expanded.append(inner->bytes());
            expanded.append(calculationOf(tokens.subspan(at + call.size())).tokens);
            return expanded;
        }
        return std::nullopt;
    }

    /// The tokens of the text that an argument gives, in brackets so that they stay one operand.
    std::optional<MemHandle> compile(Tokens argument) {
        Value result = evaluate(argument);
        const std::string_view text = result.textPointer();
        MemHandle compiled;
        if (text.starts_with(static_cast<char>(kTokenisedMark))) {
            compiled.assign(asBytes(text.substr(1)));
        } else if (calculationText().tokenizeText(m_scope, CalculationKind::Tokens, text, compiled).code !=
                   ErrorCode::None) {
            return std::nullopt;
        }
        const auto tokens = readCalculationTokens(m_scope, {CalculationKind::Tokens, compiled.bytes()});
        if (!tokens || tokens->empty()) return std::nullopt;
        MemHandle operand(calculationOf(*tokens).tokens);
        // Without brackets, a call that gives "b | c" in front of "& d" would read "b | c & d",
        // which is b or (c and d).
        if (tokens->size() > 1) {
            operand.splice(0, 0, 1).front() = static_cast<uint8_t>(TokenCode::OpenBracket);
            operand.splice(operand.size(), 0, 1).front() = static_cast<uint8_t>(TokenCode::CloseBracket);
        }
        return operand;
    }

    bool isConstant(Tokens tokens) {
        // An empty side is not constant, so a comparison that lacks its value makes no simple
        // term.
        return !tokens.empty() && m_search.isConstantCalculation(m_context, m_scope, calculationOf(tokens));
    }

    Value evaluate(Tokens tokens) {
        Value result;
        evaluator().evaluateParameter(m_context, m_scope, calculationOf(tokens), result);
        result.makeOwned();
        return result;
    }

    SearchSpec& m_search;
    RecordContext& m_context;
    const ItemScope& m_scope;
    int m_expansions = 0;
};

int SearchSpec::addCalculation(RecordContext& context, const ItemScope& scope, Bytes tokens) {
    return Decomposer(*this, context, scope).addBytes(tokens, 0);
}

bool SearchSpec::isConstantCalculation(RecordContext& context, const ItemScope& scope, Calculation calculation) const {
    const std::optional<std::vector<ItemRef>> items = itemsOfCalculation(scope, calculation);
    // A calculation without items is constant even when calculating per record; one whose items
    // cannot be determined is not.
    return items && std::ranges::all_of(*items, [&](const ItemRef& item) {
               return !m_perRecord && isRecordIndependentItem(context, item);
           });
}

SearchTerm SearchSpec::makeTerm(RecordContext& context, SearchOperation operation, const ItemRef& item,
                                const SearchValue& value) const {
    SearchTerm term{.operation = operation, .item = item};
    if (term.isConnection()) {
        const int32_t other = otherClassOf(item, value);
        if (other != item.groupCode()) term.otherClass = {item.scope(), other, 0};
        return term;
    }
    if (const std::optional<CalculationKind> kind = calculationKindOf(value)) {
        term.calculationKind = kind;
        term.tokens.assign(value.value.bytes());
    }
    const bool isConstant = term.isCalculated() && !item.isEmpty() &&
                            (operation < FirstUntranslated || operation > LastUntranslated) &&
                            isConstantCalculation(context, item.scope(), term.calculation());
    const Value known = isConstant ? term.calculate(context) : value.value;
    // From here on the term holds a plain value: its item is resolved and the value stored below,
    // and testing a record needs no calculation.
    if (isConstant) term.calculationKind.reset();
    if (!item.isEmpty()) {
        // A calculation needs the scope of the item as it was named; reading follows the reference then.
        if (!term.isCalculated()) term.item = context.resolveIndirectItem(item);
        term.item.ownObject();
        term.type = context.getItemType(term.item);
    }
    // Has to follow the setting of the type, which setValue() uses to convert dates and to write
    // the key form.
    if (!term.isCalculated()) term.setValue(known);
    return term;
}

}  // namespace pardo
