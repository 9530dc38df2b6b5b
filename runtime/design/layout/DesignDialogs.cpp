#include "runtime/design/layout/DesignDialogs.h"

#include <array>
#include <charconv>
#include <cmath>

#include "runtime/design/layout/LayoutView.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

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
constexpr int kFewestThousandths = 20;
constexpr int kMostThousandths = 30000;
constexpr int32_t kPixelSpacingAlert = 4072;
constexpr int32_t kInchesAlert = 5070;
constexpr int kThousandthsPerInch = 1000;

constexpr std::array<int32_t, 4> kAcrossButtons = {AlignWindow::kLeft, AlignWindow::kCentre, AlignWindow::kRight,
                                                   AlignWindow::kNotAcross};
constexpr std::array<int32_t, 4> kDownButtons = {AlignWindow::kTop, AlignWindow::kMiddle, AlignWindow::kBottom,
                                                 AlignWindow::kNotDown};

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

std::string GridSettingsWindow::formatInches(int thousandths) {
    std::string text = std::to_string(thousandths / kThousandthsPerInch) + ".";
    const std::string fraction = std::to_string(kThousandthsPerInch + thousandths % kThousandthsPerInch);
    return text + fraction.substr(1);
}

std::optional<int> GridSettingsWindow::parseInches(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double inches = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), inches);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(inches >= 0)) return std::nullopt;
    const double thousandths = std::round(inches * kThousandthsPerInch);
    if (thousandths > kMostThousandths) return std::nullopt;
    return static_cast<int>(thousandths);
}

void GridSettingsWindow::build() {
    LayoutView* view = liveViewOf<LayoutView>(m_view);
    if (view == nullptr) return;
    const LayoutView::GridOptions& grid = view->grid();
    if (view->isReport()) {
        setControlText(kAcross, formatInches(grid.gridX));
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

std::optional<std::pair<int16_t, int16_t>> GridSettingsWindow::checkedSpacings() {
    LayoutView* view = liveViewOf<LayoutView>(m_view);
    if (view == nullptr) return std::nullopt;
    if (view->isReport()) {
        const std::optional<int> across = parseInches(controlText(kAcross));
        if (!across) {
            alertMessage(kInchesAlert);
            return std::nullopt;
        }
        return std::pair{static_cast<int16_t>(std::max(*across, kFewestThousandths)), view->grid().gridY};
    }
    const int32_t across = controlNumber(kAcross, 0), down = controlNumber(kDown, 0);
    for (const int32_t spacing : {across, down}) {
        if (spacing >= kFewestPixels && spacing <= kMostPixels) continue;
        alertMessage(kPixelSpacingAlert);
        return std::nullopt;
    }
    return std::pair{static_cast<int16_t>(across), static_cast<int16_t>(down)};
}

void GridSettingsWindow::accept() {
    const std::optional<std::pair<int16_t, int16_t>> spacings = checkedSpacings();
    if (!spacings) return;
    if (LayoutView* view = liveViewOf<LayoutView>(m_view)) {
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
    for (const auto& group : {kAcrossButtons, kDownButtons})
        if (takeButtonClick(action, group)) return true;
    return false;
}

GridSettingsWindow* openGridSettings(LayoutView& view) {
    return BuiltInWindow::openWindow<GridSettingsWindow>(view.isReport() ? kReportGridRow : kWindowGridRow,
                                                         &view.library(), view);
}

AlignWindow* openAlignWindow(LayoutView& view) {
    return BuiltInWindow::openWindow<AlignWindow>(kAlignRow, &view.library(), view);
}

}  // namespace pardo
