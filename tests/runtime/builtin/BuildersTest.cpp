/*
 * Tests the builders that generate window, report and menu classes from the classes of a library.
 * A request's text is split first on its own; the other tests load a small library, open a builder
 * through a method, a chooser or a direct call, and work its controls as a person would. What OK
 * made is then read back from the library, by lookup, by counting items or as dumped text.
 * Pointers to a builder are fetched again after each opening, since OK, Cancel and a change of
 * window close it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/builders/DefaultBuilders.h"
#include "runtime/builtin/builders/MenuBuilder.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/windows/WindowInstance.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

TEST(BuilderRequest, ASlashPartsTheFileClassFromTheName) {
    struct Case {
        const char* text;
        const char* fileClass;
        const char* name;
    };
    // Blanks around both parts are dropped. A doubled slash does not separate and stays doubled in
    // the file class, so "A//B/W" is parted at its last slash, while "A//B" has no name at all.
    const Case cases[] = {
        {"F/W", "F", "W"},       {"Customers", "Customers", ""},
        {" F / W ", "F", "W"},   {"F/W/X", "F", "W"},  // the name is what stands between the first and the second
        {"A//B/W", "A//B", "W"}, {"A//B", "A//B", ""},
        {"/W", "/W", ""},  // the first character is never a separator
        {"F/", "F", ""},
    };
    for (const Case& c : cases) {
        const BuilderRequest request = splitBuilderRequest(c.text);
        EXPECT_EQ(request.fileClass, c.fileClass) << c.text;
        EXPECT_EQ(request.name, c.name) << c.text;
    }
}

// The number after "class" is its kind: 1 a file class, 2 a window, 3 a report, 5 a menu. Tests
// run the methods of Start by number, and they count the three fields of Customers, so a change
// here reaches their expectations. Method 3 opens CustomerWin, which exists only after the builder
// of method 1 has made it.
constexpr const char* kShop = R"(class 1 Customers
    field customerNo (Long integer)
    field name (Character 40)
    field town (Character 30)
class 2 Orders
    method 0 0
class 2 Invoices
    method 0 0
class 3 Sales
    method 0 0
class 5 Start
    method 1 1
        Build default window {Customers/CustomerWin}
    method 2 2
        Build default report {Customers}
    method 3 3
        Open window {CustomerWin}
    method 4 4
        Build default window {Nobody}
    method 5 5
        Build default window {Start}
)";

/// An application with the shop's library, where methods open the builders.
class Builders : public WindowTestbed {
protected:
    Builders() {
        // The initializer of a static runs once in the process, so the commands are registered for
        // the first test only and later ones skip it. It stands before openLibrary(), whose text
        // uses these commands.
        static const bool registered = [] {
            registerClassBuilderCommands();
            releaseCommandTable();
            return true;
        }();
        (void)registered;
        openLibrary(kShop);
    }
    ~Builders() override {
        // Closes a builder that a test left open, for example after a failed ASSERT, and lets the
        // desk finish this while the base class still exists. Other windows, such as the chooser,
        // are closed by their tests.
        for (const int32_t id : {DefaultWindowBuilder::kWindowId, DefaultReportBuilder::kWindowId})
            if (BuiltInWindow* shown = BuiltInWindow::find<BuiltInWindow>(id)) shown->closeWindow();
        desk.run();
    }

    template <class Window>
    Window* shown(int32_t id) {
        return BuiltInWindow::find<Window>(id);
    }
    // A person's input at the controls' pixels.
    void click(BuiltInWindow& window, int32_t id) { hand.click(window, id); }
    // Replaces the whole text of the field instead of adding to it.
    void typeInto(BuiltInWindow& window, int32_t id, std::string_view text) { hand.typeOver(window, id, text); }
    void clickOk(BuiltInWindow& window) { hand.click(window, WindowAction::kDefaultButton); }
    // Searches classes of all kinds, so an empty result means that no class has the name.
    std::optional<Library::ListedClass> listed(std::string_view name) {
        return library->findClass(name, {.includeOrdinary = true, .includeAll = true});
    }
    // Counts the items of one kind over both layers of a class. The loop runs through one
    // sequence, but the list numbers the background apart: with 3 foreground items of 5, n = 4 and
    // n = 5 become kBackgroundBase + 1 and kBackgroundBase + 2.
    int itemsOfKind(ClassNumber number, bool report, int16_t kind) {
        ItemList items(*library, number, report);
        int found = 0;
        for (int n = 1; n <= items.itemCount(); ++n) {
            items.selectItem(n <= items.foregroundCount() ? n
                                                          : ItemList::kBackgroundBase + n - items.foregroundCount());
            found += items.itemKind() == kind ? 1 : 0;
        }
        return found;
    }
    kit::UserHand hand{desk};
};

TEST_F(Builders, TheWindowCommandMakesAClassThatOpensWithTheFileClassFields) {
    runMethod("Start", 1);
    EXPECT_FALSE(execution().commandFlag) << "the command clears the flag and returns at once";
    auto* builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->openedByCommand());
    EXPECT_FALSE(builder->findChild(DefaultWindowBuilder::kClassName, true)->isShown()) << "the name was given";
    saveShot("window-builder");

    clickOk(*builder);
    EXPECT_EQ(shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId), nullptr);
    // The flag that the command cleared is set by OK, so a method can tell a finished builder from
    // a cancelled one.
    EXPECT_TRUE(execution().commandFlag);
    const auto made = listed("CustomerWin");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, LibraryClassKind::Window);

    // Its default methods, as the library's text shows them.
    const std::string text = library_text::dump(*library);
    // The dump is compared with its exact indentation, so a change in the format of
    // library_text::dump() breaks this as much as a change in the generated methods.
    EXPECT_NE(text.find("    method 0 0 Enter records\n"
                        "        Prepare for insert\n"
                        "        Enter data\n"
                        "        Update files if flag set\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    method 500 500 Store records\n        Update files\n"), std::string::npos) << text;

    // Opening the generated class proves that it works as a window, beyond being listed in the
    // library.
    runMethod("Start", 3);
    EXPECT_EQ(top().fields().size(), 3u) << "an entry field for each of the three fields";
    saveShot("generated-window");
}

TEST_F(Builders, CancelOrAClickIntoAnotherWindowMakesNothingAndLeavesTheFlagClear) {
    runMethod("Start", 1);
    auto* builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    hand.click(*builder, WindowAction::kCancelButton);
    EXPECT_EQ(shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId), nullptr);

    runMethod("Start", 1);
    builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    // The chooser serves here only as another window that comes to the front; desk.run() lets the
    // builder notice that it is no longer the active one.
    auto* chooser = BuiltInWindow::openWindow<FileClassChooserWindow>(
        BuiltInWindowRow{.windowId = FileClassChooserWindow::kReportChooser, .templateId = 3700}, library);
    ASSERT_NE(chooser, nullptr);
    desk.run();
    EXPECT_EQ(shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId), nullptr) << "it closes behind another";
    chooser->closeWindow();
    desk.run();

    // Holds for both ways out: neither Cancel nor the closing behind another window may set the
    // flag or leave a class.
    EXPECT_FALSE(execution().commandFlag);
    EXPECT_FALSE(listed("CustomerWin"));
}

TEST_F(Builders, ANameThatIsNoFileClassIsRefused) {
    // Method 4 names a class that does not exist, method 5 an existing one of the wrong kind, the
    // menu Start. Both must give the same error. takeErrors() empties the list, so the second
    // check sees one error and not two.
    runMethod("Start", 4);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{kStandardErrorBase + 8190});
    runMethod("Start", 5);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{kStandardErrorBase + 8190});
    EXPECT_EQ(shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId), nullptr);
}

TEST_F(Builders, RebuildingAWindowClassStartsFromItsOptions) {
    runMethod("Start", 1);
    auto* builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    for (const int32_t box : {63, 61}) click(*builder, box);
    clickOk(*builder);
    ASSERT_TRUE(listed("CustomerWin"));

    // The same command again, but CustomerWin exists now, so the builder has to take its boxes
    // from the class made before. Box 65 was not clicked and shows that the boxes are not simply
    // all on.
    runMethod("Start", 1);
    builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    const auto checked = [&](int32_t box) { return fieldCheckState().isChecked(*builder->findChild(box, true)); };
    EXPECT_TRUE(checked(63));
    EXPECT_TRUE(checked(61));
    EXPECT_FALSE(checked(65));
}

TEST_F(Builders, TheReportBuilderKeepsWhatWasTypedIntoEachRecord) {
    runMethod("Start", 2);
    auto* builder = shown<DefaultReportBuilder>(DefaultReportBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    // The same two fields show whichever record is chosen, so the references stay good while the
    // test switches between A and B.
    ScreenObject& title = *builder->findChild(DefaultReportBuilder::kFirstText, true);
    ScreenObject& name = *builder->findChild(DefaultReportBuilder::kClassName, true);
    EXPECT_EQ(name.text(), "R_Customers");
    typeInto(*builder, DefaultReportBuilder::kFirstText, "Alpha");
    // Switching has to store the typed text in the record being left before it shows the other.
    // "Alpha" must therefore come back with A and "Beta" with B.
    click(*builder, DefaultReportBuilder::kShowB);
    EXPECT_EQ(title.text(), "Totals");
    EXPECT_EQ(name.text(), "T_Customers");
    typeInto(*builder, DefaultReportBuilder::kFirstText, "Beta");
    click(*builder, DefaultReportBuilder::kShowA);
    EXPECT_EQ(title.text(), "Alpha");
    click(*builder, DefaultReportBuilder::kShowB);
    EXPECT_EQ(title.text(), "Beta");
    saveShot("report-builder");

    // Record B is on show when OK is pressed, so its class T_Customers is made and R_Customers,
    // the name in record A, is not.
    clickOk(*builder);
    EXPECT_TRUE(execution().commandFlag);
    const auto made = listed("T_Customers");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, LibraryClassKind::Report);
    EXPECT_EQ(itemsOfKind(made->number, true, item_kind::kEntry), 3);
    EXPECT_EQ(itemsOfKind(made->number, true, item_kind::kText), 3) << "record B asks for headings too";
    EXPECT_FALSE(listed("R_Customers"));
}

TEST_F(Builders, TheChooserOpensTheBuilderOfTheChosenFileClass) {
    ASSERT_EQ(openFileClassChooser(FileClassChooserWindow::kWindowChooser, library), 0);
    auto* chooser = shown<FileClassChooserWindow>(FileClassChooserWindow::kWindowChooser);
    ASSERT_NE(chooser, nullptr);
    saveShot("file-class-chooser");
    // No line is chosen first, so OK takes the one the chooser starts with. Customers is the only
    // file class in the shop, which is why the builder then proposes "W_Customers".
    clickOk(*chooser);
    EXPECT_EQ(shown<FileClassChooserWindow>(FileClassChooserWindow::kWindowChooser), nullptr);
    auto* builder = shown<DefaultWindowBuilder>(DefaultWindowBuilder::kWindowId);
    ASSERT_NE(builder, nullptr);
    EXPECT_FALSE(builder->openedByCommand());
    EXPECT_EQ(builder->findChild(DefaultWindowBuilder::kClassName, true)->text(), "W_Customers");
}

/// The menu builder with the named lines of its two lists selected.
class MenuBuilder : public Builders {
protected:
    // Opens the builder and brings both lists to exactly the named lines; an empty list of names
    // leaves nothing selected. The checks are EXPECT because ASSERT returns without a value and so
    // cannot stand in a function that returns one.
    MenuBuilderWindow& builder(std::initializer_list<std::string_view> windows,
                               std::initializer_list<std::string_view> reports) {
        EXPECT_EQ(openMenuBuilder(library), 0);
        auto* shownBuilder = shown<MenuBuilderWindow>(MenuBuilderWindow::kWindowId);
        EXPECT_NE(shownBuilder, nullptr);
        select(*shownBuilder, MenuBuilderWindow::kWindows, windows);
        select(*shownBuilder, MenuBuilderWindow::kReports, reports);
        return *shownBuilder;
    }
    /// A press with Control on each line of the list whose selection is not yet what the names ask, which turns it on
    /// or off.
    void select(MenuBuilderWindow& window, int32_t id, std::initializer_list<std::string_view> names) {
        auto* lines = dynamic_cast<ListField*>(window.findChild(id, true));
        ASSERT_NE(lines, nullptr);
        for (const std::string_view name : names) ASSERT_GT(lines->findLineByText(name), 0) << name;
        for (int32_t line = 1; line <= lines->lineCount(); ++line) {
            const bool wanted = std::ranges::find(names, lines->lineText(line)) != names.end();
            if (lines->isLineSelected(line) != wanted) hand.controlClickLine(*lines, line);
        }
    }
};

TEST_F(MenuBuilder, WindowsAndReportsBecomeMenuLinesWithAnEmptyLineBetween) {
    MenuBuilderWindow& window = builder({"Orders", "Invoices"}, {"Sales"});
    // The lines follow the lists, which list the classes in the library's order.
    const std::vector<std::string> preview = {"Open Invoices", "Open Orders", "", "Print Sales"};
    EXPECT_EQ(window.previewLines(), preview);
    EXPECT_FALSE(window.findChild(MenuBuilderWindow::kPreview, true)->isDisabled());
    saveShot("menu-builder");
    clickOk(window);
    EXPECT_EQ(shown<MenuBuilderWindow>(MenuBuilderWindow::kWindowId), nullptr);

    const auto made = listed("Forms");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, LibraryClassKind::Menu);
    const std::string text = library_text::dump(*library);
    // The line feed belongs to the search, as "class 5 Forms" alone would also match a class such
    // as FormsMenu.
    const size_t menu = text.find("class 5 Forms\n");
    ASSERT_NE(menu, std::string::npos) << text;
    // Each method has the number of its line in the preview. The empty line is the third and gets
    // no method, so the numbers go from 2 to 4.
    const std::string expected =
        "class 5 Forms\n"
        "    method 0 0 Forms\n"
        "    method 1 1 Open Invoices\n"
        "        Open window Invoices\n"
        "    method 2 2 Open Orders\n"
        "        Open window Orders\n"
        "    method 4 4 Print Sales\n"
        "        Set report name Sales\n"
        "        Print report\n";
    // Compares only as much as is expected; whatever the dump holds after that is not looked at.
    EXPECT_EQ(text.substr(menu, expected.size()), expected);

    // The line's method opens its window.
    runMethod("Forms", 2);
    EXPECT_EQ(windowInstances(true).size(), 1u);
}

TEST_F(MenuBuilder, OnlyReportsStartAtTheFirstMethodAndAnOldMenuClassIsReplaced) {
    // Makes the first Forms, so that the second builder finds the name taken and proposes another.
    // Typing the old name in again is what asks for the replacement.
    clickOk(builder({"Orders"}, {}));
    ASSERT_TRUE(listed("Forms"));
    MenuBuilderWindow& window = builder({}, {"Sales"});
    EXPECT_EQ(window.previewLines(), std::vector<std::string>{"Print Sales"});
    auto* name = window.findChild(MenuBuilderWindow::kClassName, true);
    EXPECT_EQ(name->text(), "FormsMenu") << "the first name is taken";
    typeInto(window, MenuBuilderWindow::kClassName, "Forms");
    clickOk(window);
    const std::string text = library_text::dump(*library);
    const size_t menu = text.find("class 5 Forms\n");
    ASSERT_NE(menu, std::string::npos) << text;
    // The search goes on one character behind the first hit; a second hit would mean that the new
    // menu was added beside the old one.
    EXPECT_EQ(text.find("class 5 Forms\n", menu + 1), std::string::npos) << "one class of the name";
    // Without windows there is no empty line before the reports, so the first report gets method
    // 1.
    const std::string expected =
        "class 5 Forms\n"
        "    method 0 0 Forms\n"
        "    method 1 1 Print Sales\n";
    EXPECT_EQ(text.substr(menu, expected.size()), expected);
}

TEST_F(MenuBuilder, AClassOfAnotherKindIsNeverReplaced) {
    // While this scope lives, alerts go to the fixture's recorder, whose texts the test can read.
    // It has to be in place before the click on OK raises the alert.
    const Service<AlertPresenter>::Scope noted(alerts);
    MenuBuilderWindow& window = builder({"Invoices"}, {});
    typeInto(window, MenuBuilderWindow::kClassName, "Orders");
    clickOk(window);
    ASSERT_FALSE(alerts.texts.empty());
    EXPECT_EQ(alerts.texts.back(), "A class of this name exists already.");
    const auto orders = listed("Orders");
    ASSERT_TRUE(orders);
    // Orders is still the window class it was, so the refusal came before anything was
    // overwritten.
    EXPECT_EQ(orders->kind, LibraryClassKind::Window);
}

TEST_F(MenuBuilder, NothingChosenMakesNothing) {
    // Two empty lists also turn off lines that the builder may have selected itself.
    MenuBuilderWindow& window = builder({}, {});
    EXPECT_TRUE(window.previewLines().empty());
    EXPECT_TRUE(window.findChild(MenuBuilderWindow::kPreview, true)->isDisabled());
    clickOk(window);
    EXPECT_FALSE(listed("Forms"));
}

}  // namespace
}  // namespace pardo
