/*
 * Drives item lists over classes of a real library file and checks what they store, report and
 * tell their host. A window keeps fields and background items in two lists, the background
 * numbered from a base of its own, while a report keeps all its items in one list. Most calls act
 * on the current item, which adding or selecting sets, so the order of selections matters
 * throughout. Where the public calls do not reach far enough, the tests edit the list cells behind
 * the item list directly, or compare the packed class data byte for byte.
 */
#include "runtime/library/views/ItemList.h"

#include <random>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/LibraryViews.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using Error = ItemList::Error;
using Kind = LibraryClassKind;

/// Keeps what the item lists tell the layers above, and answers format tables.
class RecordingHost : public ItemHost {
public:
    // The answer spells out both arguments, so a format test can tell from the text alone which
    // table and which entry were asked for.
    std::string formatTableEntry(Library* /*library*/, int table, int number) const override {
        return "table " + std::to_string(table) + " entry " + std::to_string(number);
    }
    void addItem(ItemList& /*items*/, int item) override { notices.push_back("added " + std::to_string(item)); }
    void designGridRemoved(ItemList& /*items*/, int grid) override {
        notices.push_back("grid gone " + std::to_string(grid));
    }
    void itemRenamed(ItemList& /*items*/, int item) override { notices.push_back("renamed " + std::to_string(item)); }

    std::vector<std::string> notices;
};

// Gives each test a new library file and installs the recording host for as long as the test
// lives. The members are destroyed in reverse order, so the host outlasts the scope that installs
// it, and the client outlasts the library that uses it.
class Items : public test::DataFileTest {
protected:
    Items() { EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None); }

    ClassNumber create(std::string_view name, Kind kind) {
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass(name, kind, number), DataFileError::None);
        return number;
    }

    std::unique_ptr<ItemList> window(std::string_view name = "Orders") {
        // The last argument tells the list how to treat the class: false for a window, true for a
        // report. It has to agree with the kind that the class was created with.
        return std::make_unique<ItemList>(library, create(name, Kind::Window), false);
    }
    std::unique_ptr<ItemList> report(std::string_view name = "Sales") {
        return std::make_unique<ItemList>(library, create(name, Kind::Report), true);
    }

    // The four numbers are top, left, height and width, so an item added here stands at left 20
    // and top 10 and is 40 wide and 30 high, unless the list changes that for its kind.
    static void add(ItemList& items, int16_t kind, bool append = true) {
        ASSERT_EQ(items.addItem(kind, append, 10, 20, 30, 40, false), Error::None) << kind;
    }

    /// The class data as it would be stored.
    static std::vector<uint8_t> packed(ItemList& items) {
        // The current row is saved first, because edits may still be held in it and the packed
        // bytes would then miss them.
        items.row()->saveRow();
        const Bytes bytes = items.row()->packedData();
        return {bytes.begin(), bytes.end()};
    }

    /// The kinds met in the order of the walk.
    static std::vector<int> walk(ItemList& items, bool forwards) {
        std::vector<int> kinds;
        // Selecting item 0 means no item, which makes the walk start from its beginning in either
        // direction; the walk ends when the step returns false.
        items.selectItem(0);
        while (forwards ? items.nextItem(false) : items.previousItem(false)) kinds.push_back(items.itemKind());
        return kinds;
    }

    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    RecordingHost host;
    Service<ItemHost>::Scope installedHost{host};
    LibraryFile library{client};
};

