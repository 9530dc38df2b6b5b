/*
 * Tests the rules and the two windows through which a designer edits the properties of items in a
 * report layout or an entry form. The first tests call the plain conversion functions directly.
 * The others build a layout from a small text listing, make an item current in the view, work the
 * controls of the properties window that appears, and read the outcome back from the item's stored
 * columns, options or style attributes. Queued events take effect when the desk is run, so the
 * helpers run it before they look at a result. The metric setting, the format tables and the
 * colours outlive a single test, so the code that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/ReportPropertiesWindow.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/design/layout/WindowPropertiesWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuTracking.h"

namespace pardo {
namespace {

using namespace properties;

// Each case pairs an item pane with a detail pane. In the report cases a detail with the same
// number as the item pane is refused, as with 2 and 2 or 4 and 4, and the unequal pairs apply.
// That rule does not carry over to windows, where 5 with 5 applies and 2 with 3 does not, so the
// flag for report or window matters.
TEST(PropertyRules, DetailPanesFollowTheItemPane) {
    struct Case {
        bool report;
        int kind, detail;
        bool applies;
    };
    const Case cases[] = {
        {true, 1, 2, true},   {true, 2, 1, true},   {true, 2, 2, false},  {true, 2, 3, true},
        {true, 4, 4, false},  {true, 3, 1, true},   {true, 3, 3, false},  {false, 2, 3, false},
        {false, 2, 5, true},  {false, 6, 4, true},  {false, 6, 5, false}, {false, 12, 2, false},
        {false, 12, 3, true}, {false, 5, 3, false}, {false, 5, 5, true},  {false, 15, 3, true},
    };
    for (const auto& [report, kind, detail, applies] : cases)
        EXPECT_EQ(detailApplies(report, kind, detail), applies) << report << " " << kind << " " << detail;
}

// Rows of the type list are not type codes. Rows 1 and 2 are both type 0 and differ only in option
// 18, and the last rows are out of step: row 12 is type 11, row 13 is type 12 and row 14 is type
// 10. Rows 0 and 15 lie outside the list and fall back to type 0 without the option.
TEST(PropertyRules, FieldTypeRowsNameTypesAndTheEntryFieldsOption18) {
    const std::pair<int, FieldTypeRow> cases[] = {{1, {0, false}},   {2, {0, true}},    {3, {1, false}},
                                                  {11, {9, false}},  {12, {11, false}}, {13, {12, false}},
                                                  {14, {10, false}}, {0, {0, false}},   {15, {0, false}}};
    for (const auto& [row, type] : cases) {
        EXPECT_EQ(fieldTypeOfRow(row).type, type.type) << row;
        EXPECT_EQ(fieldTypeOfRow(row).option18, type.option18) << row;
    }
    // The way back needs the option as well as the type, since type 0 alone could be row 1 or row
    // 2. The loop starts at 1 because row 0 gives the same pair as row 1 and could not return to
    // itself.
    for (int row = 1; row <= kFieldTypeRows; ++row)
        EXPECT_EQ(rowOfFieldType(fieldTypeOfRow(row).type, fieldTypeOfRow(row).option18), row);
}

TEST(PropertyRules, SectionTypesRunHeadingsRecordSubtotalsAndTheEnd) {
    const std::pair<int, int16_t> cases[] = {{1, 16},  {2, 1},   {3, 13},  {4, 18},  {12, 26}, {13, 2}, {14, 3},
                                             {22, 11}, {23, 12}, {24, 17}, {25, 14}, {26, 15}, {0, 0},  {27, 0}};
    for (const auto& [line, code] : cases) EXPECT_EQ(sectionTypeOfLine(line), code) << line;
    for (int line = 1; line <= kSectionTypeLines; ++line) EXPECT_EQ(lineOfSectionType(sectionTypeOfLine(line)), line);
    EXPECT_EQ(sectionTypeText(14), "Subtotals level 9");
    EXPECT_EQ(sectionTypeText(4), "Subheading level 1");
}

TEST(PropertyRules, LinesAndHeightsStayInsideTheLayout) {
    EXPECT_EQ(reportLineOf(300), 239);
    EXPECT_EQ(reportLineOf(-5), 0);
    EXPECT_EQ(reportLineOf(12), 12);
    EXPECT_EQ(textLinesBelow(-2, 3), -2);
    EXPECT_EQ(textLinesBelow(-300, 3), -237);
    EXPECT_EQ(textLinesBelow(-5, 239), -1);
    // A height of no lines becomes one line, the least that a text height can be.
    EXPECT_EQ(textLinesBelow(0, 10), -1);
    // A point is 1/72 inch, so 36 points are 36 * 1000 / 72 = 500 thousandths.
    EXPECT_EQ(thousandthsOfPoints(36), 500);
    EXPECT_EQ(pointsOfThousandths(500), 36);
}

// Text that is no number and a length above 30 inches both come out as 0. Empty text gives no
// value at all, which lets a caller tell a box left empty from a typed zero.
TEST(PropertyRules, TypedMeasurementsAreThousandthsOfAnInch) {
    settings().metric = false;
    EXPECT_EQ(typedMeasurement("2.5"), 2500);
    EXPECT_EQ(typedMeasurement("abc"), 0);
    EXPECT_EQ(typedMeasurement("31"), 0);
    EXPECT_EQ(typedMeasurement(""), std::nullopt);
    settings().metric = true;
    // With the metric setting on, the text is read as centimetres: 2.54 cm is one inch, hence
    // 1000.
    EXPECT_EQ(typedMeasurement("2.54"), 1000);
    // The setting is shared by the whole process, so later tests would read inches as centimetres
    // if it stayed on.
    settings().metric = false;
}

/// A record section with a field and a box, and the end of the layout.
constexpr const char* kListing = R"(library variables
    Library variable name (Character 20) = ""
class 3 Listing
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 500 -1 2000 data name
    item 20 3 500 10 1000
    item 32 5 0 -1 30000 section 14 0 0 0 0
)";

using namespace layout_test;
using builtin_test::clickOn;
using builtin_test::editOf;

class ReportProperties : public LayoutFixture {
protected:
    ReportProperties() : LayoutFixture(kListing, "Listing", ReportLayoutView::kOpenCode) {}
    // The metric setting is cleared here too, because a failed ASSERT leaves a test before its own
    // reset is reached.
    ~ReportProperties() override { settings().metric = false; }

    // Walks the items in order and returns the number of the nth one of the kind, or 0 when there
    // are fewer. Item numbers start at 1, so 0 can be read as "no such item".
    int itemOfKind(int16_t kind, int nth = 1) {
        ItemList list = items();
        while (list.nextItem(false))
            if (list.itemKind() == kind && --nth == 0) return list.currentItem();
        return 0;
    }
    // Selects the item, makes it current and lets the desk work off its events, after which the
    // view's properties window shows it. The result is null when the view has no such window or
    // has one of another class, so callers assert on it before they use it.
    ReportPropertiesWindow* current(int item) {
        shown->selectSingleItem(item);
        shown->setCurrentItem(item, false);
        desk.run();
        return dynamic_cast<ReportPropertiesWindow*>(shown->propertiesWindow());
    }
    void choose(WindowObject& window, int32_t id, int line) { hand.choose(window, id, line); }
    void enter(WindowObject& window, int32_t id, std::string_view text) { hand.enter(window, id, text); }
    // The value for a missing item lies far from anything the tests expect. Zero or -1 would not
    // do, since heights are stored as negative line counts.
    int32_t column(int item, int column) {
        ItemList list = items();
        return list.selectItem(item) ? list.getItemColumn(column) : -9999;
    }
};

// Lengths are typed in the unit of the current setting but stored in thousandths of an inch, so
// changing the setting changes how the next text is read and not what is stored.
TEST_F(ReportProperties, APlaceAndSizeTypedInInchesOrCentimetresIsKeptInThousandths) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itemKind(), ReportPropertiesWindow::kFieldPane);
    EXPECT_TRUE(shown->propertiesShown());
    // The place and size boxes are on a detail pane, so it has to be chosen before control 58 can
    // be found.
    choose(*window, DesignPropertiesWindow::kKindList, 3);
    ASSERT_EQ(window->detailKind(), pane::kPositionAndSize);
    // The listing's width of 2000 is shown in inches with two decimals.
    EXPECT_EQ(window->findChild(58, true)->text(), "2.00");

    enter(*window, 58, "2.5");
    EXPECT_EQ(column(field, item_column::kWidth), 2500);
    settings().metric = true;
    enter(*window, 58, "2.54");
    EXPECT_EQ(column(field, item_column::kWidth), 1000);
    settings().metric = false;
    enter(*window, 28, "0.75");
    EXPECT_EQ(column(field, item_column::kLeft), 750);

    // An empty box is refused with an alert and the item keeps its last accepted width, the 1000
    // that came from 2.54 cm.
    enter(*window, 58, "");
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "A length must be a number of inches from 0 to 30.");
    EXPECT_EQ(column(field, item_column::kWidth), 1000);
    enter(*window, 29, "31");
    // The alerts add up over the test, so a count of 2 means that this entry raised exactly one.
    ASSERT_EQ(alerts.texts.size(), 2u);
    EXPECT_EQ(alerts.texts.back(), "The style is a whole number from 0 to 30.");
    // A picture of the desk is saved only when the environment variable names a folder; no check
    // depends on it.
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/report-properties.png");
}

// The first character of a stored format tells how to read the rest: after "1" comes the format's
// own text, after "0" the number of an entry in a format table.
TEST_F(ReportProperties, ATypedFormatIsKeptAsTextOfItsKindAndAFaultyOneIsRefused) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 2);
    ASSERT_EQ(window->detailKind(), pane::kFormat);
    choose(*window, DesignPropertiesWindow::kFormatKind, 4);
    EXPECT_EQ(column(field, item_column::kFormatKind), 3);
    enter(*window, DesignPropertiesWindow::kFormatText, "U");
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(field));
    // The library holds no table with the text: the format is kept as typed.
    EXPECT_EQ(list.getItemFormat(false).view(), "1U");

    choose(*window, DesignPropertiesWindow::kFormatKind, 1);
    EXPECT_EQ(column(field, item_column::kFormatKind), 0);
    // One character more than the limit of 80, so the entry is refused and the format stored
    // before it stays.
    enter(*window, DesignPropertiesWindow::kFormatText, std::string(81, '0'));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts.back(), "A format can be at most 80 characters long.");
    ASSERT_TRUE(list.selectItem(field));
    EXPECT_EQ(list.getItemFormat(false).view(), "1U");
}

/// The library's format tables are loaded for the test; the process's colours are its own again afterwards.
class ReportFormats : public ReportProperties {
protected:
    // The base class has already opened the library when this body runs, so there is a library to
    // load the tables for.
    ReportFormats() { system_tables::loadSystemTables(library); }
    // A derived destructor runs before that of its base, so the library is still there while its
    // tables are forgotten.
    ~ReportFormats() override {
        system_tables::forget(library);
        system_tables::resetGlobalColours();
    }
};

TEST_F(ReportFormats, AKeyTypedIntoTheFormatEnablesApply) {
    ReportPropertiesWindow* window = current(itemOfKind(item_kind::kEntry));
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 2);
    const ScreenObject& apply = *window->findChild(DesignPropertiesWindow::kApplyButton, true);
    ASSERT_TRUE(apply.isDisabled());
    // The text is typed without leaving the field. Apply has to come on at the key itself; if it
    // waited for the field to be left, the button would still be disabled when the user reaches
    // for it.
    hand.typeOver(*window, DesignPropertiesWindow::kFormatText, "0");
    EXPECT_FALSE(apply.isDisabled()) << "the field is not left yet";
}

TEST_F(ReportFormats, APickFromTheFormatListEnablesApply) {
    ReportPropertiesWindow* window = current(itemOfKind(item_kind::kEntry));
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 2);
    const ScreenObject& apply = *window->findChild(DesignPropertiesWindow::kApplyButton, true);
    ASSERT_TRUE(apply.isDisabled());
    // The format text is a combo, so here its second line is picked instead of a text being typed.
    choose(*window, DesignPropertiesWindow::kFormatText, 2);
    EXPECT_FALSE(apply.isDisabled());
}

// Follows one format through its life: put together with the token buttons, kept as typed, moved
// into the table by Apply, found there when typed again, and last a faulty number format that must
// change nothing.
TEST_F(ReportFormats, TokenButtonsTypeTheirKindsTokensAndApplyPutsTheFormatInTheTable) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 2);
    // Later steps type with the desk's own keys, which go to the window worked in. Being shown
    // does not give the properties window the keys, so it is brought to the front first.
    window->nativeWindow()->bringToFront(true);
    desk.run();
    // The pane's controls change with the format kind, so a control that is not there reads as
    // "(none)" and cannot be mistaken for one with empty text.
    const auto textOf = [&](int32_t id) {
        const ScreenObject* control = window->findChild(id, false);
        return control ? std::string(control->text()) : std::string("(none)");
    };
    // The button is looked up at each call, so no pointer is held while the pane changes.
    const auto applyEnabled = [&] {
        return !window->findChild(DesignPropertiesWindow::kApplyButton, true)->isDisabled();
    };
    // A token button's number is its place on the pane; what it types depends on the format kind.
    // Button 77 types "0" for numbers and "@" for text, and the text formats have no button 86.
    EXPECT_EQ(textOf(77), "0");
    EXPECT_EQ(textOf(86), "P*");
    EXPECT_FALSE(applyEnabled());

    // A kind change gives the pane the tokens of the text formats.
    choose(*window, DesignPropertiesWindow::kFormatKind, 4);
    EXPECT_EQ(textOf(77), "@");
    EXPECT_EQ(textOf(977), "A character");
    EXPECT_EQ(textOf(86), "(none)");
    clickControl(*window, 77);
    clickControl(*window, 78);
    // Each click adds its token at the end: "@" from 77, then "U" from 78.
    EXPECT_EQ(textOf(DesignPropertiesWindow::kFormatText), "@U");
    // The buttons must hand the focus back to the format field, or the key typed next would not
    // reach it.
    EXPECT_EQ(currentField(), window->findChild(DesignPropertiesWindow::kFormatText, true));
    EXPECT_TRUE(applyEnabled());
    // Keys typed into the field are its text too.
    desk.type("@");
    desk.run();
    EXPECT_EQ(textOf(DesignPropertiesWindow::kFormatText), "@U@");
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/format-pane.png");

    // Left, the new format is kept as typed; Apply puts it into the first empty entry and refers to that.
    tapKey(kVirtualTab);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(field));
    // Leaving the field stores the text itself behind the leading "1"; the table is not touched
    // until Apply.
    EXPECT_EQ(list.getItemFormat(false).view(), "1@U@");
    constexpr int kTexts = static_cast<int>(FormatTableType::Texts);
    // Entries count from 1. The first empty one is looked up before Apply is pressed, because
    // Apply fills it and the search would then stop further on.
    int empty = 1;
    while (!system_tables::getFormatTableEntry(&library, kTexts, empty).empty()) ++empty;
    ASSERT_LE(empty, FormatTable::kEntryCount);
    clickControl(*window, DesignPropertiesWindow::kApplyButton);
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, kTexts, empty), "@U@");
    ASSERT_TRUE(list.selectItem(field));
    // The item now holds a reference in place of the text: if the empty entry was 12, the format
    // reads "012".
    EXPECT_EQ(list.getItemFormat(false).view(), "0" + std::to_string(empty));
    EXPECT_FALSE(applyEnabled());
    // The field still shows the format's text, although the item stores just the entry's number.
    EXPECT_EQ(textOf(DesignPropertiesWindow::kFormatText), "@U@");
    // Typed again, the format is found in the table.
    enter(*window, DesignPropertiesWindow::kFormatText, "@U");
    // Another text was entered just before, so this entry is a real change. It must lead to the
    // reference again without Apply, since the table already holds the text.
    enter(*window, DesignPropertiesWindow::kFormatText, "@U@");
    ASSERT_TRUE(list.selectItem(field));
    EXPECT_EQ(list.getItemFormat(false).view(), "0" + std::to_string(empty));

    // A number format that its parser refuses keeps the focus, and leaves Apply disabled: a press on it stores
    // nothing.
    choose(*window, DesignPropertiesWindow::kFormatKind, 1);
    EXPECT_EQ(textOf(77), "0");
    enter(*window, DesignPropertiesWindow::kFormatText, "0.0E");
    // The parser refuses an exponent without digits as the field is left, and that raises the one
    // alert.
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(currentField(), window->findChild(DesignPropertiesWindow::kFormatText, true));
    EXPECT_FALSE(applyEnabled());
    clickControl(*window, DesignPropertiesWindow::kApplyButton);
    // The count has not grown, so the press on the disabled button did not have the text judged a
    // second time.
    EXPECT_EQ(alerts.texts.size(), 1u);
    ASSERT_TRUE(list.selectItem(field));
    EXPECT_EQ(list.getItemFormat(false).view(), "0" + std::to_string(empty));
    // The whole number table is searched, as a stored text could have landed in any entry.
    for (int n = 1; n <= FormatTable::kEntryCount; ++n)
        EXPECT_NE(system_tables::getFormatTableEntry(&library, 1, n), "0.0E") << n;
}

// If the list split its choices at a plus sign, "0.00E+00" would take two lines, and each later
// line would stand for the wrong table entry.
TEST_F(ReportFormats, AFormatHoldingAPlusIsOneChoiceAndApplyWritesTheChosenEntry) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 2);
    auto* formats = dynamic_cast<ComboField*>(window->findChild(DesignPropertiesWindow::kFormatText, true));
    ASSERT_NE(formats, nullptr);
    // The list line and the table entry are searched for separately, so the test does not assume
    // that their numbers agree.
    int line = 1;
    while (line <= formats->choiceCount() && formats->choiceText(line) != "0.00E+00") ++line;
    // The comparison is strict because the test goes on to use the next line. It also fails when
    // the format is not found, since the line then ends one past the count.
    ASSERT_LT(line, formats->choiceCount()) << "the exponent format is one line, and another follows it";
    int entry = 1;
    while (system_tables::getFormatTableEntry(&library, 1, entry) != "0.00E+00") ++entry;

    // The line after it stands for the entry after it: Apply writes the changed text there.
    choose(*window, DesignPropertiesWindow::kFormatText, line + 1);
    const std::string next = system_tables::getFormatTableEntry(&library, 1, entry + 1);
    EXPECT_EQ(window->findChild(DesignPropertiesWindow::kFormatText, true)->text(), next);
    // Typed over and left, the text enables Apply.
    enter(*window, DesignPropertiesWindow::kFormatText, "0.000");
    clickControl(*window, DesignPropertiesWindow::kApplyButton);
    // Apply overwrites the entry that was picked, where a format typed from nothing takes an empty
    // one. The entry before it must stay as it was, which shows that the line was matched to the
    // right entry.
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 1, entry + 1), "0.000");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, 1, entry), "0.00E+00");
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(field));
    EXPECT_EQ(list.getItemFormat(false).view(), "0" + std::to_string(entry + 1));
}

// Each value typed into the line and height boxes is cut to what fits, and the two depend on each
// other: moving the top down can shorten the height.
TEST_F(ReportProperties, LinesAndTextLineHeightsStayInsideTheLayout) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 3);
    enter(*window, 59, "-2");
    EXPECT_EQ(column(field, item_column::kHeight), -2);
    enter(*window, 57, "300");
    EXPECT_EQ(column(field, item_column::kTop), 239);
    // Two text lines do not fit below the last line: the height takes the one left.
    EXPECT_EQ(column(field, item_column::kHeight), -1);
    enter(*window, 57, "-4");
    EXPECT_EQ(column(field, item_column::kTop), 0);
    enter(*window, 59, "-300");
    EXPECT_EQ(column(field, item_column::kHeight), -240);
    enter(*window, 59, "0.5");
    // A positive height is a length and is stored in points: 0.5 inch * 72 = 36.
    EXPECT_EQ(column(field, item_column::kHeight), 36);
    // Revert gives the item back as it was when it was shown.
    clickControl(*window, DesignPropertiesWindow::kRevertButton);
    EXPECT_EQ(column(field, item_column::kTop), 1);
    EXPECT_EQ(column(field, item_column::kHeight), -1);
}

// For a section marker the kind list does not choose panes. It offers the section types, and
// picking one changes the item.
TEST_F(ReportProperties, ASectionMarkerTakesItsTypeFromTheKindList) {
    const int marker = itemOfKind(item_kind::kSection);
    ReportPropertiesWindow* window = current(marker);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itemKind(), ReportPropertiesWindow::kSectionPane);
    auto* kinds = dynamic_cast<ComboField*>(window->findChild(DesignPropertiesWindow::kKindList, true));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->choiceCount(), kSectionTypeLines);
    EXPECT_EQ(kinds->currentChoice(), 13);  // the record section
    choose(*window, DesignPropertiesWindow::kKindList, 25);
    EXPECT_EQ(column(marker, item_column::kSectionKind), 14);
    // An end of the layout takes no page break.
    EXPECT_TRUE(window->findChild(43, true)->isDisabled());
}

TEST_F(ReportProperties, AGraphicShowsNoPaneAndFollowingKeepsTheWindowShown) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    ItemList list = items();
    // Kind 20 is the box in the listing.
    ASSERT_TRUE(list.selectItem(itemOfKind(20)));
    shown->setCurrentItem(list.currentItem(), false);
    desk.run();
    // A graphic is not shown: the field's pane stays.
    EXPECT_EQ(window->itemKind(), ReportPropertiesWindow::kFieldPane);

    shown->setAllSelected(false);
    EXPECT_FALSE(shown->propertiesShown());
    // The window is fetched anew, not used through the pointer from before the selection was
    // cleared.
    window = current(field);
    clickControl(*window, DesignPropertiesWindow::kFollowToggle);
    EXPECT_TRUE(window->followsSelection());
    shown->setAllSelected(false);
    // Clearing the selection took the window out of sight a few steps earlier; with Follow on, the
    // same call leaves it shown.
    EXPECT_TRUE(shown->propertiesShown());
}

// Closing the view does not destroy its properties window at once, so events can still arrive in
// between. They have to be taken without reaching for the view or its items.
TEST_F(ReportProperties, TheWindowGoesWithItsViewAndEventsMeanwhileAreConsumed) {
    ReportPropertiesWindow* window = current(itemOfKind(item_kind::kEntry));
    ASSERT_NE(window, nullptr);
    // The handle can still be asked once the object is destroyed, which the plain pointer cannot.
    const Handle<ScreenObject> held = handleOf(window);
    shown->nativeWindow()->closeWindow(true);
    // The view is gone; its properties window is closing but not yet destroyed.
    ASSERT_TRUE(isLiveObject(held));
    EventSlot slot;
    // The events are handed over directly, before the desk runs again. Running it first would
    // destroy the window and leave the pointer dangling.
    builtin_test::DescribedEvent click(clickOn(DesignPropertiesWindow::kDeleteButton));
    window->defaultEventAction(click, slot);
    builtin_test::DescribedEvent edit(editOf(58));
    window->defaultEventAction(edit, slot);
    desk.run();
    EXPECT_FALSE(isLiveObject(held));
}

TEST_F(ReportProperties, TheDeleteButtonTakesTheCurrentItem) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    const int before = items().itemCount();
    clickControl(*window, DesignPropertiesWindow::kDeleteButton);
    EXPECT_EQ(items().itemCount(), before - 1);
    EXPECT_EQ(itemOfKind(item_kind::kEntry), 0);
    // Nothing becomes current in place of the deleted item.
    EXPECT_EQ(shown->currentItem(), 0);
}

// A press on the box must leave four places in agreement: the item's own alignment, the check in
// the box, the check in the view's text menu, and the look given to items made next.
TEST_F(ReportProperties, TheJustifiedBoxAlignsAsTheViewsCommandsDoAndUndoTakesItBack) {
    const int field = itemOfKind(item_kind::kEntry);
    ReportPropertiesWindow* window = current(field);
    ASSERT_NE(window, nullptr);
    constexpr int32_t kJustifiedBox = 60, kAlignLeftCommand = 2585, kJustifyCommand = 2588;
    constexpr int kAlignment = 9;
    constexpr uint32_t kJustified = 3;
    // An item that cannot be selected gives 4, which matches neither justified (3) nor left (0),
    // so a failed lookup cannot pass for a result.
    const auto alignment = [&] {
        ItemList list = items();
        return list.selectItem(field) ? list.getStyleAttribute(kAlignment).kind9Number() : kJustified + 1;
    };
    const auto undo = [&] {
        UiEvent event(kUiUndo);
        EventSlot slot;
        shown->defaultEventAction(event, slot);
        desk.run();
    };
    clickControl(*window, kJustifiedBox);
    EXPECT_EQ(alignment(), kJustified);
    EXPECT_TRUE(fieldCheckState().isChecked(*window->findChild(kJustifiedBox, true)));
    EXPECT_TRUE(shown->menus().text.isItemChecked(kJustifyCommand));
    EXPECT_EQ(shown->appearance(kAlignment).kind9Number(), kJustified) << "what is made next is justified too";

    clickControl(*window, kJustifiedBox);
    // The second press does not bring back an earlier alignment; it sets 0, which the menu shows
    // as aligned left.
    EXPECT_EQ(alignment(), 0u);
    EXPECT_TRUE(shown->menus().text.isItemChecked(kAlignLeftCommand));
    undo();
    // Undo takes back just the second press, so the field is justified again and not as the
    // listing made it.
    EXPECT_EQ(alignment(), kJustified);
}

// The text is typed with real keys, because the focus change that Tab itself causes is what the
// refusal has to hold back. 31 is one above the highest style number.
TEST_F(ReportProperties, TabFromARefusedStyleNumberKeepsTheFocusInItsBox) {
    ReportPropertiesWindow* window = current(itemOfKind(item_kind::kEntry));
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 3);
    constexpr int32_t kStyleBox = 29;
    clickControl(*window, kStyleBox);
    desk.type("31");
    tapKey(kVirtualTab);
    ASSERT_EQ(alerts.texts.size(), 1u) << window->findChild(kStyleBox, true)->text();
    EXPECT_EQ(currentField(), window->findChild(kStyleBox, true));
}

/// An entry field, a radio button and a label.
constexpr const char* kEntryForm = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Entry
    item 0 10 10 20 100 data customer
    item 2 40 10 20 100
    item 16 80 10 15 60
        Hello
)";

// Opens the form in a window layout view. Its items are numbered as listed: 1 is the entry field
// at top 10, left 10, 20 high and 100 wide, 2 is the radio button and 3 is the label.
class WindowProperties : public LayoutFixture {
protected:
    WindowProperties() : LayoutFixture(kEntryForm, "Entry", WindowLayoutView::kOpenCode) {}

    WindowPropertiesWindow* current(int item) {
        shown->selectSingleItem(item);
        shown->setCurrentItem(item, false);
        desk.run();
        return dynamic_cast<WindowPropertiesWindow*>(shown->propertiesWindow());
    }
    void choose(WindowObject& window, int32_t id, int line) { hand.choose(window, id, line); }
    void press(WindowObject& window, int32_t id) { clickControl(window, id); }
    /// The user double-clicks the entry field, which opens its properties.
    WindowPropertiesWindow* doubleClickEntryField() {
        // The clock is moved on so that the first press is not counted together with an earlier
        // one. The two presses below come at the same clock time and so make a double click.
        desk.clock.advance(1000);
        for (int press = 0; press < 2; ++press) {
            // The point 50 across and 15 down lies inside the entry field, which spans 10 to 110
            // and 10 to 30.
            desk.press(onDesk(50, 15));
            desk.release(onDesk(50, 15));
        }
        desk.run();
        return dynamic_cast<WindowPropertiesWindow*>(shown->propertiesWindow());
    }
    // An item that cannot be selected leaves the descriptor as it was constructed.
    ItemDescriptor described(int item) {
        ItemDescriptor descriptor;
        ItemList list = items();
        if (list.selectItem(item)) list.describeItem(descriptor, true);
        return descriptor;
    }
    int32_t column(int item, int column) {
        ItemList list = items();
        return list.selectItem(item) ? list.getItemColumn(column) : -9999;
    }
};

// Presses on the style boxes 38 and 51 work on one stored number, and picks from the type list
// change the kind together with the options that the row stands for.
TEST_F(WindowProperties, AnEntryFieldsStyleAndRowsChangeOnlyWhatTheyName) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itemKind(), 1);
    // Checking 38 on an entry field with no style also checks 51 and stores style 3.
    press(*window, 38);
    EXPECT_EQ(column(1, item_column::kNumber), 3);
    press(*window, 51);
    // Unchecking 51 takes the whole style away: the number goes from 3 to 0, not to some value
    // left by 38.
    EXPECT_EQ(column(1, item_column::kNumber), 0);
    // Rows 1 and 2 are both entry fields: the choice only turns option 18 on.
    choose(*window, WindowPropertiesWindow::kTypeList, 2);
    EXPECT_EQ(described(1).kind, item_kind::kEntry);
    EXPECT_TRUE(described(1).options.contains(18));
    // The stored kind is unchanged, yet the pane is another, because option 18 decides which of
    // the two entry field panes is shown.
    EXPECT_EQ(window->itemKind(), 2);
    choose(*window, WindowPropertiesWindow::kTypeList, 13);
    // Row 13 is type 12, the grid, and the pick also turns option 46 on.
    EXPECT_EQ(described(1).kind, item_kind::kGrid);
    EXPECT_TRUE(described(1).options.contains(46));
}

TEST_F(WindowProperties, UndoInTheViewTakesBackWhatAControlChangedAndNoMore) {
    // A change in the view first, then one in the properties window.
    shown->selectSingleItem(2);
    tapKey(kVirtualRight);
    // The two changes are made to different items, so that the undo below can be seen to take back
    // one and leave the other.
    const int32_t moved = column(2, item_column::kLeft);
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    press(*window, 38);
    ASSERT_EQ(column(1, item_column::kNumber), 3);
    UiEvent undo(kUiUndo);
    EventSlot slot;
    shown->defaultEventAction(undo, slot);
    desk.run();
    EXPECT_EQ(column(1, item_column::kNumber), 0);
    EXPECT_EQ(column(2, item_column::kLeft), moved) << "the change before it stays";
}

TEST_F(WindowProperties, ARadioButtonInModeTwoGetsIcon203) {
    WindowPropertiesWindow* window = current(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->itemKind(), 4);
    if (const char* folder = std::getenv("QUELVANE_DESIGN_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/window-properties.png");
    // The kind list offers the item pane, the floating edges and the button pane.
    choose(*window, DesignPropertiesWindow::kKindList, 3);
    ASSERT_EQ(window->detailKind(), 5);
    // The same face control is read after each press, so it must follow the item in place.
    auto* face = dynamic_cast<IconButtonField*>(window->findChild(91, true));
    ASSERT_NE(face, nullptr) << "the pane shows the button's face as an icon button";
    EXPECT_EQ(face->buttonStyle(), ButtonField::kRadio);
    EXPECT_FALSE(face->isShown()) << "no icon, no face";
    press(*window, 89);
    EXPECT_EQ(column(2, item_column::kMode), 2);
    // Choosing the mode also supplies an icon number; with 0 there would be nothing to show.
    EXPECT_EQ(column(2, item_column::kModeNumber), 203);
    EXPECT_EQ(face->iconNumber(), 203);
    EXPECT_TRUE(face->isShown());
    EXPECT_FALSE(face->isChecked());
    press(*window, 92);
    EXPECT_EQ(column(2, item_column::kNumber), 1);
    EXPECT_TRUE(face->isChecked()) << "a pressed button shows its face pressed";
    press(*window, 87);
    // Clearing the icon number hides the face again.
    EXPECT_EQ(column(2, item_column::kModeNumber), 0);
    EXPECT_FALSE(face->isShown());
}

// Attribute 14 packs two settings into 32 bits: the look in the top 4 and the edges in the low 28.
// Changing one must leave the other alone.
TEST_F(WindowProperties, TheFramesLookAndEdgesAreTheTopAndTheLowBitsOfAttribute14) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    choose(*window, DesignPropertiesWindow::kKindList, 4);
    ASSERT_EQ(window->detailKind(), 4);
    const auto frame = [&] {
        ItemList list = items();
        // 9 in both parts stands for an item that could not be selected; no check below expects
        // it.
        return list.selectItem(1) ? list.getStyleAttribute(14).splitTop4() : AttrValue::TopAndLow{9, 9};
    };
    const auto shownRow = [&](int32_t id) {
        std::string text;
        return dynamic_cast<ComboField*>(window->findChild(id, true))->getChoice(text);
    };
    ASSERT_FALSE(window->findChild(73, true)->isDisabled());
    choose(*window, 73, 3);
    EXPECT_EQ(frame().top, 3u) << "row 3 stores 3: look 2 is not offered";
    choose(*window, 74, 10);
    EXPECT_EQ(frame().low, 0x4000u);
    // The edges were changed through list 74, and look 3 must come through untouched.
    EXPECT_EQ(frame().top, 3u);
    choose(*window, 74, 3);
    EXPECT_EQ(frame().low, 2u);
    {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(1));
        // Look 2 cannot be picked in the window, so it is written straight into the item: 2 << 28
        // is 0x20000000, which has top 2 and low 0.
        list.setStyleAttribute(AttrValue(AttrValue::Kind::TopAndLow, 2u << 28));
    }
    // The item was changed behind the window's back. Going to item 2 and back makes the window
    // read item 1 afresh.
    shown->setCurrentItem(2, false);
    current(1);
    choose(*window, DesignPropertiesWindow::kKindList, 4);
    EXPECT_EQ(shownRow(73), 3) << "look 2 shows as row 3";
    // Edges of 0 are the first row of list 74.
    EXPECT_EQ(shownRow(74), 1);
}

TEST_F(WindowProperties, TheViewKeepsTheKeysAndTheFrontGoesBackToItNotToItsPalette) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->nativeWindow()->isVisible());
    EXPECT_EQ(frontWindow(), shown->nativeWindow()) << "the window shows over the view, which keeps the keys";
    // The view comes to the front again, its palette with it, and the user works in the properties window; then
    // the view has no current item and hides the window.
    window->nativeWindow()->bringToFront(true);
    desk.run();
    shown->nativeWindow()->bringToFront(true);
    desk.run();
    window->nativeWindow()->bringToFront(true);
    desk.run();
    // 0 means no current item. The selection is left alone, which is why the arrow key at the end
    // still has a field to move.
    shown->setCurrentItem(0, false);
    desk.run();
    EXPECT_EQ(frontWindow(), shown->nativeWindow());
    // The keys typed next are the view's: they move the field still selected.
    tapKey(kVirtualRight);
    // One arrow press moves the field by one, from the listing's left edge of 10.
    EXPECT_EQ(column(1, item_column::kLeft), 11);
}

/// The user's own presses and keys, as the desk gives them: the window that a double click on a field opened takes
/// the first click on a control, its check boxes and combos change the item, and undo in the view takes it back.
TEST_F(WindowProperties, ClicksAndKeysOnTheControlsChangeTheItemAndUndoTakesThemBack) {
    WindowPropertiesWindow* window = doubleClickEntryField();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->itemKind(), 1);
    ASSERT_NE(frontWindow(), window->nativeWindow()) << "the view is still the window worked in";
    // Undo as the Edit menu gives it while the properties window is in front: the menu opens, the command goes to
    // the current field.
    const auto undo = [&] {
        // The menus are prepared first, as when a user opens them, so that the state read next
        // belongs to the present focus.
        prepareMenusForUse();
        EXPECT_TRUE(editMenuState().isEnabled(1)) << "the view's undo, offered while the window is in front";
        Event::run(std::make_unique<UiEvent>(kUiUndo));
        desk.run();
    };

    clickControl(*window, 27);
    EXPECT_TRUE(described(1).options.contains(27)) << "the click that brought the window forward";
    EXPECT_TRUE(fieldCheckState().isChecked(*window->findChild(27, true)));

    // The kind list drops its choices at a press and takes the one pressed next.
    auto* kinds = dynamic_cast<ComboField*>(window->findChild(DesignPropertiesWindow::kKindList, true));
    ASSERT_NE(kinds, nullptr);
    // The position of the closed list is taken before the press, and the place of the dropped
    // lines is worked out from it.
    const ScreenRect face = kinds->visibleRect();
    clickControl(*window, DesignPropertiesWindow::kKindList);
    ASSERT_TRUE(kinds->isDropped());
    const int thirdLine = face.bottom + 2 * kinds->lineHeight() + kinds->lineHeight() / 2;
    desk.clock.advance(1000);
    // The point is in the properties window's own coordinates and has to be converted before the
    // desk can click there.
    desk.click(window->nativeWindow()->toMainClient({(face.left + face.right) / 2, thirdLine}));
    desk.run();
    EXPECT_FALSE(kinds->isDropped());
    EXPECT_EQ(kinds->currentChoice(), 3);
    EXPECT_EQ(window->detailKind(), 3) << "the third line of an entry field's kinds";

    // The keys pick as the mouse does: the kind list steps back to the item pane.
    tapKey(kVirtualUp);
    tapKey(kVirtualUp);
    EXPECT_EQ(window->detailKind(), pane::kItem) << "back to the item pane";
    EXPECT_EQ(kinds->currentChoice(), 1);
    // The undo has to start from a field of the properties window, or the test would not show that
    // it finds its way to the view.
    ASSERT_NE(currentField(), nullptr);
    ASSERT_EQ(currentField()->nativeWindow(), window->nativeWindow());
    undo();
    // A single undo is enough although the kind list was worked in between: choosing a pane
    // changes no item and leaves nothing to undo.
    EXPECT_FALSE(described(1).options.contains(27));
}

// The dropped list shows a part of its choices, so a pressed line has to be counted from the first
// choice in sight and not from choice 1.
TEST_F(WindowProperties, APressOnADroppedListThatShowsLaterChoicesPicksTheLinePressed) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    choose(*window, WindowPropertiesWindow::kTypeList, 13);
    auto* types = dynamic_cast<ComboField*>(window->findChild(WindowPropertiesWindow::kTypeList, true));
    ASSERT_NE(types, nullptr);
    // Without more choices than lines the list would not scroll, and the test would prove nothing.
    ASSERT_GT(types->choiceCount(), DropDownField::kDroppedLines);
    const ScreenRect face = types->visibleRect();
    clickControl(*window, WindowPropertiesWindow::kTypeList);
    ASSERT_TRUE(types->isDropped());
    // The list ends at the current choice: its first line is the sixth.
    desk.clock.advance(1000);
    desk.click(
        window->nativeWindow()->toMainClient({(face.left + face.right) / 2, face.bottom + types->lineHeight() / 2}));
    desk.run();
    // With choice 13 on the last of 8 lines, the first line is 13 - 8 + 1 = 6. A pick that ignored
    // the scrolling would give 1.
    EXPECT_EQ(types->currentChoice(), 13 - DropDownField::kDroppedLines + 1);
}

TEST_F(WindowProperties, AnArrowOnTheDroppedTypeListChangesTheTypeHoweverTheListFolds) {
    WindowPropertiesWindow* window = doubleClickEntryField();
    ASSERT_NE(window, nullptr);
    auto* types = dynamic_cast<ComboField*>(window->findChild(WindowPropertiesWindow::kTypeList, true));
    ASSERT_NE(types, nullptr);
    clickControl(*window, WindowPropertiesWindow::kTypeList);
    ASSERT_TRUE(types->isDropped());
    tapKey(kVirtualDown);
    EXPECT_TRUE(types->isDropped());
    // The arrow changes the item at once, while the list is still open.
    EXPECT_EQ(window->itemKind(), 2) << "the calculated field's pane";
    EXPECT_TRUE(described(1).options.contains(18));
    tapKey(kVirtualDown);
    // Tab folds the list and leaves it: the type lit is the field's.
    tapKey(kVirtualTab);
    EXPECT_FALSE(types->isDropped());
    EXPECT_EQ(types->currentChoice(), 3);
    // The second arrow went to row 3, which is type 1. Folding with Tab must keep that type and
    // not return to the one the list was opened with.
    EXPECT_EQ(described(1).kind, item_kind::kButton1);
}

/// With Follow checked the window stays when undo leaves nothing selected; it shows no item then, so that no
/// control seems to change one, and shows the field again when it is selected.
TEST_F(WindowProperties, AFollowingWindowShowsNoItemAfterUndoAndTheNextFieldSelectedTakesItsPresses) {
    WindowPropertiesWindow* window = doubleClickEntryField();
    ASSERT_NE(window, nullptr);
    clickControl(*window, DesignPropertiesWindow::kFollowToggle);
    ASSERT_TRUE(window->followsSelection());
    clickControl(*window, 27);
    ASSERT_TRUE(described(1).options.contains(27));
    editEvent(kUiUndo);
    ASSERT_FALSE(described(1).options.contains(27));
    EXPECT_TRUE(window->nativeWindow()->isVisible());
    EXPECT_EQ(window->findChild(27), nullptr) << "no pane without an item";
    EXPECT_TRUE(window->findChild(WindowPropertiesWindow::kTypeList, true)->isDisabled());
    // The click on the field has to come while the properties window is in front; this checks that
    // the undo left it there.
    ASSERT_EQ(frontWindow(), window->nativeWindow());
    click(50, 15);
    EXPECT_EQ(shown->currentItem(), 1) << "following, one click makes the field current, also from the window";
    EXPECT_FALSE(window->findChild(WindowPropertiesWindow::kTypeList, true)->isDisabled());
    clickControl(*window, 28);
    // The press must reach the field again through the pane that was built anew for it.
    EXPECT_TRUE(described(1).options.contains(28));
}

/// A push button acts as the press is released on it, or on Space, not as it is pressed.
TEST_F(WindowProperties, APushButtonActsWhenTheReleaseEndsOnIt) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    const int before = items().itemCount();
    const ScreenRect button = window->findChild(DesignPropertiesWindow::kDeleteButton, true)->visibleRect();
    const ScreenPoint middle =
        window->nativeWindow()->toMainClient({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    desk.clock.advance(1000);
    desk.press(middle);
    // 40 below the middle of the button is well off it, so this release must not delete.
    desk.release({middle.x, middle.y + 40});
    desk.run();
    EXPECT_EQ(items().itemCount(), before) << "pressed, but released off the button";
    // The press gave the button the focus although it did not act, and Space works on the button
    // that has the focus.
    ASSERT_EQ(currentField(), window->findChild(DesignPropertiesWindow::kDeleteButton, true));
    tapKey(kVirtualSpace);
    EXPECT_EQ(items().itemCount(), before - 1) << "Space on the button";
    // The deletion left no current item, so one has to be made current before the button can
    // delete again.
    current(1);
    clickControl(*window, DesignPropertiesWindow::kDeleteButton);
    EXPECT_EQ(items().itemCount(), before - 2);
}

/// Typing in one text box and clicking the next moves the typing there, as it does in any window, and what was
/// typed in the box left is the item's.
TEST_F(WindowProperties, AClickOnTheDataBoxAfterTypingTheNameTypesThereAndStoresTheName) {
    constexpr int32_t kNameBox = 9, kDataBox = 11;
    WindowPropertiesWindow* window = doubleClickEntryField();
    ASSERT_NE(window, nullptr);
    clickControl(*window, kNameBox);
    desk.type("total");
    desk.run();
    clickControl(*window, kDataBox);
    EXPECT_EQ(currentField(), window->findChild(kDataBox, true));
    desk.type("x");
    desk.run();
    EXPECT_EQ(window->findChild(kNameBox, true)->text(), "total");
    // The box already holds the field's data source, so the test asks just that the key arrived,
    // not where in the text it went.
    EXPECT_NE(window->findChild(kDataBox, true)->text().find('x'), std::string::npos);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(1));
    EXPECT_EQ(list.getItemName(), "total") << "the name is the field's once its box is left";
    // Undo takes the name back, as it does every change that the window makes; it puts the class's data back
    // whole, so the items are read again.
    editEvent(kUiUndo);
    ItemList undone = items();
    ASSERT_TRUE(undone.selectItem(1));
    EXPECT_EQ(undone.getItemName(), "");
}

// Tab has to do what the click on the next box does: store the name and move the focus on.
TEST_F(WindowProperties, TabGoesFromTheNameBoxToTheDataBox) {
    constexpr int32_t kNameBox = 9, kDataBox = 11;
    WindowPropertiesWindow* window = doubleClickEntryField();
    ASSERT_NE(window, nullptr);
    clickControl(*window, kNameBox);
    desk.type("total");
    tapKey(kVirtualTab);
    EXPECT_EQ(currentField(), window->findChild(kDataBox, true));
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(1));
    EXPECT_EQ(list.getItemName(), "total");
}

TEST_F(WindowProperties, ALabelIsNotShown) {
    WindowPropertiesWindow* window = current(1);
    ASSERT_NE(window, nullptr);
    ItemList list = items();
    // The label is found by its kind, as the last such item in the form; there is just one.
    int label = 0;
    while (list.nextItem(false))
        if (list.isKind16()) label = list.currentItem();
    shown->setCurrentItem(label, false);
    EXPECT_EQ(window->itemKind(), 1) << "the field's pane stays";
}

}  // namespace
}  // namespace pardo
