/*
 * Drives a property sheet window by its controls and checks what it shows, what it writes back and
 * which outcome it reports. Each test opens the window on the fixture's sheet and outcome, then
 * types and clicks by control id. The window keeps edits to itself while the user steps between
 * screens; the fixture's sheet changes only on confirmation. The outcome is shared with the
 * window, because closing may finish after the opener has let go of it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "../../builtin/support/BuiltInTesting.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/interop/engine/PropertySheetWindow.h"

namespace pardo::interop {
namespace {

using external::SheetFieldKind;
using Outcome = PropertySheetWindow::Outcome;

constexpr int32_t kOk = WindowAction::kDefaultButton;
// One value more than a screen has rows, so the second page spills over. The tests below expect 14
// rows, hence 15 values: "Value 0" to "Value 13" fill one screen and "Value 14" stands alone on
// the next.
constexpr size_t kMoreFields = PropertySheetWindow::kRows + 1;

const BuiltInWindowRow kRow{.windowId = PropertySheetWindow::kWindowId, .templateId = PropertySheetWindow::kWindowId};

/// A page of three values, and one of a screen and a value more.
external::PropertySheet twoPages() {
    external::PropertySheet sheet{.caption = "A job", .pages = {{"Task", {}}, {"More", {}}}};
    // One field of each kind; numbers and check boxes also carry their values as text, "1" for a
    // checked box and "0" for a cleared one.
    sheet.pages[0].fields = {{"Program", SheetFieldKind::Text, "/bin/true"},
                             {"Count", SheetFieldKind::Number, "3"},
                             {"Enabled", SheetFieldKind::Check, "1"}};
    // Each value equals its index, so the text in a row tells which field the window put there.
    for (size_t n = 0; n < kMoreFields; ++n)
        sheet.pages[1].fields.push_back({"Value " + std::to_string(n), SheetFieldKind::Number, std::to_string(n)});
    return sheet;
}

class SheetWindow : public builtin_test::BuiltInWindowTest {
protected:
    SheetWindow() : BuiltInWindowTest(kit::Desk::Road::Desktop) {}
    PropertySheetWindow& open(bool wizard) {
        sheet.wizard = wizard;
        window = BuiltInWindow::openWindow<PropertySheetWindow>(kRow, nullptr, sheet, outcome);
        EXPECT_NE(window, nullptr);
        desk.run();  // the window comes to the front, as it does before the user can act in it
        return *window;
    }
    // The id must belong to the window, as the result is dereferenced at once. Hidden controls are
    // found too, which lets shownControl ask about them.
    ScreenObject& control(int32_t id) { return *window->findChild(id); }
    std::string text(int32_t id) { return std::string(control(id).text()); }
    void type(int32_t id, std::string_view text) { typeInto(*window, id, text); }
    bool shownControl(int32_t id) { return control(id).isShown(); }
    bool enabled(int32_t id) { return !control(id).isDisabled(); }
    bool checked(int32_t id) { return fieldCheckState().isChecked(control(id)); }
    void click(int32_t id) { clickControl(*window, id); }

    external::PropertySheet sheet = twoPages();
    // Starts as Open, so a refused confirmation can be told from a finished one.
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>(Outcome::Open);
    // Not owned: it is good only while the window exists, so tests look the window up by id once
    // it has closed.
    PropertySheetWindow* window = nullptr;
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
};

TEST_F(SheetWindow, ShowsAScreenAtATimeAndGivesTheValuesOnlyWhenConfirmed) {
    open(false);
    // The first page takes one screen, and the second takes two for its 15 values.
    EXPECT_EQ(window->screenCount(), 3u);
    EXPECT_EQ(window->nativeWindow()->getTitle(), "A job");
    EXPECT_EQ(text(PropertySheetWindow::kPageTitle), "Task");
    EXPECT_EQ(text(PropertySheetWindow::kFirstLabel), "Program");
    EXPECT_EQ(text(PropertySheetWindow::kFirstEntry), "/bin/true");
    // Label, entry and check box of a row share one offset, here 2 for the third row.
    EXPECT_FALSE(shownControl(PropertySheetWindow::kFirstEntry + 2));  // a check box in its place
    EXPECT_TRUE(shownControl(PropertySheetWindow::kFirstCheck + 2));
    EXPECT_TRUE(checked(PropertySheetWindow::kFirstCheck + 2));
    EXPECT_FALSE(shownControl(PropertySheetWindow::kFirstLabel + 3));
    EXPECT_FALSE(enabled(PropertySheetWindow::kBack));

    type(PropertySheetWindow::kFirstEntry, "/bin/echo");
    click(PropertySheetWindow::kFirstCheck + 2);
    EXPECT_FALSE(checked(PropertySheetWindow::kFirstCheck + 2));
    click(PropertySheetWindow::kNext);
    EXPECT_EQ(text(PropertySheetWindow::kPageTitle), "More");
    EXPECT_EQ(text(PropertySheetWindow::kFirstEntry + 13), "13");
    click(PropertySheetWindow::kNext);
    EXPECT_EQ(window->screen(), 2u);
    EXPECT_EQ(text(PropertySheetWindow::kFirstLabel), "Value 14");
    EXPECT_FALSE(shownControl(PropertySheetWindow::kFirstEntry + 1));
    EXPECT_FALSE(enabled(PropertySheetWindow::kNext));

    // A word, a fraction and a number too large for 32 bits: each must leave the sheet open.
    for (const char* refused : {"seven", "7.5", "99999999999"}) {
        type(PropertySheetWindow::kFirstEntry, refused);
        click(kOk);
        EXPECT_EQ(*outcome, Outcome::Open) << refused;
    }
    type(PropertySheetWindow::kFirstEntry, "-7");
    click(PropertySheetWindow::kBack);
    click(PropertySheetWindow::kBack);
    EXPECT_EQ(text(PropertySheetWindow::kFirstEntry), "/bin/echo");  // kept while the user stepped on
    EXPECT_EQ(sheet.pages[0].fields[0].value, "/bin/true");
    // Confirming from the first screen must also gather what was typed on the third, the -7
    // checked below.
    click(kOk);
    EXPECT_EQ(*outcome, Outcome::Confirmed);
    EXPECT_EQ(shown<PropertySheetWindow>(PropertySheetWindow::kWindowId), nullptr);
    EXPECT_EQ(sheet.pages[0].fields[0].value, "/bin/echo");
    EXPECT_EQ(sheet.pages[0].fields[2].value, "0");
    EXPECT_EQ(sheet.pages[1].fields[14].value, "-7");
}

TEST_F(SheetWindow, ACancelledSheetKeepsItsValues) {
    open(false);
    type(PropertySheetWindow::kFirstEntry, "/bin/echo");
    // Stepping on makes the window take over the typed text before the cancel, which must still
    // discard it.
    click(PropertySheetWindow::kNext);
    clickCancel(*window);
    EXPECT_EQ(*outcome, Outcome::Cancelled);
    EXPECT_EQ(sheet.pages[0].fields[0].value, "/bin/true");
}

TEST_F(SheetWindow, AClosingThatIsDeferredPastTheCallerStillFindsTheOutcome) {
    open(false);
    // A weak pointer watches the outcome without keeping it alive, so after the reset only the
    // window's share can.
    const std::weak_ptr<Outcome> shared = outcome;
    window->closeWindow();
    outcome.reset();  // the caller has returned; the window goes on the loop's next pass
    EXPECT_FALSE(shared.expired());
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<PropertySheetWindow>(PropertySheetWindow::kWindowId), nullptr);
    EXPECT_TRUE(shared.expired());
}

TEST_F(SheetWindow, AWizardStepsOnWithTheAcceptButtonAndFinishesOnTheLastScreen) {
    open(true);
    EXPECT_FALSE(shownControl(kOk));
    // Two presses step from screen 0 to screen 2; only there does the accept button appear, and
    // the third press confirms.
    pressReturn();
    pressReturn();
    EXPECT_EQ(window->screen(), 2u);
    EXPECT_TRUE(shownControl(kOk));
    EXPECT_EQ(text(kOk), "&Finish");
    EXPECT_EQ(*outcome, Outcome::Open);
    pressReturn();
    EXPECT_EQ(*outcome, Outcome::Confirmed);
}

TEST_F(SheetWindow, ShowsItsValuesInTheFieldsOfTheFieldFramework) {
    open(false);
    desk.run();
    const Image& screen = desk.grab();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) screen.savePng(std::string(folder) + "/sheet.png");
    EXPECT_EQ(text(PropertySheetWindow::kFirstEntry), "/bin/true");
    EXPECT_TRUE(checked(PropertySheetWindow::kFirstCheck + 2));
}

}  // namespace
}  // namespace pardo::interop