TEST_F(Items, AddingStopsAtEachListsLimitAndRefusesForeignKinds) {
    auto fields = window();
    for (int n = 0; n < ItemList::kMaxFields; ++n) ASSERT_EQ(fields->addItem(0, true, 0, 0, 0, 0, true), Error::None);
    EXPECT_EQ(fields->addItem(0, true, 0, 0, 0, 0, true), Error::TooManyFields);
    // The list already holds all the fields it can, yet background items still go in, so the two
    // limits are counted apart. The background limit is one for all its kinds: filled with texts,
    // it turns away a line.
    for (int n = 0; n < ItemList::kMaxBackground; ++n)
        ASSERT_EQ(fields->addItem(item_kind::kText, true, 0, 0, 0, 0, true), Error::None);
    EXPECT_EQ(fields->addItem(item_kind::kLine, true, 0, 0, 0, 0, true), Error::TooManyBackground);
    EXPECT_EQ(fields->addItem(item_kind::kSection, true, 0, 0, 0, 0, true), Error::RefusedKind);
    EXPECT_EQ(fields->itemCount(), ItemList::kMaxFields + ItemList::kMaxBackground);

    auto sales = report();
    for (const int16_t kind : {1, 5, 12, 15})
        EXPECT_EQ(sales->addItem(kind, true, 0, 0, 0, 0, true), Error::RefusedKind);
    EXPECT_EQ(sales->itemCount(), 0);
    // Pictures and sections alternate to show that a report has a single limit. Both land in the
    // foreground list, so the background count stays 0 and a number above the background base
    // selects nothing.
    for (int n = 0; n < ItemList::kMaxReportItems; ++n)
        ASSERT_EQ(sales->addItem(n % 2 ? item_kind::kPicture : item_kind::kSection, true, 0, 0, 0, 0, true),
                  Error::None);
    EXPECT_EQ(sales->addItem(0, true, 0, 0, 0, 0, true), Error::TooManyReportItems);
    EXPECT_EQ(sales->backgroundCount(), 0);
    EXPECT_EQ(sales->lastItemNumber(), ItemList::kMaxReportItems);
    EXPECT_FALSE(sales->selectItem(ItemList::kBackgroundBase + 1));
}

TEST_F(Items, NewItemsGetIdentifiersDefaultsAndAPlaceInTheWalk) {
    auto items = window();
    // A height and width of 0 ask for no size, and the item gets 16 by 16 instead.
    ASSERT_EQ(items->addItem(item_kind::kText, true, 5, 6, 0, 0, true), Error::None);
    EXPECT_EQ(items->itemIdent(), 1001);
    ItemDescriptor d;
    items->describeItem(d, false);
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(d.height, 16);
    for (const int16_t kind : {20, 16}) add(*items, kind);
    for (int n = 0; n < 3; ++n) add(*items, 0);
    // Kind 20 was added second but the walk gives it first, and the background comes before the
    // fields. Walking back gives the exact reverse.
    EXPECT_EQ(walk(*items, true), (std::vector<int>{20, 16, 16, 0, 0, 0}));
    EXPECT_EQ(walk(*items, false), (std::vector<int>{0, 0, 0, 16, 16, 20}));

    // Identifiers run on over both lists in the order of adding: 1001 to 1003 went to the
    // background items and 1004 to 1006 to the fields. So 1002 is the second background item and
    // 1005 the second field.
    EXPECT_TRUE(items->selectItemByIdent(1002));
    EXPECT_EQ(items->currentItem(), ItemList::kBackgroundBase + 2);
    EXPECT_TRUE(items->selectItemByIdent(1005));
    EXPECT_EQ(items->currentItem(), 2);
    // A small number is taken as the item number itself in a window. An identifier that no item
    // has fails and leaves nothing selected.
    EXPECT_TRUE(items->selectItemByIdent(3));
    EXPECT_EQ(items->currentItem(), 3);
    EXPECT_FALSE(items->selectItemByIdent(1099));
    EXPECT_EQ(items->currentItem(), 0);

    auto sales = report();
    add(*sales, 0);
    // A report does not accept the plain number 1, although its item 1 exists; only the identifier
    // finds it.
    EXPECT_FALSE(sales->selectItemByIdent(1));
    EXPECT_TRUE(sales->selectItemByIdent(1001));
}

