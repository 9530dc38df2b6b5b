/*
 * Builds a file of clients and orders by seeded random changes, repeats each change in two maps,
 * and checks that cursors over the file give what the maps give. A random search is made in two
 * forms at once: as terms added to a SearchSpec, and as a Condition, a predicate over an order and
 * its client. The numbers of the orders that the predicate accepts are put in the order that the
 * index or the sort should give, and compared with what a walk finds.
 */
#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <tuple>

#include "runtime/datafiles/sets/JoinedSelection.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum SearchOperation;
using Numbers = std::vector<int32_t>;

/// Searches, sorts and joins over a file that has seen many changes, against the same done on two plain maps.
class RandomQueries : public ShopTest {
protected:
    struct Client {
        std::string name;
        std::string city;
    };
    using Condition = std::function<bool(const Order&, const Client&)>;

    RandomQueries() {
        for (int count = 0; count < 12; ++count) {
            const Client added{word(3) + std::to_string(count), word(1)};
            clients[addClient(added.name, added.city)] = added;
        }
        for (int change = 0; change < 600; ++change) changeAnOrder();
        // Orders may still name client 3 after this, so the searches also meet orders whose client
        // is gone.
        deleteRecord(client(kClientNumber), 3);
        clients.erase(3);

        // The tests work on the file as it is read back after closing, and both classes have to be
        // pointed at the new handle.
        closeDataFile(*handle);
        require(openDataFile(handle, path.native()));
        for (const int32_t group : {kClients, kOrders}) setFileClassDataFile(scope, group, handle);
    }

