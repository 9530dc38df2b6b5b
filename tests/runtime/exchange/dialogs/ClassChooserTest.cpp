/*
 * Drives the export window, its menu and the class chooser as a user would, then reads the outcome
 * from the exchange spec that the windows share. A menu choice opens the chooser, its OK button
 * fills the spec's columns, and the export window shows them in its list. Posted events and closed
 * windows take effect when the desk runs, so the helpers run it after each step. The last test
 * needs no window and checks the column arithmetic on a plain spec.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../support/UserHand.h"
#include "../engine/ExchangeFixture.h"
#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/exchange/dialogs/ClassChooser.h"
#include "runtime/exchange/dialogs/ExchangeColumns.h"
#include "runtime/exchange/dialogs/ExportWindow.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/widgets/menus/Menus.h"

namespace test {
namespace {

using pardo::ClassChooserWindow;
using pardo::ExportWindow;
using pardo::ListField;

/// The orders, and a report whose record section shows two of their fields and a variable.
const std::string kOrdersAndReport = std::string(kOrdersLibrary) +
                                     "class 3 Order list\n"
                                     "    variables\n"
                                     "        Class variable total (Number) = 0\n"
                                     "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
                                     "    item 0 1 0 -1 2000 data Orders.name\n"
                                     "    item 0 1 2000 -1 2000 data total\n"
                                     "    item 32 2 0 -1 30000 section 15 0 0 0 0\n"
                                     "    item 0 3 0 -1 2000 data Orders.amount\n"
                                     "    item 32 4 0 -1 30000 section 14 0 0 0 0\n"
                                     "    item 0 5 0 -1 2000 data Orders.number\n";

/// Window 1700 and its class chooser on an offscreen desk.
class ClassChooser : public ExchangeFixture {
protected:
    ClassChooser() : ExchangeFixture(kOrdersAndReport) { EXPECT_TRUE(pardo::kit::openOffscreenDisplay()); }
    // The windows are closed while the desk and the field factory still live, since members are
    // destroyed after this body. The desk runs once more to finish the closing, and the exchange
    // state goes last because it outlives the fixture and would carry its columns into the next
    // test.
    ~ClassChooser() override {
        if (auto* chooser = chooserWindow()) chooser->closeWindow();
        if (ExportWindow* shown = exportWindow()) shown->closeWindow();
        desk.run();
        pardo::discardExchangeState();
    }

    ExportWindow* exportWindow() { return pardo::BuiltInWindow::find<ExportWindow>(ExportWindow::kWindowId); }
    ClassChooserWindow* chooserWindow() {
        return pardo::BuiltInWindow::find<ClassChooserWindow>(ClassChooserWindow::kWindowId);
    }
    // The control must exist, as the result of the search is dereferenced directly. A control of
    // another kind makes the cast throw std::bad_cast.
    ListField& listOf(pardo::BuiltInWindow& window, int32_t id) {
        return dynamic_cast<ListField&>(*window.findChild(id, true));
    }
    void openExport() {
        ASSERT_EQ(pardo::openExportDialog(&library), 0);
        desk.run();
        ASSERT_NE(exportWindow(), nullptr);
    }
    /// The user chooses the item of the menu in the bar.
    void choose(int32_t menu, int32_t command) {
        // A failed assertion returns from this helper alone, so the tests check for the window
        // they expect after calling it.
        pardo::MenuRef ref;
        ASSERT_TRUE(ref.find(menu));
        ASSERT_NE(ref.record()->installKey, 0) << "the menu is in the bar";
        const pardo::Event* event = ref.getItemEvent(command);
        ASSERT_NE(event, nullptr);
        // The queue takes ownership of what is posted, so it gets a clone and the menu keeps its
        // own event for the next choice.
        pardo::mainEventQueue().postBack(event->clone());
        desk.run();
    }
    /// The user clicks the window's OK button.
    void clickOk(pardo::BuiltInWindow& window) { hand.click(window, pardo::WindowAction::kDefaultButton); }
    std::string nameOf(int16_t field) { return std::string(pardo::itemNames().getItemName(order(field)).view()); }
    // This is the live spec and not a copy: what a test writes here is what the windows work on.
    pardo::ExchangeSpec& spec() { return pardo::exchangeState().interactiveSpec(); }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    // The declaration order matters: the hand is built on the desk and the scope on the factory,
    // so each must come after what it refers to and is destroyed before it.
    pardo::kit::Desk desk{kDeskWidth, kDeskHeight, pardo::kit::Desk::Road::Desktop};
    pardo::kit::UserHand hand{desk};
    pardo::ControlFieldFactory fields;
    pardo::Service<pardo::FieldFactory>::Scope fieldScope{fields};
};

TEST_F(ClassChooser, AFileClassChosenFromTheMenuGivesItsFieldsAsColumnsWithTheKeyFirst) {
    openExport();
    choose(ExportWindow::kMenuNumber, 3701);
    ClassChooserWindow* chooser = chooserWindow();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->nativeWindow()->getTitle(), "Choose a File Class");
    ListField& classes = listOf(*chooser, ClassChooserWindow::kClasses);
    // The library also holds the report Order list, so a single line shows that the list is
    // limited to file classes.
    ASSERT_EQ(classes.lineCount(), 1);
    EXPECT_EQ(classes.lineText(1), "Orders");
    // A picture is saved when the variable names a folder; the checks do not depend on it.
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/class-chooser.png");

    clickOk(*chooser);
    EXPECT_EQ(chooserWindow(), nullptr);
    const std::vector<int16_t> expected = {kOrderNumber, kOrderName, kOrderAmount,
                                           kOrderPlaced, kOrderPaid, kOrderNote};
    // Columns count from 1 and the expected fields from 0, so column 1 is compared with
    // expected[0], the order number, and column 6 with expected[5], the note.
    for (size_t column = 1; column <= expected.size(); ++column)
        EXPECT_TRUE(spec().columns[column].sameItem(order(expected[column - 1]))) << column;
    // Column 7 must be empty, which shows that nothing follows the six fields.
    EXPECT_TRUE(spec().columns[expected.size() + 1].isEmpty());
    EXPECT_EQ(spec().sortColumn, 1);
    ListField& columns = listOf(*exportWindow(), ExportWindow::kColumns);
    // The star marks the sort column. Other columns have a space in its place, as the next check
    // shows for column 2.
    EXPECT_EQ(columns.lineText(1), "1  *" + nameOf(kOrderNumber));
    EXPECT_EQ(columns.lineText(2), "2   " + nameOf(kOrderName));
    EXPECT_EQ(exportWindow()->currentColumn(), 1);
    EXPECT_EQ(std::string(exportWindow()->findChild(ExportWindow::kFileClass, true)->text()), "Orders");
}

TEST_F(ClassChooser, AReportGivesTheFileFieldsOfItsRecordSectionAndItsMainFile) {
    const auto report = library.findClass("Order list", {});
    ASSERT_TRUE(report.has_value());
    {
        // The main file is written into the report before the chooser opens, and the block ends
        // the item list's life before the windows read the class.
        pardo::ItemList items(library, report->number, true);
        pardo::ReportSettings settings = items.readClassSettings();
        settings.mainFile = fileClass();
        items.writeClassSettings(settings);
    }
    openExport();
    choose(ExportWindow::kMenuNumber, 3702);
    ClassChooserWindow* chooser = chooserWindow();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->nativeWindow()->getTitle(), "Choose a Report");
    ListField& classes = listOf(*chooser, ClassChooserWindow::kClasses);
    ASSERT_EQ(classes.lineCount(), 1);
    clickOk(*chooser);
    // The record section begins at section 2. The name becomes column 1, the variable total is
    // passed over, section 15 does not end the section, and the amount becomes column 2. Section
    // 14 ends it, so the order number after it is not taken.
    EXPECT_TRUE(spec().columns[1].sameItem(order(kOrderName)));
    EXPECT_TRUE(spec().columns[2].sameItem(order(kOrderAmount))) << "a position marker does not end the section";
    EXPECT_TRUE(spec().columns[3].isEmpty()) << "the variable and the field after the section are passed over";
    EXPECT_EQ(spec().fileClass.groupCode(), group);
    EXPECT_EQ(spec().sortColumn, 1) << "the name is indexed";
}

TEST_F(ClassChooser, ANameThatIsNoClassOfTheKindAskedForKeepsTheChooserOpen) {
    openExport();
    choose(ExportWindow::kMenuNumber, 3702);
    ClassChooserWindow* chooser = chooserWindow();
    ASSERT_NE(chooser, nullptr);
    // The chooser was opened for reports, and its line is overwritten with the name of a file
    // class. The name exists in the library but is of the wrong kind.
    ListField& classes = listOf(*chooser, ClassChooserWindow::kClasses);
    (void)classes.setLine(1, "Orders", 0);
    // A known column is set beforehand, so that a refused choice which still touched the spec
    // would show.
    spec().columns[1] = order(kOrderNote);
    clickOk(*chooser);
    EXPECT_NE(chooserWindow(), nullptr);
    EXPECT_TRUE(spec().columns[1].sameItem(order(kOrderNote))) << "the columns stay";
}

TEST_F(ClassChooser, TheMenuEditsTheColumnsAndLeavesTheBarWithTheWindow) {
    openExport();
    spec().columns[1] = order(kOrderName);
    spec().columns[2] = order(kOrderNumber);
    spec().sortColumn = 2;
    // The columns were written straight into the spec, so the window is sent the notice that
    // belongs to the chooser to bring it up to date.
    exportWindow()->notify(ClassChooserWindow::kColumnsChosen, 0, 0);
    choose(ExportWindow::kMenuNumber, 3704);
    // The insertion happens at column 1. The name moves from 1 to 2, the number from 2 to 3, and
    // the sort column follows its item from 2 to 3.
    EXPECT_TRUE(spec().columns[1].isEmpty());
    EXPECT_TRUE(spec().columns[2].sameItem(order(kOrderName)));
    EXPECT_EQ(spec().sortColumn, 3);
    EXPECT_EQ(listOf(*exportWindow(), ExportWindow::kColumns).lineText(3), "3  *" + nameOf(kOrderNumber));
    choose(ExportWindow::kMenuNumber, 3703);
    EXPECT_TRUE(spec().askSearch);
    choose(ExportWindow::kMenuNumber, 3706);
    EXPECT_TRUE(spec().columns[3].isEmpty());
    // Zero means that there is no sort column, as its item has gone from column 3.
    EXPECT_EQ(spec().sortColumn, 0);

    exportWindow()->closeWindow();
    desk.run();
    pardo::MenuRef ref;
    // The menu may be gone altogether or still be found without being in the bar; either passes.
    // The record is read only when the search succeeded.
    EXPECT_FALSE(ref.find(ExportWindow::kMenuNumber) && ref.record()->installKey != 0);
}

TEST(ExchangeColumns, InsertingAndDeletingMoveTheColumnsAndTheSortColumn) {
    // The two items differ in their last number alone, which is enough for sameItem to tell them
    // apart.
    const pardo::ItemRef first({}, 1, 1), last({}, 1, 2);
    struct Case {
        bool insert;
        int16_t at;
        int16_t sortBefore;
        int16_t sortAfter;
        int16_t firstAt;  ///< where the item of column 1 is afterwards; 0 when gone
        bool lastKept;    ///< whether the item of column 400 is still there
    };
    // A sort column behind the change moves with its item, one before it stays, and one whose item
    // is lost becomes 0. Deleting at 2 with sort column 400 gives 399, while deleting at 400 with
    // sort column 5 leaves 5.
    const Case cases[] = {
        {true, 1, 400, 0, 2, false},  // column 400 drops out, and the sort column with it
        {true, 2, 1, 1, 1, false},     {true, 400, 399, 399, 1, false}, {false, 1, 1, 0, 0, true},
        {false, 2, 400, 399, 1, true}, {false, 400, 5, 5, 1, false},
    };
    for (const Case& c : cases) {
        pardo::ExchangeSpec spec;
        // The items stand at both ends of the range, columns 1 and 400, where a shift that goes
        // one too far or stops one short would lose or keep the wrong item.
        spec.columns[1] = first;
        spec.columns[400] = last;
        spec.sortColumn = c.sortBefore;
        if (c.insert)
            pardo::exchange_columns::insertBefore(spec, c.at);
        else
            pardo::exchange_columns::remove(spec, c.at);
        const std::string label = (c.insert ? "insert at " : "delete at ") + std::to_string(c.at);
        EXPECT_EQ(spec.sortColumn, c.sortAfter) << label;
        if (c.firstAt != 0) {
            EXPECT_TRUE(spec.columns[static_cast<size_t>(c.firstAt)].sameItem(first)) << label;
        }
        // The whole array is searched because the last item may have moved: after a deletion at 1
        // it stands in column 399.
        const bool lastFound = std::ranges::any_of(spec.columns, [&](const auto& item) { return item.sameItem(last); });
        EXPECT_EQ(lastFound, c.lastKept) << label;
    }
}

}  // namespace
}  // namespace test
