/*
 * Checks how a partly typed item name becomes an item: collectPickLines gathers the names that
 * begin with the text, and PickingItemNameField either takes the single match, shows the
 * ItemPickList or refuses the text. The first tests call the collecting functions directly on a
 * scope; the later ones put text into a field in a real window and call takeTypedText. All work on
 * one small library whose names overlap on purpose.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/builtin/picklist/ItemPickList.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "support/BuiltInTesting.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

// The overlaps carry the tests: "cu" begins custName, custCode and the customerNo of both classes,
// "city" is a whole name that also begins city_code, and "tot" begins total alone. A new name here
// can change the expected lists and counts below.
constexpr const char* kShop = R"(library variables
    Library variable custName (Character 20) = ""
    Library variable custCode (Character 10) = ""
    Library variable total (Number) = 0
class 1 Customers
    field customerNo (Long integer)
    field city (Character 30)
    field city_code (Character 8)
class 1 Orders
    field customerNo (Long integer)
    field amount (Number 2 dp)
)";

std::vector<std::string> textsOf(const std::vector<PickLine>& lines) {
    std::vector<std::string> texts;
    for (const PickLine& line : lines) texts.push_back(line.text);
    return texts;
}

/// A window of the desk that holds one item-name field, on the template of the window list.
class FieldWindow final : public BuiltInWindow {
public:
    using BuiltInWindow::BuiltInWindow;
    // Null until build() has put the picking field in the place of the template's control, so it
    // is read only after the window has been opened.
    PickingItemNameField* field = nullptr;

protected:
    void build() override { field = PickingItemNameField::replacePlaceholder(control(kNameControl)); }

private:
    static constexpr int32_t kNameControl = 1;
};

const BuiltInWindowRow kFieldRow{.windowId = 6004, .templateId = 6004};

class PickList : public builtin_test::BuiltInWindowTest {
protected:
    PickList() : BuiltInWindowTest(kit::Desk::Road::Desktop) {
        EXPECT_EQ(library.open((folder.path() / "Shop.df1").native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, kShop);
        scope.library = &library;
    }
    // Closes from the top down: the list that a field may have left open, then the window with the
    // field, and the library last, since the window was opened on it.
    ~PickList() override {
        if (ItemPickList* shown = BuiltInWindow::find<ItemPickList>(ItemPickList::kWindowId)) shown->closeWindow();
        if (window) window->closeWindow();
        (void)library.close();
    }

    // Opens the window at the first call and reuses it afterwards. The scope, an empty item and
    // the number option are set before the text, so the field starts without an item and holds
    // only typed text; the test itself then calls takeTypedText.
    PickingItemNameField& typedField(std::string_view text, bool numberOption = false) {
        if (!window) window = BuiltInWindow::openWindow<FieldWindow>(kFieldRow, &library);
        EXPECT_NE(window, nullptr);
        PickingItemNameField& field = *window->field;
        field.setItem(scope, ItemRef(), numberOption);
        field.setText(text, false);
        return field;
    }
    ItemPickList* shownList() { return BuiltInWindow::find<ItemPickList>(ItemPickList::kWindowId); }

    // The order of these members matters: the client comes from the server, and the services and
    // the library are built on the client. Destruction runs the other way round, so the library
    // goes before what it depends on.
    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    ItemScope scope;
    FieldWindow* window = nullptr;
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
};

TEST_F(PickList, NamesThatBeginWithTheTextComeInTheOrderOfTheirListsOnceEach) {
    const std::vector<PickLine> lines = collectPickLines(scope, "cu", false);
    // The library's variables, then each file class's fields; the second file class's customerNo shows as the
    // first one's does, so it is not listed again.
    const std::vector<std::string> expected = {"custName", "custCode", "customerNo"};
    EXPECT_EQ(textsOf(lines), expected);
    ASSERT_EQ(lines.size(), 3u);
    // The datum of a line tells which group its name came from: a fixed code for variables, the
    // class number for a field of a file class.
    EXPECT_EQ(lines[0].datum, item_group::kLibraryVariables);
    const auto customers = library.findClass("Customers", {});
    ASSERT_TRUE(customers);
    EXPECT_EQ(lines[2].datum, static_cast<int32_t>(customers->number)) << "a field's own group";
    EXPECT_EQ(textsOf(collectPickLines(scope, "CU", true)), std::vector<std::string>{"custName"})
        << "case does not count; the number option takes the first name alone";
}

TEST_F(PickList, AQualifiedTextLooksInItsFileClassAlone) {
    // The separator is taken from the settings, not written out, so the test holds whichever
    // character is set.
    const std::string text = std::string("Customers") + settings().pathSeparator + "ci";
    EXPECT_EQ(textsOf(collectPickLines(scope, text, false)), (std::vector<std::string>{"city", "city_code"}));
    EXPECT_TRUE(collectPickLines(scope, std::string("Orders") + settings().pathSeparator + "ci", false).empty());
    EXPECT_TRUE(collectPickLines(scope, "nothing", false).empty());
}

TEST_F(PickList, HashItemsAreListedAboveTheNumberedOnesUnlessANumberIsTyped) {
    const std::vector<PickLine> all = collectPickLines(scope, "#", false);
    ASSERT_FALSE(all.empty());
    for (const PickLine& line : all) {
        EXPECT_EQ(line.datum, item_group::kLocalVariables) << line.text;
        EXPECT_NE(line.text.substr(0, 2), "#?") << line.text;
        // Each listed name has to lead back to an item through the ordinary name lookup, or
        // picking its line could not yield one. The number above 60 keeps the numbered items out
        // of this list.
        const auto item = itemNames().resolveItemName(scope, line.text);
        ASSERT_TRUE(item) << line.text;
        EXPECT_GT(item->itemNumber(), 60) << line.text;
    }
    const std::vector<PickLine> numbered = collectPickLines(scope, "#1", false);
    ASSERT_EQ(numbered.size(), 1u) << "the first match of a number ends the # items";
    EXPECT_EQ(numbered[0].text.substr(0, 2), "#1");
}

TEST_F(PickList, ADatumKeepsTheScopeWordsOfItsGroup) {
    const ItemScope full{&library, 7, 9};
    EXPECT_EQ(scopeForDatum(full, item_group::kLocalVariables), full);
    // The wider the group, the fewer scope words stay: local variables keep both 7 and 9, class
    // variables keep only the 9, and library variables keep neither.
    EXPECT_EQ(scopeForDatum(full, item_group::kClassVariables), (ItemScope{&library, 0, 9}));
    EXPECT_EQ(scopeForDatum(full, item_group::kLibraryVariables), (ItemScope{&library, 0, 0}));
}

TEST_F(PickList, ANameThatBeginsNoOtherIsTakenWithoutAList) {
    PickingItemNameField& field = typedField("tot");
    // False means that the text has been settled and the field holds its item. True covers two
    // cases, a list now waiting for an answer and a refused text, so tests that expect true also
    // look at shownList().
    EXPECT_FALSE(field.takeTypedText());
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_EQ(field.text(), "total");
    const auto item = field.getItem();
    ASSERT_TRUE(item && !item->isEmpty());
    EXPECT_EQ(item->groupCode(), item_group::kLibraryVariables);
}

TEST_F(PickList, ANameThatAlsoBeginsOthersShowsTheListAndADoubleClickTakesOne) {
    // A full match is not enough to skip the list: "city" is a field itself, but it also begins
    // city_code, so the user has to choose between two lines.
    PickingItemNameField& field = typedField("city");
    EXPECT_TRUE(field.takeTypedText());
    ItemPickList* list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->linesFound(), 2);
    auto* lines = dynamic_cast<ListField*>(list->findChild(ItemPickList::kList, true));
    ASSERT_NE(lines, nullptr);
    desk.run();  // the list comes to the front before the user can answer it
    doubleClickLine(*lines, 2);
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_EQ(field.text(), "city_code");
    const auto item = field.getItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemNumber(), 3);
}

TEST_F(PickList, TheListLiesUnderTheField) {
    PickingItemNameField& field = typedField("c");
    ASSERT_TRUE(field.takeTypedText());
    ItemPickList* list = shownList();
    ASSERT_NE(list, nullptr);
    const ScreenRect shown = list->nativeWindow()->getRect();
    // The field's lower left corner is converted to main client coordinates to be comparable with
    // the list's rectangle. The list starts one pixel further left and up: a corner at 50, 80 puts
    // it at 49, 79.
    const ScreenPoint corner = window->nativeWindow()->toMainClient({field.rect().left, field.rect().bottom});
    EXPECT_EQ(shown.left, corner.x - 1);
    EXPECT_EQ(shown.top, corner.y - 1);
    // Saves a picture only when the environment names a directory for it; the expectations do not
    // depend on it. Inside this block the name folder means that directory and hides the fixture's
    // temporary one.
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        desk.run();
        desk.grab().savePng(std::string(folder) + "/pick-list.png");
    }
    desk.run();  // the list comes to the front before the user can answer it
    pressEscape();
    EXPECT_EQ(shownList(), nullptr);
}

TEST_F(PickList, ATextThatBeginsNoNameIsRefusedAndStays) {
    PickingItemNameField& field = typedField("zz");
    EXPECT_TRUE(field.takeTypedText());
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_EQ(field.text(), "zz");
    // The refused text stays for the user to correct, but the field must not report an item for
    // it.
    EXPECT_FALSE(field.getItem());
}

TEST_F(PickList, SpacesBehindTheSeparatorStandForUnderscores) {
    // The typed "city code" is read as city_code. Only one name begins with that, so it is taken
    // without a list, and the field then shows the name without its class.
    PickingItemNameField& field = typedField(std::string("Customers") + settings().pathSeparator + "city code");
    EXPECT_FALSE(field.takeTypedText());
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_EQ(field.text(), "city_code");
}

TEST_F(PickList, WithTheNumberOptionADigitStandsForANumberedItem) {
    // The digit is not looked up as the beginning of a name: 3 gives item 233 of the system group,
    // while the field goes on showing the 3 that was typed.
    PickingItemNameField& field = typedField("3", true);
    EXPECT_FALSE(field.takeTypedText());
    EXPECT_EQ(field.text(), "3");
    const auto item = field.getItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->groupCode(), item_group::kSystem);
    EXPECT_EQ(item->itemNumber(), 233);
}

}  // namespace
}  // namespace pardo
