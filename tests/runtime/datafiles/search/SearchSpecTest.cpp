/*
 * Checks how searches are built, simplified and tested, both from single terms and from
 * calculations that are taken apart into terms. A SearchSpec grows by addTerm into a tree of
 * operators and tests, which shapeOf prints so that it can be compared as text. Tests of the
 * second kind run matchesRecord or testSearch, which look at the current records and variables, so
 * records must be written and values set beforehand. Searches built term by term are mostly closed
 * with Finish before use.
 */
#include <fmt/format.h>

#include "runtime/datafiles/search/Pattern.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum SearchOperation;

class Search : public ShopTest {
protected:
    /// A test is its field's letter, its operation and its value, or "calc"; operators have brackets.
    std::string shapeOf(const SearchSpec& search, int node) {
        const SearchTerm& term = search.terms()[node];
        // A placeholder stands for its left branch and leaves no trace in the shape.
        if (term.operation == Placeholder) return shapeOf(search, term.left);
        if (!term.isTest()) {
            return fmt::format("({} {} {})", shapeOf(search, term.left), term.operation == And ? '&' : '|',
                               shapeOf(search, term.right));
        }
        if (term.isCalculated()) return term.operation == CalculationTrue ? "calc" : "!calc";
        const auto named =
            std::ranges::find_if(calculator.items, [&](const auto& one) { return one.second.sameItem(term.item); });
        return fmt::format("{}{}:{}", named->first, static_cast<int>(term.operation), term.value->toText().view());
    }

    /// Digits are terms "a = digit", "[" opens a negated bracket, "^" encloses, "." finishes.
    DataFileError build(SearchSpec& search, std::string_view steps) {
        const std::map<char, SearchOperation> shapes = {{'&', And},          {'|', Or},      {'(', OpenBracket},
                                                        {')', CloseBracket}, {'^', Enclose}, {'[', OpenNegatedBracket},
                                                        {'.', Finish}};
        for (const char step : steps) {
            const DataFileError result =
                shapes.contains(step) ? search.addTerm(context(), shapes.at(step))
                                      : search.addTerm(context(), Equal, order(kAmount), {Value::ofInt(step - '0')});
            if (result != DataFileError::None) return result;
        }
        return DataFileError::None;
    }

    // Builds a search of one bracketed term, so that the plain and the negated form differ in
    // nothing but the opening bracket.
    bool holds(SearchOperation operation, const ItemRef& item, const SearchValue& value = {}, bool negated = false) {
        SearchSpec search;
        require(build(search, negated ? "[" : "("));
        require(search.addTerm(context(), operation, item, value));
        require(build(search, ")."));
        return search.matchesRecord(context());
    }
};

TEST(Pattern, MatchesWholeTexts) {
    // "%" stands for any run of characters, also an empty one, and "_" for exactly one. In
    // "a%b_%c" against "axbbyc" they take x, the second b and y, while "abc" has nothing for "_".
    // "a%a" needs two letters, and "%ab" must pass over the first "ab" of "abab" to reach the end.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"ab%", "abc", true},     {"ab%", "ab", true},        {"ab%", "xab", false},     {"%b_", "abc", true},
        {"a_c", "abbc", false},   {"%_", "x", true},          {"%_", "", false},         {"%", "", true},
        {"", "", false},          {"", "a", false},           {"a%a", "a", false},       {"%ab", "abab", true},
        {"a%b_%c", "abc", false}, {"a%b_%c", "axbbyc", true}, {"%a%%b%", "xaybz", true}, {"A%", "abc", false}};
    for (const auto& [pattern, text, matches] : cases)
        EXPECT_EQ(matchPattern(pattern, text), matches) << pattern << ' ' << text;
}

TEST_F(Search, OperatorsAndBracketsShapeTheTree) {
    // "&" binds tighter than "|" on either side. "^" puts all that came before into a bracket,
    // which ")" then closes. A negated bracket is resolved into its terms: "[1&2)" turns into "not
    // 1 or not 2", and in "[1|[2&3))" the two negations of 2 and 3 cancel out.
    const std::pair<const char*, const char*> cases[] = {{"1|2&3.", "(a20:1 | (a20:2 & a20:3))"},
                                                         {"1&2|3.", "((a20:1 & a20:2) | a20:3)"},
                                                         {"(1|2)&3.", "((a20:1 | a20:2) & a20:3)"},
                                                         {"1|2^)&3.", "((a20:1 | a20:2) & a20:3)"},
                                                         {"[1&2).", "(a14:1 | a14:2)"},
                                                         {"[1|[2&3)).", "(a14:1 & (a20:2 & a20:3))"}};
    for (const auto& [steps, shape] : cases) {
        SearchSpec search;
        require(build(search, steps));
        EXPECT_EQ(shapeOf(search, search.root()), shape) << steps;
    }
}

TEST_F(Search, WhatHasNoPlaceIsRefused) {
    // Among these are an operator without a left or right side, two terms without an operator
    // between them, a bracket closed without being opened or left open at the end, and an empty
    // one.
    for (const char* steps : {"&", "12", "1&&", "1)", "(1.", "1&.", ".", "1(", "()"}) {
        SearchSpec search;
        EXPECT_EQ(build(search, steps), DataFileError::MalformedSearch) << steps;
    }
    SearchSpec search;
    EXPECT_EQ(build(search, std::string(1022, '(')), DataFileError::None);
    EXPECT_EQ(build(search, "1"), DataFileError::TooManySearchTerms);
    // Start clears the search, the open brackets included, so the same object can be filled anew
    // after the error.
    require(search.addTerm(context(), Start));
    EXPECT_EQ(build(search, "1."), DataFileError::None);
}