// The design editors name a field by its kind as the field that the window makes of it: kind 1 is a check box,
// kind 2 a radio button and kind 3 a push button.
TEST_F(Items, AFieldIsNamedByTheFieldThatItsKindMakes) {
    const std::pair<int16_t, std::string_view> names[] = {
        {0, "Entry field"},    {1, "Check box"},   {2, "Radio button"},     {3, "Push button"},
        {4, "Picture button"}, {5, "List"},        {6, "Picture"},          {7, "Pop-up menu"},
        {8, "Combo box"},      {9, "Pop-up list"}, {10, "Component field"}, {11, "Drop-down combo box"},
        {12, "Grid"}};
    auto items = window();
    for (const auto& [kind, name] : names) {
        add(*items, kind);
        EXPECT_EQ(items->itemDisplayText(ItemList::DisplayMode::KindName).view(), name) << kind;
    }
}

// Every option bit and geometry of every kind comes back from a descriptor that was not changed.
TEST_F(Items, DescribingAndStoringUnchangedLeavesTheClassDataAsItWas) {
    // The generator has a fixed seed, so a failing kind and round come back on the next run.
    std::mt19937 random(18);
    for (const bool isReport : {false, true}) {
        auto items = isReport ? report() : window();
        for (int16_t kind = 0; kind <= item_kind::kKind33; ++kind) {
            // All kind numbers are tried on both sorts of class, and those that the list refuses
            // are passed over.
            if (items->addItem(kind, true, 0, 0, 0, 0, true) != Error::None) continue;
            for (int round = 0; round < 8; ++round) {
                items->setItemOptions({static_cast<uint32_t>(random()), static_cast<uint32_t>(random())});
                // The cells must be written in the list that really holds the item: background
                // kinds have their own list in a window but share the foreground list in a report.
                const int column = kind >= item_kind::kFirstBackground && !isReport ? root_column::kBackgroundItems
                                                                                    : root_column::kForegroundItems;
                ListValue& list = *items->row()->cellValue(column)->heldList();
                // The mask takes the background base off the item number and leaves the row: base
                // + 2 becomes row 2, and a field's number stays as it is.
                list.loadRow(items->currentItem() & (ItemList::kBackgroundBase - 1), true);
                // The cast keeps the low 16 bits, so negative and reversed geometry is covered
                // too.
                for (int column = item_column::kLeft; column <= item_column::kHeight; ++column)
                    list.setCellInt(column, static_cast<int16_t>(random()));
                // These cells hold small codes, so the values are kept between 0 and 29.
                for (int column = item_column::kSectionKind; column <= item_column::kKind33Word; ++column)
                    list.setCellInt(column, static_cast<int16_t>(random() % 30));
                list.setCellInt(item_column::kExtra, static_cast<int16_t>(random()));
                list.setCellInt(item_column::kNumber, static_cast<int32_t>(random() % 3));
                // The snapshot is taken after the last random cell and before the descriptor is
                // read, so a change made by describing would show as well as one made by storing.
                const std::vector<uint8_t> before = packed(*items);
                ItemDescriptor d;
                items->describeItem(d, true);
                if (kind == item_kind::kSection) continue;  // a marker's geometry is fixed on storing
                const StoreOutcome outcome = items->storeItemDescriptor(d, false, true);
                // The reported outcome and the bytes are checked separately, since a store could
                // report no change and still have rewritten something.
                EXPECT_FALSE(outcome.changed) << "kind " << kind << " report " << isReport << " round " << round;
                EXPECT_EQ(packed(*items), before) << "kind " << kind << " report " << isReport << " round " << round;
            }
        }
    }
}

