/*
 * Two dialogs that work on one layout view: the grid settings, in a pixel form and a report form,
 * and the alignment of the selection. Each is opened over a view and holds it by a handle, looked
 * up anew at each use, since the view can go while the dialog is open. build fills the controls,
 * and nothing reaches the view until handleAction gets Accept. The grid dialog then reads and
 * checks its spacings first and closes only once they are accepted, while Cancel closes either
 * dialog without touching the view.
 */
#include "runtime/design/layout/DesignDialogs.h"

#include <array>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

// The two grid rows differ only in their ids, so one class serves both forms; openGridSettings
// picks the row, and the code later asks the view itself which form it is in.
const BuiltInWindowRow kWindowGridRow{.windowId = GridSettingsWindow::kWindowGridId,
                                      .templateId = GridSettingsWindow::kWindowGridId,
                                      .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kReportGridRow{.windowId = GridSettingsWindow::kReportGridId,
                                      .templateId = GridSettingsWindow::kReportGridId,
                                      .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kAlignRow{
    .windowId = AlignWindow::kWindowId, .templateId = AlignWindow::kWindowId, .opener = OpenerRule::OnePerProcess};

/// A window view's spacings lie from 2 to 100 pixels; a report's across is at least 20 thousandths.
constexpr int kFewestPixels = 2;
constexpr int kMostPixels = 100;
// This floor is applied by raising a smaller value, whereas the pixel limits refuse the value with
// an alert.
constexpr int kFewestThousandths = 20;
constexpr int32_t kPixelSpacingAlert = 4072;
constexpr int32_t kInchesAlert = 5070;
constexpr int32_t kCentimetresAlert = 5071;
/// The units' names, which take the "$" of the report grid's label 901.
constexpr TextId kInchesName{5315}, kCentimetresName{5316};

constexpr std::array<int32_t, 4> kAcrossButtons = {AlignWindow::kLeft, AlignWindow::kCentre, AlignWindow::kRight,
                                                   AlignWindow::kNotAcross};
constexpr std::array<int32_t, 4> kDownButtons = {AlignWindow::kTop, AlignWindow::kMiddle, AlignWindow::kBottom,
                                                 AlignWindow::kNotDown};

// Both button groups share this mapping, since Start means left or top and End means right or
// bottom. The "not" buttons, and a number that is no button of either group, give None, which
// leaves that axis unaligned.
layout::Align alignOf(int32_t button) {
    switch (button) {
        case AlignWindow::kLeft:
        case AlignWindow::kTop: return layout::Align::Start;
        case AlignWindow::kCentre:
        case AlignWindow::kMiddle: return layout::Align::Centre;
        case AlignWindow::kRight:
        case AlignWindow::kBottom: return layout::Align::End;
        default: return layout::Align::None;
    }
}

}  // namespace

// ---- Windows 406 and 508 ----

GridSettingsWindow::GridSettingsWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

// Without a live view the controls keep what the template gave them.
void GridSettingsWindow::build() {
    LayoutView* view = liveViewOf<LayoutView>(m_view);
    if (view == nullptr) return;
    const LayoutView::GridOptions& grid = view->grid();
    if (view->isReport()) {
        // Measures are shown and typed in the application's unit.
        std::string label = controlText(kAcrossLabel);
        // Only the first "$" is replaced, and a label without one is set back unchanged.
        if (const size_t dollar = label.find('$'); dollar != std::string::npos)
            label.replace(dollar, 1, resourceText(settings().metric ? kCentimetresName : kInchesName));
        setControlText(kAcrossLabel, label);
        setControlText(kAcross, std::string(measurementToText(grid.gridX, false).view()));
        // A report grid offers only the spacing across, so the controls for down are hidden and
        // checkedSpacings does not read them.
        showControl(kDown, false);
        showControl(kDownLabel, false);
    } else {
        setControlText(kAcross, std::to_string(grid.gridX));
        setControlText(kDown, std::to_string(grid.gridY));
    }
    setChecked(kShowGrid, grid.showGrid);
    setChecked(kSnapPositions, grid.snapPositions);
    setChecked(kSnapSizes, grid.snapSizes);
}

// Gives both spacings or none, so that accept never passes the view a half-checked pair. It is
// also empty, with no alert, when the view has gone.
std::optional<std::pair<int16_t, int16_t>> GridSettingsWindow::checkedSpacings() {
    LayoutView* view = liveViewOf<LayoutView>(m_view);
    if (view == nullptr) return std::nullopt;
    if (view->isReport()) {
        const std::optional<int16_t> across = textToMeasurement(controlText(kAcross));
        if (!across) {
            alertMessage(settings().metric ? kCentimetresAlert : kInchesAlert);
            return std::nullopt;
        }
        // A typed measure that comes to 5 thousandths is raised to 20 without an alert. The
        // spacing down has no visible field here, so the view's own value is passed through and
        // setGrid leaves it as it was.
        return std::pair{static_cast<int16_t>(std::max<int>(*across, kFewestThousandths)), view->grid().gridY};
    }
    const int32_t across = controlNumber(kAcross, 0), down = controlNumber(kDown, 0);
    // Across is checked before down and the first bad value ends the check, so 1 and 200 together
    // raise one alert. The 0 given as the second argument of controlNumber lies below the limit as
    // well.
    for (const int32_t spacing : {across, down}) {
        if (spacing >= kFewestPixels && spacing <= kMostPixels) continue;
        alertMessage(kPixelSpacingAlert);
        return std::nullopt;
    }
    // Both values lie from 2 to 100 here, so narrowing them to 16 bits loses nothing.
    return std::pair{static_cast<int16_t>(across), static_cast<int16_t>(down)};
}

void GridSettingsWindow::accept() {
    const std::optional<std::pair<int16_t, int16_t>> spacings = checkedSpacings();
    if (!spacings) return;
    if (LayoutView* view = liveViewOf<LayoutView>(m_view)) {
        // Read before setGrid, which replaces the flag. The view is repainted if the grid was
        // shown before or is shown now, which covers a grid that appears, disappears or changes
        // its spacing; with it hidden both times there is nothing to redraw.
        const bool shownBefore = view->grid().showGrid;
        view->setGrid({.showGrid = isChecked(kShowGrid),
                       .snapPositions = isChecked(kSnapPositions),
                       .snapSizes = isChecked(kSnapSizes),
                       .gridX = spacings->first,
                       .gridY = spacings->second});
        view->refreshMenus();
        if (shownBefore || view->grid().showGrid) view->invalidate();
    }
    closeWindow();
}

bool GridSettingsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        accept();
        return true;
    }
    return false;
}

// ---- Window 407 ----

AlignWindow::AlignWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

// Both groups start at their "not" button, so OK pressed at once asks for no alignment on either
// axis.
void AlignWindow::build() {
    checkButton(kAcrossButtons, kNotAcross);
    checkButton(kDownButtons, kNotDown);
}

bool AlignWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        if (LayoutView* view = liveViewOf<LayoutView>(m_view))
            view->alignSelection(alignOf(checkedButton(kAcrossButtons)), alignOf(checkedButton(kDownButtons)));
        closeWindow();
        return true;
    }
    // A click belongs to at most one group, as the two share no button number; the first group to
    // take it ends the search.
    for (const auto& group : {kAcrossButtons, kDownButtons})
        if (takeButtonClick(action, group)) return true;
    return false;
}

GridSettingsWindow* openGridSettings(LayoutView& view) {
    return openDesignWindow<GridSettingsWindow>(view.isReport() ? kReportGridRow : kWindowGridRow, &view.library(),
                                                view);
}

AlignWindow* openAlignWindow(LayoutView& view) {
    return openDesignWindow<AlignWindow>(kAlignRow, &view.library(), view);
}

}  // namespace pardo