TEST_F(Search, CalculationsAreTakenApart) {
    set(variable(kLimit), 7);
    set(variable(kText), "q=1|q=2");
    // Only comparisons of a field with a constant become tests. "5 < a" is turned round, "l*2" is
    // worked out as 14, and "?x)" is replaced by the terms in the text of x. Unlike single terms,
    // "&" and "|" group from the right here. What doesn't fit, such as "l = 7" without a field or
    // "a+1 > 5", stays a calculation.
    const std::pair<const char*, const char*> cases[] = {
        {"5 < a", "a10:5"},
        {"a } l*2", "a11:14"},
        {"a=1 & q=2 | q=3", "(a20:1 & (q20:2 | q20:3))"},
        {"!a>5 & q=2)", "(a13:5 | q14:2)"},
        {"((c = 'x&y''s'))", "c20:x&y''s"},
        {"@'a') ~ 3", "a14:3"},
        {"?x) & a=4", "((q20:1 | q20:2) & a20:4)"},
        {"a+1 > 5 & !q > a)", "(calc & !calc)"},
        {"l = 7", "calc"},
        {"a = 1 = 0", "calc"},
        {"(a=1) + (q=2)", "calc"},
        {"?c)", "calc"},
        {"(a = 1", "calc"},
    };
    for (const auto& [calculation, shape] : cases) {
        const auto search = searchFor(calculation);
        EXPECT_EQ(shapeOf(*search, search->root()), shape) << calculation;
    }
}

TEST_F(Search, ATextThatEvaluatesItselfComesToAnEnd) {
    set(variable(kText), "?x)");
    const auto search = searchFor("?x)");
    EXPECT_EQ(shapeOf(*search, search->root()), "calc");
}

TEST_F(Search, TermsTestTheCurrentRecordsAlsoWhenNegated) {
    const int32_t ann = addClient("Ann");
    writeOrder({.client = ann, .code = "abc", .quantity = 4});
    // The number of the class is passed as a text of one character.
    const SearchValue clients{Value::ofText(std::string(1, kClients)), SearchValue::kClassNumber};
    const SearchValue orders{calculator.compile("o"), CalculationKind::ItemReference};
    const std::tuple<SearchOperation, ItemRef, SearchValue, bool> cases[] = {
        {Contains, order(kCode), {Value::ofText("bc")}, true},
        {Contains, order(kCode), {Value::ofText("")}, false},
        {BeginsWith, order(kCode), {Value::ofText("bc")}, false},
        {BeginsWith, order(kCode), {Value::ofText("ab")}, true},
        {IsNull, order(kAmount), {}, true},
        {HasRecord, client(), {}, true},
        {ChildOf, order(1), clients, true},
        {ParentOf, client(1), orders, true},
        {Greater, order(kQuantity), {calculator.compile("o+2"), CalculationKind::Tokens}, true},
        {CalculationTrue, order(), {calculator.compile("q-4"), CalculationKind::Tokens}, false},
        {True, {}, {}, true},
        {SearchOperation{19}, {}, {}, false},
    };
    for (const auto& [operation, item, value, expected] : cases) {
        EXPECT_EQ(holds(operation, item, value), expected) << static_cast<int>(operation);
        // Negating a term must turn its result round in each of the cases, also for those that do
        // not hold.
        EXPECT_EQ(holds(operation, item, value, true), !expected) << static_cast<int>(operation);
    }
    addClient("Bob");
    // Adding Bob made him the current client, while the current order still belongs to Ann.
    EXPECT_FALSE(holds(ChildOf, order(1), clients));
}

TEST_F(Search, ConstantsAreCalculatedOnceAndTestingStopsWhenDecided) {
    writeOrder({.amount = 3});
    const auto search = searchFor("a = 1+2 | a+q = 9");
    // Reset after the search was built, when 1+2 has already been worked out. The amount 3 then
    // decides the "|" on its left side, so "a+q" is not calculated either and the count stays 0.
    calculator.evaluations = 0;
    EXPECT_TRUE(search->matchesRecord(context()));
    EXPECT_EQ(calculator.evaluations, 0);
}

TEST_F(Search, TheRowsOfAListCanBeSearched) {
    ListValue list;
    list.defineColumn(1, variable(kLimit), {DataType::Integer});
    for (const int32_t number : {4, 9})
        raiseIfSerious(list.setCellGrowing(list.rowCount() + 1, 1, Value::ofInt(number)));
    SearchSpec search;
    // Has to come before the term is added, so that "l > 5" is calculated anew for each row and
    // not fixed while the search is built.
    search.calculatePerRecord();
    require(search.addTerm(context(), CalculationTrue, {scope, 0, 0},
                           {.value = calculator.compile("l > 5"), .decompose = true}));
    // Binding the list puts the value of the row into the variable: row 1 gives 4, which the
    // search refuses, row 2 gives 9, which it accepts.
    ListBinding binding(list, 1);
    EXPECT_EQ(search.testSearch(context()), ErrorCode::Refused);
    binding.setRow(2);
    EXPECT_EQ(search.testSearch(context()), ErrorCode::None);
}

}  // namespace
}  // namespace pardo