TEST_F(Items, DescriptorsFollowTheAttributeMaps) {
    auto items = window();
    add(*items, item_kind::kLine);
    ListValue& background = *items->row()->cellValue(root_column::kBackgroundItems)->heldList();
    background.loadRow(1, true);
    // For a line the width and height cells hold the coordinates of the far end. With left 10, top
    // 20 and the end at 110, 70, the descriptor shows a width of 110 - 10 = 100 and a height of 70
    // - 20 = 50.
    for (const auto& [column, value] : {std::pair{4, 10}, {5, 20}, {6, 110}, {7, 70}})
        background.setCellInt(column, value);
    ItemDescriptor line;
    items->describeItem(line, true);
    EXPECT_EQ(line.width, 100);
    EXPECT_EQ(line.height, 50);
    EXPECT_TRUE(line.applicable.isEmpty());
    line.width = 200;
    EXPECT_TRUE(items->storeItemDescriptor(line, false, true).geometry);
    // The row is loaded again to see what the store left in it. The new width of 200 goes back as
    // the end coordinate 10 + 200 = 210, and the untouched height keeps its 70.
    background.loadRow(1);
    EXPECT_EQ(background.getCellInt(item_column::kWidth), 210);
    EXPECT_EQ(background.getCellInt(item_column::kHeight), 70);

    // Option 18 shows on an entry field without the word-2 bit, on a button only with it.
    for (const auto& [kind, shown] : {std::pair{item_kind::kEntry, true}, {item_kind::kButton1, false}}) {
        add(*items, kind);
        items->setItemOptions({0x2, 0});
        ItemDescriptor d;
        items->describeItem(d, true);
        EXPECT_EQ(d.options.contains(18), shown) << kind;
    }

    add(*items, item_kind::kGrid);
    ItemDescriptor grid;
    items->describeItem(grid, true);
    EXPECT_TRUE(grid.applicable.contains(50));
    EXPECT_FALSE(grid.applicable.contains(27));
    // Option 50 is stored inverted: having the option clears bit 0x20 of the second word, and
    // removing it sets the bit.
    grid.options.add(50);
    (void)items->storeItemDescriptor(grid, false, true);
    EXPECT_EQ(items->getItemOptions()[1] & 0x20, 0U);
    grid.options.remove(50);
    (void)items->storeItemDescriptor(grid, false, true);
    EXPECT_EQ(items->getItemOptions()[1] & 0x20, 0x20U);

    // An entry field whose option 26 goes loses its parameter, and is described again.
    add(*items, item_kind::kEntry);
    // The field is given a parameter first, so that there is something to lose. Storing with
    // option 26 added sets bit 0x4 of the first word and empties the parameter, and the outcome
    // tells the caller to read the descriptor again, because the one it holds no longer matches
    // the item.
    items->setItemData(parameter_kind::kTokens, asBytes(std::string_view("abc")));
    ItemDescriptor entry;
    items->describeItem(entry, true);
    entry.options.add(26);
    const StoreOutcome outcome = items->storeItemDescriptor(entry, false, true);
    EXPECT_TRUE(outcome.reread);
    EXPECT_TRUE(items->getItemData().bytes.empty());
    EXPECT_TRUE(items->getItemOptions()[0] & 0x4);
}

