/*
 * Drives the settings and sort editors of a report class as a user would, by typing and clicking
 * on an offscreen desk, and then reads back what the class stores. A test opens an editor by its
 * code, enters values, and accepts or cancels. What the window holds in the meantime is seen
 * through settingsCopy, while stored reads the class itself. Alerts are answered by a script and
 * collected for comparison.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/destinations/RecordingHost.h"
#include "../../support/UserHand.h"
#include "ClassTextFixture.h"
#include "ScriptedAlerts.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/printer/PrinterSettingsBlock.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

using Settings = ReportSettingsEditor;
using Sort = ReportSortEditor;

// The report class is added to the text of the shared file classes, so its data item can refer to
// Things.code.
const std::string kReportText = std::string(design_test::kThingsText) +
                                "class 3 Listing\n"
                                "    item 32 0 0 -1 30000 section 2 1 3 250 500\n"
                                "    item 0 20 100 -1 2000 data Things.code\n";

/// The settings and sort editors of a report class, opened by their codes on the offscreen desk.
class ReportEditors : public design_test::ClassTextFixture {
protected:
    ReportEditors() : ClassTextFixture(kReportText) {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerClassEditorOpening();
        listing = library.findClass("Listing", {})->number;
        // The unit is a setting shared by the whole process. It is put back to inches here and in
        // the destructor, since a typed 1.5 would otherwise be read in whatever unit the last test
        // left.
        pardo::settings().metric = false;
    }
    ~ReportEditors() override {
        NativeWindow* cursor = nullptr;
        // The windows are gathered first and closed afterwards, because closing one during the
        // walk could pull the cursor's window from under nextWindow.
        std::vector<NativeWindow*> open;
        while (nextWindow(cursor)) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();
        pardo::settings().metric = false;
    }

    // Gives null when no window of that code is open for the report, so callers assert on the
    // result before they use it.
    ReportClassWindow* open(int code) {
        EXPECT_TRUE(openClassByCode({&library, listing}, code, -1));
        desk.run();
        return ReportClassWindow::findFor(code, library, listing);
    }
    /// Types into a field of the window and leaves it with Tab.
    void enter(BuiltInWindow& window, int32_t id, std::string_view text) { hand.enter(window, id, text); }
    /// Clicks a button, a box or a radio button.
    void press(BuiltInWindow& window, int32_t id) { hand.click(window, id); }
    // The id must belong to the window even when the item is hidden, as the result of findChild is
    // used unchecked.
    bool shown(BuiltInWindow& window, int32_t id) { return window.findChild(id, true)->isShown(); }
    // A new ItemList is made for each call, so the answer does not come from an editor's working
    // copy.
    ReportSettings stored() { return ItemList(library, listing, true).readClassSettings(); }
    std::string fieldName(int field) {
        return std::string(itemNames()
                               .getItemName({{&library, 0, 0},
                                             static_cast<int32_t>(library.fileClassRecord(things)),
                                             static_cast<int16_t>(field)})
                               .view());
    }
    // Taking the texts also empties the list, so a check sees just the alerts raised since the
    // previous call.
    std::vector<std::string> takeAlerts() { return std::exchange(alerts.texts, {}); }
    // Writes a picture only when the environment names a directory for it; an ordinary run leaves
    // no files.
    void shoot(std::string_view name) {
        if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
            (void)desk.grab().savePng(std::string(shots) + "/" + std::string(name) + ".png");
    }

    /// Pixels between two windows that the user places one below the other.
    static constexpr int kWindowGap = 4;
    // The order of these members matters: the hand needs the desk, and a scope is declared after
    // the object it installs, so it is undone before that object is destroyed.
    kit::Desk desk{1000, 800, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    design_test::ScriptedAlerts alerts;
    Service<AlertPresenter>::Scope alertScope{alerts};
    ClassNumber listing = 0;
};

TEST_F(ReportEditors, AnEditorOfAClassWhoseLayoutViewIsOpenBelongsToTheView) {
    ASSERT_EQ(openReportLayout(library, listing, -1), 0);
    desk.run();
    ReportLayoutView* view = ReportLayoutView::findFor(library, listing);
    ASSERT_NE(view, nullptr);
    ReportClassWindow* settings = open(ReportSettingsEditor::kOpenCode);
    ASSERT_NE(settings, nullptr);
    // Without an open layout view there would be no such owner, so the view has to be opened
    // before the editor.
    EXPECT_EQ(settings->nativeWindow()->ownerObject(), view);
}

TEST_F(ReportEditors, EachAcceptedEditorKeepsTheOthersFields) {
    {
        ItemList items(library, listing, true);
        ReportSettings marked = items.readClassSettings();
        marked.byte11 = 1;  // no subtotal or total sections: neither editor knows it
        items.writeClassSettings(marked);
    }
    // Both editors are open before either is accepted, so neither can have read the other's
    // changes when it opened.
    ReportClassWindow* settings = open(Settings::kOpenCode);
    ReportClassWindow* sort = open(Sort::kOpenCode);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(settings->nativeWindow()->getTitle(), "Report Settings of Listing");
    // The two open where each other stands: the user moves the sort editor below the settings.
    const ScreenRect over = sort->nativeWindow()->getFrameRect();
    const int below = settings->nativeWindow()->getFrameRect().bottom + kWindowGap;
    // Clicks go to the window on top, so overlapping editors would take each other's input.
    sort->nativeWindow()->move(ScreenRect::ofSize(over.left, below, over.width(), over.height()));
    desk.run();

    enter(*settings, Settings::kLeftMargin, "1.5");
    enter(*settings, Settings::kRepeatCount, "0");
    press(*settings, Settings::kNoRightLimit);
    enter(*sort, Sort::kLevelItem, fieldName(design_test::kCode));
    // The option's offset is its place in the level's flags: 2 and 3 here become the third and
    // fourth flags, shown as S and N.
    press(*sort, Sort::kFirstOption + 2);  // subtotals
    press(*sort, Sort::kFirstOption + 3);  // a new page after them
    ASSERT_EQ(fieldName(design_test::kCode), "code");
    EXPECT_EQ(dynamic_cast<ReportSortEditor*>(sort)->levelLine(1), "1 code             SN");  // letters at column 20
    shoot("report-sort");

    hand.accept(*sort);
    // The settings editor is accepted last, though it opened before the sort level was stored.
    // Writing back everything it read at opening would erase that level.
    hand.accept(*settings);
    const ReportSettings after = stored();
    // Lengths are stored in thousandths of an inch, so 1.5 becomes 1500.
    EXPECT_EQ(after.lengths[0], 1500);
    EXPECT_EQ(after.lengths[4], 0);
    EXPECT_TRUE(after.flag15);
    EXPECT_FALSE(after.sortFields[0].field.isEmpty()) << "the sort editor's level stays";
    EXPECT_EQ(after.sortFields[0].flags, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(after.byte11, 1);
}

TEST_F(ReportEditors, LengthsAreCheckedInTheirUnitBeforeTheyAreCut) {
    ReportClassWindow* settings = open(Settings::kOpenCode);
    ASSERT_NE(settings, nullptr);
    enter(*settings, Settings::kTopMargin, "30.01");
    // 30 inches is the largest top margin taken, so only the entry before it raises an alert.
    enter(*settings, Settings::kTopMargin, "30");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{std::string(resourceText(TextId{5070}))});
    EXPECT_EQ(settings->settingsCopy().lengths[1], 30000);

    press(*settings, Settings::kCentimetres);
    EXPECT_TRUE(pardo::settings().metric);
    // The stored 30000 does not change with the unit, only its display does: 30 inches times 2.54
    // is 76.20.
    EXPECT_EQ(settings->findChild(Settings::kTopMargin, true)->text(), "76.20");
    // 76.20 cm would convert to exactly 30 inches, which the inch check accepts, yet it is refused
    // here: the typed number is compared with a limit in centimetres before any conversion.
    enter(*settings, Settings::kBottomMargin, "76.20");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{std::string(resourceText(TextId{5071}))});
    enter(*settings, Settings::kBottomMargin, "76.19");
    EXPECT_TRUE(takeAlerts().empty());
    // 76.19 / 2.54 is about 29.99606 inches, which is cut to 29996 thousandths.
    EXPECT_EQ(settings->settingsCopy().lengths[2], 29996);

    // The number of labels across shows for labels only.
    press(*settings, Settings::kLabels);
    // These are the nearest whole numbers outside the range at either end.
    for (const std::string_view across : {"0", "100"}) enter(*settings, Settings::kLabelsAcross, across);
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>(2, "The number must be a whole number from 1 to 99.")));
}

TEST_F(ReportEditors, ExportingHidesThePrintingControls) {
    ReportClassWindow* settings = open(Settings::kOpenCode);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(shown(*settings, Settings::kLabelWidth)) << "without labels";
    EXPECT_FALSE(shown(*settings, Settings::kLabelsAcross));
    EXPECT_TRUE(shown(*settings, Settings::kLeftMargin));
    press(*settings, Settings::kLabels);
    EXPECT_TRUE(shown(*settings, Settings::kLabelWidth));
    // The item numbered 900 above a field's own id shows and hides together with that field.
    EXPECT_TRUE(shown(*settings, Settings::kLabelsAcross + 900));
    shoot("report-settings-printed");
    press(*settings, Settings::kExport);
    for (const int32_t id :
         std::initializer_list<int32_t>{Settings::kLabelWidth, Settings::kLeftMargin, Settings::kLabels,
                                        Settings::kInches, Settings::kPrinterSetup, Settings::kLeftMargin + 900})
        EXPECT_FALSE(shown(*settings, id)) << id;
    // The export choice itself has to stay visible, or the user could not turn it off again.
    EXPECT_TRUE(shown(*settings, Settings::kExport));
    EXPECT_TRUE(shown(*settings, Settings::kExportFormat));
    shoot("report-settings-exported");
    hand.cancel(*settings);
    EXPECT_FALSE(stored().flag9) << "a cancel changes nothing";
    EXPECT_FALSE(stored().flag6);
}

TEST_F(ReportEditors, TheSortEditorChecksItsFileClassAndClearsItsLevels) {
    {
        ItemList items(library, listing, true);
        ReportSettings sorted = items.readClassSettings();
        // Only the fifth level is filled, so clearing just the first or the selected level would
        // not pass.
        sorted.sortFields[4].field = {{&library, 0, 0}, static_cast<int32_t>(library.fileClassRecord(things)), 2};
        items.writeClassSettings(sorted);
    }
    ReportClassWindow* sort = open(Sort::kOpenCode);
    ASSERT_NE(sort, nullptr);
    enter(*sort, Sort::kMainFile, "Nowhere");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"There is no file class of that name in this library."});
    enter(*sort, Sort::kMainFile, "Parts");
    EXPECT_TRUE(takeAlerts().empty());
    press(*sort, Sort::kFromList);
    EXPECT_FALSE(shown(*sort, Sort::kMainFile));
    EXPECT_TRUE(shown(*sort, Sort::kMainList));
    press(*sort, Sort::kClearAll);
    hand.accept(*sort);
    const ReportSettings after = stored();
    for (const ReportSortField& level : after.sortFields) EXPECT_TRUE(level.field.isEmpty());
    EXPECT_TRUE(after.flag12);
    // The name typed before the field was hidden is still stored, as the record number of the
    // class and not its class number.
    EXPECT_EQ(after.mainFile.groupCode(),
              static_cast<int32_t>(library.fileClassRecord(library.findClass("Parts", {})->number)));
}

/// A print service of two queues, Lab the default.
class TwoQueues : public PrintQueues {
public:
    std::vector<std::string> queues() override { return {"Office", "Lab"}; }
    std::string defaultQueue() override { return "Lab"; }
};

TEST_F(ReportEditors, APrinterSetUpStaysWithTheReportWhenTheEditorIsCancelled) {
    test::RecordingHost host;
    TwoQueues queues;
    // The output runtime is given the host and the queues from outside, so both are declared
    // before it and outlive it.
    OutputRuntime output(host, &queues);
    OutputRuntime::Scope outputScope(output);
    ASSERT_EQ(output.printers().currentPrinterDevice(), "Lab");

    ReportClassWindow* settings = open(Settings::kOpenCode);
    ASSERT_NE(settings, nullptr);
    enter(*settings, Settings::kLeftMargin, "2");
    // The script is read afresh only when its text changes: a line of its own, never used, makes each run's new.
    static int runs = 0;
    ::setenv("QUELVANE_FILE_CHOICES", ("Office\nrun " + std::to_string(++runs) + "\n").c_str(), 1);
    press(*settings, Settings::kPrinterSetup);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    EXPECT_TRUE(dynamic_cast<ReportSettingsEditor*>(settings)->printerSetupChanged());
    EXPECT_EQ(output.printers().currentPrinterDevice(), "Lab") << "the printer of the run is put back";
    hand.cancel(*settings);

    // The printer set-up is kept in the class block, apart from the report settings, and is
    // already stored when the editor is cancelled.
    const Bytes block = ItemList(library, listing, true).getClassBlock();
    const auto stored = PrinterSettingsBlock::fromBytes(std::vector<uint8_t>(block.begin(), block.end()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deviceName(), "Office");
    // An accepted margin of 2 inches would read 2000 here. The local variable hides the method of
    // the same name, hence the explicit this.
    EXPECT_EQ(this->stored().lengths[0], 0) << "the margin went with the cancel";
}

TEST_F(ReportEditors, WhatIsTypedAndAcceptedWithTheKeyboardIsStored) {
    ReportClassWindow* settings = open(Settings::kOpenCode);
    ASSERT_NE(settings, nullptr);
    const auto typeInto = [&](int32_t id, std::string_view text, int key, char character) {
        ScreenObject& field = *settings->findChild(id, true);
        // The focus change is only posted, so the desk has to run before the keys are typed or
        // they would go to the item that had the focus before.
        BuiltInWindow::postFocusTo(field);
        desk.run();
        (void)field.setText("", false);
        desk.type(text);
        desk.tap(key, character);
        desk.run();
    };
    constexpr int kTab = 0x09;
    constexpr int kReturn = 0x0D;
    typeInto(Settings::kLeftMargin, "2.25", kTab, '\t');
    // Return is pressed while the field still has the focus, so accepting has to take over its
    // text without the usual leaving by Tab.
    typeInto(Settings::kRepeatCount, "7", kReturn, '\r');
    EXPECT_EQ(ReportClassWindow::findFor(Settings::kOpenCode, library, listing), nullptr) << "Return accepts";
    const ReportSettings after = stored();
    EXPECT_EQ(after.lengths[0], 2250);
    // The repeat count shares the array with the lengths but is a plain number: 7 stays 7, while
    // 2.25 inches becomes 2250.
    EXPECT_EQ(after.lengths[4], 7) << "the field left by accepting is taken too";
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
}  // namespace pardo
