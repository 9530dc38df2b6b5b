/*
 * Writes and reads items through the record context and checks what comes back for variables, file
 * fields, system numbers, bound lists, kept places, references and method parameters. The fixture
 * is also the installed item hook, so a read can be replaced by its override and a write leaves
 * the item's number in a list that the tests compare. Both pieces of hook state belong to one
 * test, and a test that has set the override clears it before it needs stored values again.
 */
#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;

class Items : public ShopTest, public ItemHooks {
protected:
    Items() : ItemHooks({.overridesValues = true, .watchesChanges = true}) {}

    // Only the item number is compared, not the group, so a field of another group with the same
    // number would be overridden too. The value is given as text and the reader converts it: intOf
    // gives 42.
    bool overriddenValue(const PlainItem& item, Value& value) override {
        if (item.item == overridden) value.setText("42");
        return item.item == overridden;
    }
    void notifyItemChanged(const PlainItem& item) override { changed.push_back(item.item); }

    // Zero means that no item is overridden.
    int overridden = 0;
    std::vector<int> changed;
    // Declared last, so the hooks are installed once the members they use exist and are withdrawn
    // before those go.
    Service<ItemHooks>::Scope installed{*this};
};

TEST_F(Items, ValuesTakeTheTypeOfTheirField) {
    set(variable(kLimit), "12");
    set(order(kCode), "longer than eight");
    EXPECT_EQ(context().itemValuePointer(variable(kLimit), false)->type(), DataType::Integer);
    // The field holds eight characters, so the text is cut after the "t" of "than".
    EXPECT_EQ(textOf(order(kCode)), "longer t");
    EXPECT_THAT(changed, testing::ElementsAre(kLimit, kCode));
    overridden = kLimit;
    EXPECT_EQ(intOf(variable(kLimit)), 42);

    // Nothing stands behind group 77: the write is dropped without an error, and the item reads as
    // empty with a default type.
    const ItemRef unknown(scope, 77, 1);
    set(unknown, 5);
    EXPECT_EQ(textOf(unknown), "");
    EXPECT_EQ(context().getItemType(unknown), TypeDesc());
    EXPECT_EQ(context().getItemType({scope, item_group::kConstants, 430}).type, DataType::Integer);
}

TEST_F(Items, SystemItemsAreNumbersWithChosenPlacesOrSettings) {
    context().setItemValue({scope, 103, 7}, Value::ofNumber(1.2345));
    EXPECT_EQ(textOf({scope, 100, 7}), "1.23");
    EXPECT_EQ(textOf({scope, 102, 7}), "1.2");
    EXPECT_EQ(textOf({scope, 124, 7}), "1.2345");

    const ItemRef digits(scope, item_group::kSystem, 114);
    const int16_t before = settings().digitBudget;
    set(digits, 9);
    // The exchange checks that the write reached the setting and puts the old value back in the
    // same step, so a failed check cannot leave 9 behind for other tests.
    EXPECT_EQ(std::exchange(settings().digitBudget, before), 9);
    EXPECT_EQ(intOf(digits), before);
}

TEST_F(Items, ABoundListStandsInForItsVariables) {
    ListValue list;
    // The column is Character although the variable is an Integer, which lets the type check below
    // tell whether the list or the variable answered.
    list.defineColumn(1, variable(kLimit), {DataType::Character, 0, 5});
    for (const int32_t number : {4, 9})
        raiseIfSerious(list.setCellGrowing(list.rowCount() + 1, 1, Value::ofInt(number)));
    set(variable(kLimit), 1);
    {
        const ListBinding older(list, 1);
        {
            const ListBinding newer(list, 2);
            // A binding to row 0 supplies no value and does not hide the one before it, so the
            // read still gives 9 from row 2.
            const ListBinding withoutRow(list, 0);
            EXPECT_EQ(intOf(variable(kLimit)), 9);
            set(variable(kLimit), 10);
        }
        EXPECT_EQ(intOf(variable(kLimit)), 4);
        EXPECT_EQ(context().getItemType(variable(kLimit)).type, DataType::Character);
    }
    // The 10 went to row 2 of the list; the variable kept the 1 it had before the bindings.
    EXPECT_EQ(intOf(variable(kLimit)), 1);
    EXPECT_EQ(list.copyOfCell(2, 1).getInt(), 10);
}