TEST_F(Items, HitTestsAndHandlesFollowTheItemsShape) {
    auto items = window();
    // The field spans x from 20 to 120 and y from 10 to 40. The point (25, 15) lies 5 inside both
    // the left and the top edge, while x = 19 is just outside.
    ASSERT_EQ(items->addItem(0, true, 10, 20, 30, 100, true), Error::None);
    int distance = -1;
    EXPECT_TRUE(items->hitTestItem({25, 15}, distance));
    EXPECT_EQ(distance, 5);
    EXPECT_FALSE(items->hitTestItem({19, 15}, distance));
    const std::array<Rect16, 4> handles = items->getItemHandles();
    // A handle reaches 2 pixels to each side of its corner: the first surrounds (20, 10) and the
    // last (120, 40).
    EXPECT_EQ(handles[0], Rect16::of(18, 8, 22, 12));
    EXPECT_EQ(handles[3], Rect16::of(118, 38, 122, 42));

    // A horizontal line from (0, 50) to (200, 50), thin and then 10 pixels wide.
    ASSERT_EQ(items->addItem(item_kind::kLine, true, 50, 0, 50, 200, true), Error::None);
    ListValue& background = *items->row()->cellValue(root_column::kBackgroundItems)->heldList();
    background.loadRow(1, true);
    // The end of the line is written into the cells directly, as absolute coordinates rather than
    // as a size.
    background.setCellInt(item_column::kWidth, 200);
    background.setCellInt(item_column::kHeight, 50);
    // The reach grows with the pen: a pen of 2 still takes y = 53 but not 54, and a pen of 10
    // takes 56 but not 57.
    for (const auto& [pen, within] : {std::pair{2, 3}, {10, 6}}) {
        items->setStyleAttribute(AttrValue(AttrValue::Kind::Pattern, static_cast<uint32_t>(pen)));
        EXPECT_TRUE(items->hitTestItem({100, static_cast<int16_t>(50 + within)}, distance)) << pen;
        EXPECT_FALSE(items->hitTestItem({100, static_cast<int16_t>(50 + within + 1)}, distance)) << pen;
    }
    const std::array<Rect16, 4> ends = items->getItemHandles();
    // The first handle surrounds the starting point (0, 50) and so begins at x = -2. The third is
    // empty, since a line has only two ends to take hold of.
    EXPECT_EQ(ends[0], Rect16::of(-2, 48, 2, 52));
    EXPECT_TRUE(ends[2].isEmpty());

    ASSERT_EQ(items->addItem(item_kind::kEllipse, true, 0, 0, 100, 100, true), Error::None);
    EXPECT_TRUE(items->hitTestItem({50, 50}, distance));
    // The point (3, 3) is inside the bounding square but outside the ellipse: it is 47 away from
    // the centre on both axes, and 47² + 47² = 4418 exceeds 50² = 2500.
    EXPECT_FALSE(items->hitTestItem({3, 3}, distance));

    auto sales = report();
    add(*sales, item_kind::kSection);
    for (const Rect16& handle : sales->getItemHandles()) EXPECT_TRUE(handle.isEmpty());
}

TEST_F(Items, AppearanceAttributesAndFormats) {
    auto items = window();
    add(*items, item_kind::kEntry);
    EXPECT_TRUE(items->hasStyleAttribute(4));
    EXPECT_FALSE(items->hasStyleAttribute(7));
    items->setStyleAttribute(AttrValue(AttrValue::Kind::Pattern, 3));
    EXPECT_EQ(items->getStyleAttribute(4).payload(), 3U);
    // With bit 0x40 of the second word set, the item ignores a new style attribute, so the 5 is
    // dropped and the 3 stays. The first word is passed back unchanged, because both words are set
    // together.
    items->setItemOptions({items->getItemOptions()[0], items->getItemOptions()[1] | 0x40});
    items->setStyleAttribute(AttrValue(AttrValue::Kind::Pattern, 5));
    EXPECT_EQ(items->getStyleAttribute(4).payload(), 3U);

    items->setItemValue38(1);
    // The first character says how to read the rest. After 0 comes an entry number that the host
    // looks up, so "03" asks for entry 3; after 1 comes the format itself. Passing false returns
    // the stored text with that character still on it.
    items->setItemFormat("03");
    EXPECT_EQ(items->getItemFormat(true).view(), "table 1 entry 3");
    EXPECT_EQ(items->getItemFormat(false).view(), "03");
    items->setItemFormat("1##.##");
    EXPECT_EQ(items->getItemFormat(true).view(), "##.##");
    items->setItemMask("07");
    EXPECT_EQ(items->getItemMask(true).view(), "table 4 entry 7");
    // A text that begins with neither character resolves to an empty format.
    items->setItemFormat("x");
    EXPECT_EQ(items->getItemFormat(true).view(), "");

    auto sales = report();
    add(*sales, item_kind::kText);
    EXPECT_FALSE(sales->hasStyleAttribute(1));
    EXPECT_TRUE(sales->hasStyleAttribute(7));
    EXPECT_FALSE(sales->hasStyleAttribute(10));
}