    // The limit must be above 0, since it is the divisor; the result runs from 0 to limit - 1.
    int below(int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); }

    // May be empty. With only three letters, two of them differing just in case, equal words and
    // common beginnings turn up often.
    std::string word(int longest) {
        std::string letters(below(longest + 1), ' ');
        for (char& letter : letters) letter = "abB"[below(3)];
        return letters;
    }

    void changeAnOrder() {
        // The test for an empty map comes first, so that below() never gets 0. Number 0 asks for a
        // new order. About 1/2 of the changes insert, 1/3 delete and 1/6 overwrite, so 600 changes
        // leave around 100 orders.
        const int32_t number = orders.empty() || below(2) ? 0 : std::next(orders.begin(), below(orders.size()))->first;
        if (number != 0 && below(3) != 0) {
            deleteRecord(order(kOrderNumber), number);
            orders.erase(number);
            return;
        }
        // One amount in eight is null, the others lie from -10 to 10. The prices are quarters from
        // -2 to 2, which binary fractions hold exactly, so comparing them for equality is sound.
        const Order fields{below(13),    below(8) ? std::optional(below(21) - 10) : std::nullopt,
                           word(5),      word(2),
                           below(7) - 3, (below(17) - 8) / 4.0};
        orders[writeOrder(fields, number)] = fields;
    }

    // An order without a client is tested against empty texts.
    Client clientOf(const Order& of) const { return clients.contains(of.client) ? clients.at(of.client) : Client(); }

    template <class T>
    static bool compares(SearchOperation operation, const T& field, const T& value) {
        // The last branch serves Equal and NotEqual: the fields must be equal exactly when the
        // operation is Equal. An empty optional is less than every number, so a null amount meets
        // Less, LessOrEqual and NotEqual.
        return operation == Greater          ? field > value
               : operation == GreaterOrEqual ? field >= value
               : operation == Less           ? field < value
               : operation == LessOrEqual    ? field <= value
                                             : (field == value) == (operation == Equal);
    }

    void add(SearchSpec& search, SearchOperation operation, const ItemRef& item = {}, const Value& value = {}) {
        require(search.addTerm(context(), operation, item, {value}));
        // Collects each term as operation:item:value, which a failed expectation prints to show
        // the search.
        description += ' ' + std::to_string(static_cast<int>(operation)) + ':' + std::to_string(item.itemNumber()) +
                       ':' + std::string(value.toText().view());
    }

    Condition addTextTerm(SearchSpec& search) {
        // The 'a' in the middle keeps the text from being empty, which would match every code.
        const std::string text = word(2) + 'a' + word(1);
        const std::string pattern = word(4) + "%_"[below(2)] + word(1) + (below(2) ? "%" : "");
        // The letters mean nothing special to a regex, so only the two wildcards need replacing:
        // "ab_%" becomes "ab..*". The regex has to fit the whole code.
        const std::regex fitting(
            std::regex_replace(std::regex_replace(pattern, std::regex("_"), "."), std::regex("%"), ".*"));
        const SearchOperation operation = std::array{Contains, BeginsWith, Like}[below(3)];
        add(search, operation, order(kCode), Value::ofText(operation == Like ? pattern : text));
        return [=](const Order& of, const Client&) {
            // An empty code is expected to match the pattern "%" alone. The regex could not tell
            // this: for "%%" it is ".*.*", which accepts an empty text as well.
            if (operation == Like) return of.code.empty() ? pattern == "%" : std::regex_match(of.code, fitting);
            return operation == Contains ? of.code.find(text) != std::string::npos : of.code.starts_with(text);
        };
    }

    Condition addTerm(SearchSpec& search, bool withClients) {
        // Equal is listed twice, so it is drawn two times in seven.
        const SearchOperation how =
            std::array{Greater, GreaterOrEqual, Less, LessOrEqual, Equal, Equal, NotEqual}[below(7)];
        const int32_t number = below(21) - 10;
        // Three terms in four use the search's favourite field. Case 7, on the client's name, can
        // be drawn only if the search may use clients.
        const std::string text = word(5);
        // Few fields, so that terms often meet on one index.
        switch (below(4) ? favourite : below(withClients ? 8 : 7)) {
            case 0:
                add(search, how, order(kAmount), Value::ofInt(number));
                return [=](const Order& of, const Client&) { return compares(how, of.amount, std::optional(number)); };
            case 1:
                add(search, how, order(kCode), Value::ofText(text));
                return [=](const Order& of, const Client&) { return compares(how, of.code, text); };
            case 2:
                add(search, how, order(kRegion), Value::ofText(text));
                return [=](const Order& of, const Client&) { return compares(how, of.region, text); };
            case 3:
                add(search, how, order(kPrice), Value::ofNumber(number / 4.0));
                return [=](const Order& of, const Client&) { return compares(how, of.price, number / 4.0); };
            case 4:
                // The division rounds toward zero, so -10 to 10 becomes -3 to 3, the same range
                // that the stored quantities have.
                add(search, how, order(kQuantity), Value::ofInt(number / 3));
                return [=](const Order& of, const Client&) { return compares(how, of.quantity, number / 3); };
            case 5:
                // This term takes no value, and the operation drawn above is not used.
                add(search, IsNull, order(kAmount));
                return [](const Order& of, const Client&) { return !of.amount; };
            case 6: return addTextTerm(search);
            default:
                add(search, how, client(kClientName), Value::ofText(text));
                return [=](const Order&, const Client& of) { return compares(how, of.name, text); };
        }
    }

    /// Operands joined by "and" and "or", of which "and" binds tighter.
    Condition addExpression(SearchSpec& search, int depth, bool withClients) {
        // The outer list is joined by "or", each inner list by "and", and the last inner list is
        // the one being filled. "A and B or C" ends as {{A, B}, {C}}.
        std::vector<std::vector<Condition>> alternatives(1);
        for (int operands = 1 + below(3); operands > 0; --operands) {
            // Each bracket lowers the depth by one, which ends the recursion: at depth 0 only
            // plain terms are added.
            if (depth > 0 && below(3) == 0) {
                const bool negated = below(2) != 0;
                add(search, negated ? OpenNegatedBracket : OpenBracket);
                const Condition inner = addExpression(search, depth - 1, withClients);
                add(search, CloseBracket);
                // Comparing with the flag negates the inner result just when the bracket was
                // opened as a negated one.
                alternatives.back().emplace_back([=](const auto&... row) { return inner(row...) != negated; });
            } else {
                alternatives.back().push_back(addTerm(search, withClients));
            }
            // Leaves before a connector is added, so each "and" or "or" is followed by an operand
            // and no inner list stays empty. An empty one would match every order.
            if (operands == 1) break;
            const bool either = below(2) != 0;
            add(search, either ? Or : And);
            if (either) alternatives.emplace_back();
        }
        // Holds its own copy of the lists, so the predicate stays usable after this call returns.
        return [=](const Order& of, const Client& parent) {
            return std::ranges::any_of(alternatives, [&](const auto& all) {
                return std::ranges::all_of(all, [&](const Condition& one) { return one(of, parent); });
            });
        };
    }

    /// Also gives the numbers of the orders that match.
    std::unique_ptr<SearchSpec> randomSearch(Numbers& matching, bool withClients = false) {
        description.clear();
        // Must be drawn before the terms are added, as addTerm() reads it. The tests also read it
        // afterwards to choose an index.
        favourite = below(withClients ? 8 : 7);
        auto search = std::make_unique<SearchSpec>();
        const Condition matches = addExpression(*search, 2, withClients);
        add(*search, Finish);
        // The map is walked by ascending number, so the matches come out sorted by order number.
        for (const auto& [number, fields] : orders) {
            if (matches(fields, clientOf(fields))) matching.push_back(number);
        }
        return search;
    }

    template <class Key>
    void sortBy(Numbers& numbers, Key key) const {
        // Being stable, the sort leaves orders with equal keys by ascending number, which is how
        // the tests expect ties.
        std::ranges::stable_sort(numbers, {}, [&](int32_t number) { return key(orders.at(number)); });
    }

    void dropOrdersWithoutClient(Numbers& numbers) const {
        std::erase_if(numbers, [&](int32_t number) { return !clients.contains(orders.at(number).client); });
    }

    void expectBothWays(RecordCursor& cursor, Numbers expected) {
        EXPECT_EQ(walk(cursor, order(kOrderNumber)), expected) << description;
        // The backward walk must be the exact mirror of the forward one, ties included.
        std::ranges::reverse(expected);
        EXPECT_EQ(walk(cursor, order(kOrderNumber), FindOperation::Last), expected) << description;
    }

    // The fixed seed makes each run draw the same file and the same searches.
    std::mt19937 random{20};
    std::map<int32_t, Client> clients;
    std::map<int32_t, Order> orders;
    std::string description;
    // A case number of addTerm().
    int favourite = 0;
};