TEST_F(Items, AKeptPlaceReadsAndWritesAsTheItemDoesUntilItNoLongerHolds) {
    KeptPlace place;
    ASSERT_TRUE(context().findPlace(variable(kLimit), place));
    EXPECT_TRUE(context().writeKept(place, variable(kLimit), Value::ofText("12")));
    ExtendedValue value;
    EXPECT_TRUE(context().readKept(place, variable(kLimit), value));
    EXPECT_EQ(value.type(), DataType::Integer);
    EXPECT_EQ(value.getInt(), 12);
    EXPECT_EQ(intOf(variable(kLimit)), 12);
    EXPECT_THAT(changed, testing::ElementsAre(kLimit));
    overridden = kLimit;
    // A kept place does not bypass the hooks: the override gives 42 while the variable holds 12.
    EXPECT_TRUE(context().readKept(place, variable(kLimit), value));
    EXPECT_EQ(value.getInt(), 42);
    overridden = 0;

    // Fields of data files, system items and constants have no place to keep.
    KeptPlace other;
    EXPECT_FALSE(context().findPlace(order(kCode), other));
    EXPECT_FALSE(context().findPlace({scope, item_group::kSystem, 7}, other));
    EXPECT_FALSE(context().findPlace({scope, item_group::kConstants, 430}, other));

    // A bound list stands in for the variable, and a change of places moves it.
    ListValue list;
    list.defineColumn(1, variable(kLimit), {DataType::Integer, 0, 0});
    raiseIfSerious(list.setCellGrowing(1, 1, Value::ofInt(4)));
    {
        const ListBinding bound(list, 1);
        // A refusal tells the caller to go the ordinary way, because the place leads to the
        // variable and not to the list now standing in for it.
        EXPECT_FALSE(context().readKept(place, variable(kLimit), value));
        EXPECT_FALSE(context().writeKept(place, variable(kLimit), value));
    }
    ASSERT_TRUE(context().findPlace(variable(kLimit), place));
    EXPECT_TRUE(context().readKept(place, variable(kLimit), value));
    // The note makes the place stale although the variable has not moved; finding it again gives
    // the same 12.
    item_places::noteChange();
    EXPECT_FALSE(context().readKept(place, variable(kLimit), value));
    EXPECT_TRUE(context().findPlace(variable(kLimit), place));
    EXPECT_TRUE(context().readKept(place, variable(kLimit), value));
    EXPECT_EQ(value.getInt(), 12);
}

TEST_F(Items, ReferencesAreFollowedButNotForEver) {
    // The target must itself be a reference variable, and an Integer is refused.
    EXPECT_FALSE(context().setItemReference(variable(kLimit), variable(kText)));
    context().setItemReference(variable(kPointer), variable(kOtherPointer));
    context().setItemReference(variable(kOtherPointer), order(kAmount));
    set(variable(kPointer), 8);
    // The write passes through two references, from kPointer to kOtherPointer to the amount of the
    // order.
    EXPECT_EQ(intOf(order(kAmount)), 8);
    EXPECT_TRUE(context().resolveIndirectItem(variable(kPointer)).sameItem(order(kAmount)));

    // A reference to itself ends the search at that variable, which then reads as empty.
    context().setItemReference(variable(kPointer), variable(kPointer));
    EXPECT_TRUE(context().resolveIndirectItem(variable(kPointer)).sameItem(variable(kPointer)));
    EXPECT_EQ(textOf(variable(kPointer)), "");
}

TEST_F(Items, ParametersAreBoundToTheVariablesOfAMethod) {
    const ItemScope method = makeScopeRef(scope.library, 9);
    const auto parameter = [&](int16_t number) { return ItemRef(method, item_group::kClassVariables, number); };
    const Value sum = calculator.compile("l + 1");
    const Value name = calculator.compile("x");
    instanceVariables =
        definitionsOf({{DataType::Integer}, {DataType::Reference}, {DataType::Integer}, {DataType::Integer}});
    instanceVariables.setReference(1, {1, 1});
    instanceVariables.setReference(2, {2, 0});
    instanceVariables.setReference(3, {3, 0});
    // The third variable brings its own calculation, used when the caller passes no third
    // parameter.
    instanceVariables.setExtraParameter(3, {CalculationKind::Tokens, asBytes("77")});
    // The variable marked 255 receives the number of parameters passed, 2 in the first call.
    instanceVariables.setReference(4, {255, 0});
    // An empty calculation goes in front, so the passed ones start at index 1. The count includes
    // it: two parameters give 3.
    const auto call = [&](std::vector<Calculation> parts) {
        parts.insert(parts.begin(), Calculation());
        calculator.parts = parts;
        const uint8_t count = parts.size();
        return context().bindParameters(method, item_group::kClassVariables, scope, {&count, 1});
    };

    set(variable(kLimit), 4);
    // With the limit at 4 the sum gives 5, and the second parameter is passed as a reference, so
    // writing to it changes kText.
    EXPECT_EQ(call({{CalculationKind::Tokens, sum.bytes()}, {CalculationKind::ItemReference, name.bytes()}}),
              DataFileError::None);
    set(parameter(2), "through");
    EXPECT_EQ(std::tuple(intOf(parameter(1)), textOf(variable(kText)), intOf(parameter(3)), intOf(parameter(4))),
              std::tuple(5, "through", 77, 2));

    EXPECT_EQ(call({{CalculationKind::Tokens, sum.bytes()}, {CalculationKind::Tokens, sum.bytes()}}),
              DataFileError::NotAReference);
    EXPECT_EQ(call({}), DataFileError::ParameterMissing);
    // Neither the earlier 5 and 77 nor the variable's own 77 is left after the failed calls.
    EXPECT_EQ(std::tuple(intOf(parameter(1)), intOf(parameter(3))), std::tuple(0, 0));
}

}  // namespace
}  // namespace pardo