TEST_F(Items, GridsKeepTheirColumnsThroughInsertionAndDeletion) {
    auto items = window();
    add(*items, 0);
    add(*items, 0);
    add(*items, item_kind::kGrid);
    // Three items were added but the host heard of one: adding the two plain fields gives no
    // notice, adding the grid does.
    EXPECT_EQ(host.notices, std::vector<std::string>{"added 3"});
    // A column names its grid through its order value, which holds the grid's item number, here 3.
    for (const int column : {1, 2}) {
        items->selectItem(column);
        items->setItemOrder(3);
    }
    for (const int method : {0, 1, 2, 3}) {
        items->selectRow(method);
        items->setRowName("m" + std::to_string(method));
    }

    items->selectItem(1);
    // Adding without appending puts the field at the current item and moves the rest up: the
    // columns become 2 and 3 and the grid 4. The columns' order values have to follow to 4, or
    // they would point at one of the columns.
    ASSERT_EQ(items->addItem(0, false, 0, 0, 0, 0, true), Error::None);
    EXPECT_EQ(items->currentItem(), 1);
    for (const int column : {2, 3}) {
        items->selectItem(column);
        EXPECT_EQ(items->itemOrder(), 4) << column;
    }

    items->selectItem(4);
    ASSERT_EQ(items->itemKind(), item_kind::kGrid);
    // Deleting the grid takes its columns along, which leaves just the inserted field. The notice
    // says 2 rather than 4, the number that the grid has once the two columns ahead of it are
    // gone.
    items->deleteItem();
    EXPECT_EQ(items->foregroundCount(), 1);
    EXPECT_EQ(host.notices.back(), "grid gone 2");
    // The columns' methods went with them; the new field at 1 holds method 1, and the grid had none.
    EXPECT_EQ(items->MethodList::rowCount(), 2);
    items->selectRow(1);
    EXPECT_EQ(items->getRowNameText(), "m1");
}

TEST_F(Items, DeletingTheSelectionLeavesTheRest) {
    auto items = window();
    for (const int16_t kind : {0, 16, 0, 20, 0}) add(*items, kind);
    // The marks cover both lists. Fields 1 and 3 and the second background item go, which leaves
    // one item in each list.
    for (const int item : {1, 3, ItemList::kBackgroundBase + 2}) {
        items->selectItem(item);
        items->setSelected(true);
    }
    items->deleteSelectedItems();
    EXPECT_EQ(items->foregroundCount(), 1);
    EXPECT_EQ(items->backgroundCount(), 1);
    items->selectItem(1);
    // Identifiers do not move when items are renumbered: the second field becomes item 1 but keeps
    // 1003, which it got as the third item added.
    EXPECT_EQ(items->itemIdent(), 1003);
    items->deleteAllItems();
    EXPECT_EQ(items->itemCount(), 0);
}

TEST_F(Items, CopiesCarryAttributesAndParameters) {
    auto from = window("From");
    add(*from, item_kind::kList);
    from->setStyleAttribute(AttrValue(AttrValue::Kind::Pattern, 4));
    from->setItemData(parameter_kind::kText, asBytes(std::string_view("shown")));
    from->setItemFlagAndNumber({2, 201});
    auto to = window("To");
    ASSERT_EQ(to->copyItemFrom(*from, true, false, nullptr, true), Error::None);
    EXPECT_EQ(to->itemKind(), item_kind::kList);
    EXPECT_EQ(to->getStyleAttribute(4).payload(), 4U);
    EXPECT_EQ(to->getItemText().view(), "shown");
    EXPECT_EQ(to->getItemFlagAndNumber().number, 201);
    // The copy gets the next identifier of the list it goes into, which is 1001 here because that
    // list was empty.
    EXPECT_EQ(to->itemIdent(), 1001);

    // With the third argument true the copy is placed at left 0, although its source stands at
    // left 20.
    ASSERT_EQ(from->copyItemFrom(*from, true, true, nullptr, true), Error::None);
    EXPECT_EQ(from->foregroundCount(), 2);
    ItemDescriptor copy;
    from->describeItem(copy, false);
    EXPECT_EQ(copy.left, 0);
}