TEST_F(RandomQueries, SearchesFindWhatTheModelFindsInEveryIndex) {
    // Stops at the first failing round, so that the output is about one search.
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        Numbers expected;
        RecordSetOptions options{.search = randomSearch(expected)};
        // Turns the favourite into the field whose index is walked. Quantity, favourite 4, has no
        // index of its own and uses the order number; the null test and the text terms use the
        // amount and the code.
        const int field = std::array{kAmount, kCode, kRegion, kPrice, kOrderNumber, kAmount, kCode}[favourite];
        if (field == kAmount) sortBy(expected, [](const Order& of) { return of.amount; });
        // Only the first three characters count as the key, so "abBa" and "abBb" tie and stay by
        // number.
        if (field == kCode) sortBy(expected, [](const Order& of) { return of.code.substr(0, 3); });
        if (field == kRegion) sortBy(expected, [](const Order& of) { return std::pair(of.region, of.quantity); });
        if (field == kPrice) sortBy(expected, [](const Order& of) { return of.price; });
        options.indexField = order(field);
        expectBothWays(*open(order(), std::move(options)), expected);
    }
}

TEST_F(RandomQueries, ASearchMayChooseItsIndex) {
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        Numbers expected;
        const auto cursor = open(order(), {.search = randomSearch(expected)});
        Numbers found = walk(*cursor, order(kOrderNumber));
        // No index is named, so the order of the walk is left open and only the set of orders is
        // compared.
        std::ranges::sort(found);
        EXPECT_EQ(found, expected) << description;
    }
}

TEST_F(RandomQueries, AParentsIndexGivesItsChildren) {
    for (int round = 0; round < 100 && !HasFailure(); ++round) {
        Numbers expected;
        const auto cursor = open(order(), {.indexField = client(kClientName), .search = randomSearch(expected, true)});
        // Orders whose client is missing cannot be reached through an index on the clients.
        dropOrdersWithoutClient(expected);
        sortBy(expected, [&](const Order& of) { return clientOf(of).name; });
        expectBothWays(*cursor, expected);
    }
}

TEST_F(RandomQueries, SortsGiveTheModelsOrder) {
    // The order number comes last and decides between orders that are equal in all else.
    const SortField fields[] = {{.item = client(kCity), .upperCase = true},
                                {.item = order(kAmount), .descending = true},
                                {.item = order(kCode)},
                                {.item = order(kOrderNumber)}};
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        Numbers expected;
        const auto cursor = open(order(), {.search = randomSearch(expected), .sortFields = fields});
        sortBy(expected, [&](const Order& of) {
            const std::string city = clientOf(of).city;
            // A city has at most one letter, so its upper-case form is enough, and an empty one
            // sorts first. Amounts are negated to descend: 10 gives -10, while null gives 100 and
            // so comes last.
            return std::tuple(city.empty() ? 0 : std::toupper(city.front()), -of.amount.value_or(-100), of.code);
        });
        expectBothWays(*cursor, expected);
    }
}

TEST_F(RandomQueries, JoinsPairEachOrderWithItsClient) {
    const ItemRef sources[] = {client(), order()};
    const SortField byClient[] = {{.item = client(kClientName), .descending = true}, {.item = order(kOrderNumber)}};
    for (int round = 0; round < 120 && !HasFailure(); ++round) {
        Numbers expected;
        JoinOptions options{.sources = sources, .search = randomSearch(expected, true)};
        dropOrdersWithoutClient(expected);
        // One field alone is served by the clients' index, which makes them the outer loop.
        options.sortFields = std::span(byClient).first(round % 3);
        std::unique_ptr<RecordCursor> cursor;
        require(createJoinedSelection(context(), std::move(options), cursor));

        Numbers found;
        std::vector<std::string> names;
        for (auto how = FindOperation::First; cursor->navigate(how) == DataFileError::None; how = FindOperation::Next) {
            found.push_back(intOf(order(kOrderNumber)));
            names.push_back(textOf(client(kClientName)));
            EXPECT_EQ(intOf(client(kClientNumber)), orders.at(found.back()).client);
        }
        // Equal names may stand side by side, as the check allows ties.
        EXPECT_TRUE(round % 3 == 0 || std::ranges::is_sorted(names, std::greater())) << description;
        if (round % 3 == 2) {
            // Only two sort fields fix the whole order. Otherwise orders may come in any order
            // within what was asked, so the found numbers are sorted before comparing.
            std::ranges::stable_sort(expected, std::greater(),
                                     [&](int32_t at) { return clientOf(orders.at(at)).name; });
        } else {
            std::ranges::sort(found);
        }
        EXPECT_EQ(found, expected) << description;
    }
}

}  // namespace
}  // namespace pardo
