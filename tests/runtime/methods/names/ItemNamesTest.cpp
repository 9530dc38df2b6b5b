/*
 * Checks how MethodItemNames turns a name into an item reference and a reference back into its
 * name, over a new library file. The fixture stands in for two services: as ClassLibraries it
 * answers the field lists of two file classes from fixed lists, and as ApplicationLayer it answers
 * the qualified-name option from a flag. Lookups go through the member scope, so a test first sets
 * it to what should be visible and then calls found() or names directly. Item numbers count from 1
 * in the order of the lists given. The names object remembers between calls which class gave the
 * last field, and definitions made in one step stay for the next, so the order of steps inside a
 * test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/names/MethodItemNames.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

// Numbers start at 1 because n is raised before use: named({"total", "count"}) makes total item 1
// and count item 2. The item numbers expected in the tests rest on this order, so a new name
// belongs at the end of a list.
DefinitionList named(std::initializer_list<std::string_view> names) {
    DefinitionList list;
    int n = 0;
    for (const std::string_view name : names) list.setName(++n, name);
    return list;
}

/// A library with the file classes CUST (5) and ORDERS (7), variables of every kind, and the option of qualified
/// field names.
class Names : public test::DataFileTest, public ScopeClassLibraries, public ApplicationLayer {
protected:
    // These class numbers are also the group codes of the fields, so Found({kCustomers, 2}) means
    // CITY, the second field of CUST.
    static constexpr int32_t kCustomers = 5;
    static constexpr int32_t kOrders = 7;

    // The body runs after the members are built, so both services are already installed. The
    // library is opened first, and createClass has to give the window its number before its class
    // data can be used.
    Names() {
        test::require(library.open(path.native(), {}, {.create = true}));
        test::require(library.createClass("Orders", LibraryClassKind::Window, window));
        {
            // The window's class variables become total (1) and count (2). The inner block ends
            // the use of the class data before the library is written to again.
            const ClassDataUse data(library, window);
            Value stored;
            stored.setDefinitionList(std::make_unique<DefinitionList>(named({"total", "count"})));
            data.row().setCell(root_column::kVariables, std::move(stored));
        }
        test::require(saveLibraryVariables(library, named({"userName"})));
        // With %i and total in place, the next local that a test adds gets number 3.
        method.setLocalVariables(named({"%i", "total"}));
        // Only the window is created as a class; the two file classes exist as these names and the
        // field lists returned below. Prefixes such as "ORDERS." depend on the names set here.
        test::require(client.setClassName(scope, kCustomers, "CUST"));
        test::require(client.setClassName(scope, kOrders, "ORDERS"));
    }

    // Each call hands the caller a list of its own. A code other than the two file classes, or
    // another library, goes to the base class.
    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library* owner, ClassCode code) override {
        if (owner == &library && code == kCustomers) return std::make_unique<DefinitionList>(named({"NAME", "CITY"}));
        if (owner == &library && code == kOrders) return std::make_unique<DefinitionList>(named({"NAME", "TOTAL"}));
        return ScopeClassLibraries::classDefinitionsFromLibrary(owner, code);
    }
    // The flag is read at each call, so a test can switch qualified names on halfway through.
    // Other preferences are answered with false.
    bool hasPreference(const Library*, LibraryPreference preference) override {
        return preference == LibraryPreference::PrefixNames && prefixes;
    }

    // Reduces the reference to group and item number so that results compare by value, with
    // nullopt for a name that was not found. The scope is taken at the time of the call.
    std::optional<std::pair<int32_t, int16_t>> found(std::string_view name, NameOptions options = {}) {
        const std::optional<ItemRef> item = names.findItemByName(scope, name, options);
        if (!item) return std::nullopt;
        return std::pair(item->groupCode(), item->itemNumber());
    }

    // The order of these members matters: the library and the client connect through the server,
    // and names needs the client. Destruction runs in reverse, so the installed services end
    // before the objects they rest on.
    DataFileServer server;
    LibraryFile library{server.connect()};
    DataClient& client = server.connect();
    ClassNumber window = 0;
    MethodScope method{&library, 0, 1};
    // This scope holds the library alone, without a method, so no local variable is visible until
    // a test assigns another scope.
    ItemScope scope{&library};
    bool prefixes = false;
    Service<ClassLibraries>::Scope classesInstalled{*this};
    Service<ApplicationLayer>::Scope layerInstalled{*this};
    MethodItemNames names{client};
    Service<ItemNames>::Scope namesInstalled{names};
};

using Found = std::optional<std::pair<int32_t, int16_t>>;

// Besides the order of the places searched, this covers the numbered names. The decimals in
// "#10D2" select the group: 2 places give kSystem + 3 and 15 give kSystem + 16, while plain "#10"
// stays in kSystem and 16 places are refused.
TEST_F(Names, NamesAreFoundInTheirOrder) {
    MethodScope inWindow(&library, window, 1);
    inWindow.setLocalVariables(named({"%i", "total"}));
    // Taking the window's method as scope brings the stored class variables into reach. COUNT then
    // matches count, since case is ignored, and " cust.city " shows that outer blanks are dropped.
    scope = inWindow.itemScope();
    const std::pair<std::string_view, Found> cases[] = {
        {"%i", Found({item_group::kLocalVariables, 1})},
        {"total", Found({item_group::kLocalVariables, 2})},  // the local hides the class variable
        {"COUNT", Found({item_group::kClassVariables, 2})},
        {"userName", Found({item_group::kLibraryVariables, 1})},
        {"CITY", Found({kCustomers, 2})},
        {"ORDERS.NAME", Found({kOrders, 1})},
        {" cust.city ", Found({kCustomers, 2})},
        {"#10", Found({item_group::kSystem, 10})},
        {"#10D2", Found({item_group::kSystem + 3, 10})},
        {"#10F", Found({item_group::kFloatingSystem, 10})},
        {"#10D15", Found({item_group::kSystem + 16, 10})},
        {"#61", std::nullopt},
        {"#10D16", std::nullopt},
        {"#10X", std::nullopt},
        {".NAME", std::nullopt},
        {"NAME.", std::nullopt},
        {"ORDERS.CITY", std::nullopt},
        {"Red", std::nullopt},  // constants only when asked for
        {"", std::nullopt},
        {"a+b", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(found(name), expected) << name;
    EXPECT_EQ(found("Red", {.constants = true}), Found({item_group::kConstants, 441}));
    // The number behind #LN is left open; the test asks only that it lies in the system group and
    // is named back the same.
    const std::optional<ItemRef> lineNumber = names.findItemByName(scope, "#LN", {});
    ASSERT_TRUE(lineNumber);
    EXPECT_EQ(lineNumber->groupCode(), item_group::kSystem);
    EXPECT_EQ(names.getItemName(*lineNumber).view(), "#LN");
}

// Both classes have a NAME. The first lookup gives that of CUST, TOTAL exists only in ORDERS, and
// the second lookup of NAME then gives that of ORDERS. The result depends on the calls before it,
// and on a scope without locals, where no local total hides the field.
TEST_F(Names, TheClassOfTheLastFieldFoundIsTriedFirst) {
    EXPECT_EQ(found("NAME"), Found({kCustomers, 1}));
    EXPECT_EQ(found("TOTAL"), Found({kOrders, 2}));
    EXPECT_EQ(found("NAME"), Found({kOrders, 1}));
}

TEST_F(Names, ItemsAreNamedBack) {
    const std::pair<ItemRef, std::string_view> cases[] = {
        {ItemRef(scope, item_group::kSystem + 3, 10), "#10D2"},
        {ItemRef(scope, item_group::kFloatingSystem, 10), "#10F"},
        {ItemRef(scope, item_group::kSystem, 10), "#10"},
        {ItemRef(scope, item_group::kConstants, 441), "Red"},
        {ItemRef(scope, kCustomers, 2), "CITY"},
        {ItemRef(scope, kCustomers, 9), "#???"},
        {ItemRef(scope, 42, 1), "#???"},
        {ItemRef(scope, kCustomers, 0), ""},
    };
    for (const auto& [item, name] : cases) EXPECT_EQ(names.getItemName(item).view(), name) << name;
    // Only the field gains its class name; a system item reads the same with the option on.
    prefixes = true;
    EXPECT_EQ(names.getItemName(ItemRef(scope, kCustomers, 2)).view(), "CUST.CITY");
    EXPECT_EQ(names.getItemName(ItemRef(scope, item_group::kSystem, 10)).view(), "#10");
}

// A single % makes a number, %% makes text of 10,000,000 characters, and asList makes a list in
// spite of the single %. The numbers run on from the two locals of the constructor.
TEST_F(Names, APercentNameThatIsNotFoundBecomesALocalWhenAsked) {
    scope = method.itemScope();
    EXPECT_EQ(found("%x"), std::nullopt);
    EXPECT_EQ(found("%x", {.makeLocal = true}), Found({item_group::kLocalVariables, 3}));
    EXPECT_EQ(found("%%note", {.makeLocal = true}), Found({item_group::kLocalVariables, 4}));
    EXPECT_EQ(found("%rows", {.makeLocal = true, .asList = true}), Found({item_group::kLocalVariables, 5}));
    // Found without makeLocal this time, because the earlier call added the definition to the
    // method for good.
    EXPECT_EQ(found("%x"), Found({item_group::kLocalVariables, 3}));
    const DefinitionList& locals = method.localVariables();
    EXPECT_EQ(locals.getType(3), (TypeDesc{DataType::Number, 24, 0}));
    EXPECT_EQ(locals.getType(4).type, DataType::Character);
    EXPECT_EQ(locals.getType(4).length, 10'000'000);
    EXPECT_EQ(locals.getType(5).type, DataType::List);

    // Five locals exist by now, so this fills the list up to its limit and the next name has no
    // number left.
    for (int n = 6; n <= DefinitionList::kMaxDefinitions; ++n)
        ASSERT_TRUE(found("%v" + std::to_string(n), {.makeLocal = true})) << n;
    EXPECT_EQ(found("%one_more", {.makeLocal = true}), std::nullopt);

    // Without a method in the scope there is no list of locals to add to, so makeLocal has no
    // effect.
    scope = ItemScope{&library};
    EXPECT_EQ(found("%y", {.makeLocal = true}), std::nullopt);
}

// For a system item the subtype is the number of decimals, the reverse of the name: kSystem + 3 is
// "#10D2" and gives 2. Item 0 of a known class counts as existing, whereas item 3, past its two
// fields, does not.
TEST_F(Names, TypesAndExistenceFollowTheDefinitions) {
    TypeDesc type;
    ASSERT_TRUE(names.getItemType(ItemRef(scope, item_group::kSystem + 3, 10), type));
    EXPECT_EQ(type.subtype, 2);
    ASSERT_TRUE(names.getItemType(ItemRef(scope, item_group::kFloatingSystem, 10), type));
    EXPECT_EQ(type.subtype, 24);
    ASSERT_TRUE(names.getItemType(ItemRef(scope, item_group::kConstants, 441), type));
    EXPECT_EQ(type.type, DataType::Integer);
    EXPECT_FALSE(names.getItemType(ItemRef(scope, 42, 1), type));
    EXPECT_TRUE(names.itemExists(ItemRef(scope, kCustomers, 2)));
    EXPECT_TRUE(names.itemExists(ItemRef(scope, kCustomers, 0)));
    EXPECT_FALSE(names.itemExists(ItemRef(scope, kCustomers, 3)));
    EXPECT_FALSE(names.itemExists(ItemRef(scope, 42, 1)));
}

TEST_F(Names, CompletionWalksTheGroupsInTheirOrder) {
    // Each call goes on from the item the last one left in the reference, and an empty reference
    // starts the walk. The vector hides the fixture's found() in this test.
    scope = method.itemScope();
    std::vector<std::pair<int32_t, int16_t>> found;
    for (ItemRef item; names.findNextName(scope, "t", item, false);)
        found.emplace_back(item.groupCode(), item.itemNumber());
    ASSERT_GE(found.size(), 2U);
    EXPECT_EQ(found[0], std::pair(item_group::kLocalVariables, int16_t{2}));  // total
    EXPECT_EQ(found[1], std::pair(kOrders, int16_t{2}));                      // ORDERS.TOTAL
    // How many constants begin with "t" is left open; they just have to come after the variables
    // and fields.
    for (size_t n = 2; n < found.size(); ++n) EXPECT_EQ(found[n].first, item_group::kConstants);
    // With the last argument true the whole name must match, so "cust.ci" fails although it begins
    // a field name, and the failed search empties the reference.
    ItemRef exact;
    EXPECT_TRUE(names.findNextName(scope, "cust.city", exact, true));
    EXPECT_EQ(exact.itemNumber(), 2);
    EXPECT_FALSE(names.findNextName(scope, "cust.ci", exact, true));
    EXPECT_TRUE(exact.isEmpty());
}

// defineVariable returns 0 or an error number, puts the variable's number in item and tells
// through changed whether the definitions were altered. Blanks in a name are stored as
// underscores, so "my count" and "my_count" are one variable and the second call alters nothing.
TEST_F(Names, VariablesAreDefinedOrRefused) {
    scope = method.itemScope();
    int item = 0;
    bool changed = false;
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "my count", {DataType::Integer}, item, changed),
              0);
    EXPECT_EQ(item, 3);
    EXPECT_TRUE(changed);
    EXPECT_EQ(method.localVariables().getName(3).view(), "my_count");
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "my_count", {DataType::Integer}, item, changed),
              0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "1st", {}, item, changed), 1546);
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "", {}, item, changed), 1546);
    // A name that could only be stored cut short is refused; the longest that is kept whole is taken.
    const std::string longest(CountedString::kMaxCapacity, 'n');
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, longest + "x", {}, item, changed), 1546);
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, longest, {}, item, changed), 0);
    EXPECT_EQ(method.localVariables().getName(item).view(), longest);
    // Taking the name away frees the place again. The loop below then adds kMaxDefinitions - 3
    // names to the three that remain, which fills the list exactly, and one more gives 2867.
    method.localVariables().setName(item, "");
    // This method's scope was made with class number 0, and a class variable is refused there with
    // a number of its own, 1225.
    EXPECT_EQ(names.defineVariable(scope, item_group::kClassVariables, "x", {}, item, changed), 1225);
    for (int n = 4; n <= DefinitionList::kMaxDefinitions; ++n)
        ASSERT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "v" + std::to_string(n), {}, item, changed),
                  0);
    EXPECT_EQ(names.defineVariable(scope, item_group::kLocalVariables, "more", {}, item, changed), 2867);
}

// Red resolves here without the constants option that findItemByName needs. The last text is no
// name, and read as a path it leads to nothing, so the result is false.
TEST_F(Names, WhatIsNoNameIsReadAsAPath) {
    EXPECT_TRUE(names.resolveItemName(scope, "CITY"));
    EXPECT_TRUE(names.resolveItemName(scope, "Red"));
    EXPECT_FALSE(names.resolveItemName(scope, "$cinst.$nothing"));
}

}  // namespace
}  // namespace pardo