// A copy within one list, through one view or two, leaves the source as it was and the copy where it is changed.
TEST_F(Items, ACopyWithinOneListIsAnItemOfItsOwn) {
    auto sales = report();
    for (int16_t n = 1; n <= 3; ++n)
        ASSERT_EQ(sales->addItem(item_kind::kText, true, static_cast<int16_t>(100 * n), static_cast<int16_t>(10 * n),
                                 12, 500, false),
                  Error::None);
    const auto places = [](ItemList& items) {
        std::vector<std::pair<int, int>> at;
        for (int n = 1; n <= items.foregroundCount(); ++n) {
            items.selectItem(n);
            ItemDescriptor d;
            items.describeItem(d, false);
            at.emplace_back(d.top, d.left);
        }
        return at;
    };
    // This second view works on the same class number, so an item added through it must also
    // appear in the first view.
    ItemList other(library, sales->classNumber(), true);
    for (ItemList* target : {sales.get(), &other}) {
        // The source is selected anew for each target, because in the first round the source list
        // is also the target and its current item is then the copy.
        sales->selectItem(2);
        ASSERT_EQ(target->copyItemFrom(*sales, true, false, nullptr, true), Error::None);
        ItemDescriptor copy;
        target->describeItem(copy, false);
        EXPECT_EQ(copy.top, 200);
        copy.top = 900;
        (void)target->storeItemDescriptor(copy, false);
    }
    using Places = std::vector<std::pair<int, int>>;
    // Item 2 still has top 200 and both copies have 900, so neither store went to the source. The
    // first view also sees the copy made through the second.
    EXPECT_EQ(places(*sales), (Places{{100, 10}, {200, 20}, {300, 30}, {900, 20}, {900, 20}}));

    // The class data copied into another report keeps every item.
    const ClassRef copied{&library, create("Copied", Kind::Report)};
    ASSERT_EQ(copyClassData({&library, sales->classNumber()}, copied), DataFileError::None);
    ItemList copiedItems(library, copied.number, true);
    EXPECT_EQ(places(copiedItems), places(*sales));
}

TEST_F(Items, NamesAreThoseOfTheMethodRows) {
    auto items = window();
    add(*items, 0);
    add(*items, 0);
    const std::string name = "total";
    items->setItemName(&name);
    EXPECT_EQ(items->getItemName(), "total");
    EXPECT_EQ(host.notices.back(), "renamed 2");
    EXPECT_FALSE(items->nameMatchesText());
    // The selection is cleared first, so that item 2 can only be current again because the search
    // by name found it.
    items->selectItem(0);
    EXPECT_TRUE(items->selectItemByMethod("total"));
    EXPECT_EQ(items->currentItem(), 2);
}

TEST_F(Items, LibraryVariablesThatNoClassNamesAreCleared) {
    DefinitionList variables;
    for (const std::string_view name : {"first", "second", "third"}) {
        const int n = variables.count() + 1;
        variables.setName(n, name);
        variables.setType(n, {DataType::Integer});
    }
    ASSERT_EQ(saveLibraryVariables(library, variables), DataFileError::None);
    auto orders = window();
    add(*orders, item_kind::kEntry);
    ItemDescriptor field;
    orders->describeItem(field, false);
    // The field refers to the variable by its number, 2, and not by its name. Pruning must
    // therefore keep the numbers of the variables that stay.
    field.dataName = ItemRef(orders->getScope(), item_group::kLibraryVariables, 2);
    (void)orders->storeItemDescriptor(field, false, true);
    // The view is released before pruning, so only the class data itself can keep the variable in
    // use.
    orders.reset();

    EXPECT_EQ(definitionsForGroup(library, item_group::kLibraryVariables)->count(), 3);
    EXPECT_EQ(definitionsForGroup(library, item_group::kConstants), nullptr);
    ASSERT_EQ(pruneLibraryVariables(library), DataFileError::None);
    const DefinitionList kept = readLibraryVariables(library);
    ASSERT_GE(kept.count(), 2);
    // An unused variable loses its name but not its place, which leaves "second" at number 2. The
    // third has nothing used after it, so the test accepts either that it is dropped or that it
    // stays with an empty name.
    EXPECT_EQ(kept.getName(1).view(), "");
    EXPECT_EQ(kept.getName(2).view(), "second");
    if (kept.count() >= 3) {
        EXPECT_EQ(kept.getName(3).view(), "");
    }
}

TEST_F(Items, NewClassDataIsInitialisedOnce) {
    auto sales = report();
    const ReportSettings settings = sales->readClassSettings();
    EXPECT_EQ(settings.lengths, (std::array<int16_t, 5>{0, 0, 0, 0, 1}));
    EXPECT_EQ(settings.number7, 1);
    EXPECT_EQ(settings.length8, 3500);
    EXPECT_TRUE(settings.mainFile.isEmpty());
    EXPECT_EQ(sales->getGridSettings().horizontal, 200);

    auto orders = window();
    EXPECT_EQ(orders->getClassTitle().view(), "Orders");
    EXPECT_EQ(orders->getClassFlags().style & 0x100, 0x100);
    EXPECT_EQ(orders->getClassColour(false), AttrValue::kNoColour);
    EXPECT_EQ(orders->getClassColour(true), AttrValue::kNoColour);
    orders->setClassTitle("Changed");

    // A list made from empty bytes belongs to no class, so it has no class name to take a title
    // from, but it still gets the default grid.
    ItemList detached(Bytes(), false);
    EXPECT_EQ(detached.getClassTitle().view(), "");
    EXPECT_EQ(detached.getGridSettings().vertical, 16);

    // Opening the class a second time must not put the defaults back: the title would then be
    // "Orders" again.
    ItemList again(library, orders->classNumber(), false);
    EXPECT_EQ(again.getClassTitle().view(), "Changed");
}

TEST_F(Items, ClassPropertiesReadBackAsWritten) {
    auto orders = window();
    // With style 4 the six values read back as a fixed pattern, whatever was written. With style
    // 2, below, they come back as they were set.
    ClassFlags flags{.style = 4 | 0x0800, .values = {true, true, false, false, false, true}};
    orders->setClassFlags(flags);
    const ClassFlags style4 = orders->getClassFlags();
    EXPECT_EQ(style4.style, 4 | 0x0800);
    EXPECT_EQ(style4.values, (std::array<bool, 6>{false, false, false, true, true, false}));
    orders->setClassFlags({.style = 2 | 0x4000, .values = {true, false, true, false, true, false}});
    EXPECT_EQ(orders->getClassFlags().style, 2 | 0x4000);
    EXPECT_EQ(orders->getClassFlags().values, (std::array<bool, 6>{true, false, true, false, true, false}));

    // Each argument packs two coordinates, the vertical one in the low word: 0x00140010 is left 20
    // and top 16, and 0x01900100 is right 400 and bottom 256.
    orders->setClassBounds(0x00140010, 0x01900100);
    const ItemList::Bounds bounds = orders->getClassBounds();
    EXPECT_EQ((std::array<int, 4>{bounds.top, bounds.left, bounds.bottom, bounds.right}),
              (std::array<int, 4>{16, 20, 256, 400}));
    orders->setClassWord13(15);
    // Setting this word on a window has no visible effect: it reads back as 0.
    EXPECT_EQ(orders->getClassWord13(), 0);
    EXPECT_TRUE(orders->getClassBlock().empty());
    const std::string block = "block";
    orders->setClassBlock(asBytes(block));
    EXPECT_EQ(asText(orders->getClassBlock()), block);

    auto sales = report();
    sales->setClassFlag16(true);
    // In the same way, a report does not take this flag.
    EXPECT_FALSE(sales->getClassFlag16());
    ReportSettings settings = sales->readClassSettings();
    // The settings are written as a whole, so they are read first and changed in place; a
    // structure filled from nothing would overwrite the other members too.
    settings.byte11 = 7;
    settings.sortFields[8].flags = {true, false, true, true};
    sales->writeClassSettings(settings);
    const ReportSettings back = sales->readClassSettings();
    EXPECT_EQ(back.byte11, 7);
    EXPECT_EQ(back.sortFields[8].flags, (std::array<bool, 4>{true, false, true, true}));
}

}  // namespace
}  // namespace pardo
