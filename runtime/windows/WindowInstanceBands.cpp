// The bands along a window instance's edges: its menu bar, status bar and toolbar, and the room they take.

#include <algorithm>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowMenus.h"

namespace pardo {

// Sizes, creates and later changes the bands kept in the window's band store. A toolbar made in
// advance waits in m_madeToolbar, where bandsRoom counts it until makeBands moves it into the
// store. Later changes of the menu bar and toolbar pass through growBy, which resizes the native
// window by the room gained or lost, while the status bar is shown and hidden by its band height
// alone.
int WindowInstance::statusBandHeight(const FontSpec& font) const {
    NativeDrawing measure;
    return measure.fontHeight(font) + kStatusBandMargin;
}

ScreenPoint WindowInstance::bandsRoom() const {
    // x is extra width and y extra height. With a menu bar of 20, a status band of 18 and a
    // toolbar of 30, a horizontal toolbar gives 0 by 68 and a vertical one 30 by 38.
    ScreenPoint room{0, (m_options.menuBar ? screenMetrics().menuBarHeight : 0) +
                            (m_options.statusBar ? statusBandHeight(attributes().font) : 0)};
    if (m_madeToolbar) (isVertical(m_madeToolbar->position()) ? room.x : room.y) += m_madeToolbar->bandSize();
    return room;
}

void WindowInstance::makeBands() {
    using Band = WindowBands::Band;
    if (m_options.menuBar)
        bands().set(Band::MenuBar, std::make_unique<WindowMenuBar>(ScreenRect{}), screenMetrics().menuBarHeight);
    if (m_options.statusBar) {
        auto bar = std::make_unique<StatusBarField>(ScreenRect{});
        if (m_options.statusBarDescription) describeStatusBar(*bar, *m_options.statusBarDescription);
        // Measured only now, because the description may have given the bar a font of its own.
        const int height = statusBandHeight(bar->attributes().font);
        bands().set(Band::StatusBar, std::move(bar), height);
    }
    if (m_madeToolbar) placeToolbarBand(std::move(m_madeToolbar));
}

void WindowInstance::placeToolbarBand(std::unique_ptr<ToolbarBand> band) {
    // Positions count from 1, as 0 means no toolbar, so position 3 takes kEdges[2], the left edge.
    // The order here must follow ToolbarPosition.
    constexpr WindowBands::Edge kEdges[] = {WindowBands::Edge::Top, WindowBands::Edge::Bottom, WindowBands::Edge::Left,
                                            WindowBands::Edge::Right};
    const WindowBands::Edge edge = kEdges[static_cast<int>(band->position()) - 1];
    const int size = band->bandSize();
    bands().set(WindowBands::Band::Toolbar, std::move(band), size, edge);
}

ToolbarBand* WindowInstance::toolbarBand() const {
    return ToolbarBand::of(*this);
}

int WindowInstance::toolbarPosition() const {
    const ToolbarBand* band = toolbarBand();
    return band ? static_cast<int>(band->position()) : 0;
}

namespace {

/// What a toolbar band adds to the window's width and height.
ScreenPoint roomOf(const ToolbarBand* band) {
    if (!band) return {};
    return isVertical(band->position()) ? ScreenPoint{band->bandSize(), 0} : ScreenPoint{0, band->bandSize()};
}

}  // namespace

// Position 0 removes the toolbar, and only a number out of range gives false. A band that exists
// is taken out and placed again at its new edge, so it stays the same object.
bool WindowInstance::setToolbarPosition(int position) {
    if (position < 0 || position > static_cast<int>(ToolbarPosition::Right)) return false;
    if (position == toolbarPosition()) return true;
    std::unique_ptr<ToolbarBand> band;
    if (toolbarBand()) band.reset(static_cast<ToolbarBand*>(bands().take(WindowBands::Band::Toolbar).release()));
    // Measured before setPosition or the reset below, since the position decides whether the band
    // counts as width or height.
    const ScreenPoint before = roomOf(band.get());
    if (position == 0) band.reset();
    const auto edge = static_cast<ToolbarPosition>(position);
    if (band)
        band->setPosition(edge);
    else if (position != 0)
        band = ToolbarBand::ofClass(*m_library, m_classNumber, edge, m_options.largeToolbarButtons);
    const ScreenPoint after = roomOf(band.get());
    if (band) placeToolbarBand(std::move(band));
    // A band that keeps a size of 30 while going from top to left changes the room from 0 by 30 to
    // 30 by 0: the window gets 30 wider and 30 lower in height.
    growBy(after.x - before.x, after.y - before.y);
    return true;
}

WindowMenuBar* WindowInstance::menuBar() const {
    return WindowMenuBar::of(*this);
}

WindowMenuBar& WindowInstance::addMenuBar() {
    if (WindowMenuBar* bar = menuBar()) return *bar;
    auto made = std::make_unique<WindowMenuBar>(ScreenRect{});
    WindowMenuBar& bar = *made;
    const int height = screenMetrics().menuBarHeight;
    bands().set(WindowBands::Band::MenuBar, std::move(made), height);
    growBy(height);
    return bar;
}

void WindowInstance::removeMenuBar() {
    if (!menuBar()) return;
    // The stored height is read before the band is cleared, so the window gives back what the band
    // took.
    const int height = bands().height(WindowBands::Band::MenuBar);
    bands().set(WindowBands::Band::MenuBar, nullptr, 0);
    growBy(-height);
}

void WindowInstance::describeStatusBar(StatusBarField& bar, const ClassStatusBar& description) const {
    if (!description.panes.empty()) bar.setPaneCount(static_cast<int32_t>(description.panes.size()));
    for (size_t i = 0; i < description.panes.size(); ++i) {
        const auto pane = static_cast<int32_t>(i) + 1;
        bar.setPaneFlags(pane, description.panes[i].flags, false);
        bar.setPaneWidth(pane, description.panes[i].width, false);
    }
    // A current pane below kNoPane is raised to kNoPane.
    bar.setCurrentPane(std::max(description.currentPane, StatusBarField::kNoPane));
    // Without both a name and a size the bar keeps the font it has.
    if (description.font.name.empty() || description.font.size == 0) return;
    bar.setFont(windowFontSpecOf(*m_library, description.font), bar.attributes().textStyle);
}

StatusBarField* WindowInstance::statusBar() const {
    return StatusBarField::of(*this);
}

bool WindowInstance::showsStatusBar() const {
    const WindowBands* shown = bandsIfAny();
    // A hidden status bar still exists with height 0, so both tests are needed; the bar is tested
    // first, before shown is read.
    return statusBar() && shown->height(WindowBands::Band::StatusBar) > 0;
}

StatusBarField& WindowInstance::showStatusBar() {
    StatusBarField* bar = statusBar();
    if (!bar) {
        auto made = std::make_unique<StatusBarField>(ScreenRect{});
        bar = made.get();
        // The height of 0 is only a start: the line after this block sets the real one, for a new
        // bar and for a hidden one shown again.
        bands().set(WindowBands::Band::StatusBar, std::move(made), 0);
    }
    bands().setHeight(WindowBands::Band::StatusBar, statusBandHeight(bar->attributes().font));
    return *bar;
}

void WindowInstance::hideStatusBar() {
    if (statusBar()) bands().setHeight(WindowBands::Band::StatusBar, 0);
}

void WindowInstance::setStatusBarFont(const FontSpec& font) {
    StatusBarField* bar = statusBar();
    if (!bar) return;
    bar->setFont(font, bar->attributes().textStyle);
    // A hidden bar takes the font but no height, which would make it appear; showStatusBar
    // measures the font later.
    if (showsStatusBar()) bands().setHeight(WindowBands::Band::StatusBar, statusBandHeight(font));
}

void WindowInstance::growBy(int dx, int dy) {
    NativeWindow* native = nativeWindow();
    if (!native || (dx == 0 && dy == 0)) return;
    ScreenRect frame = native->getRect();
    // Only the right and bottom edges move, so the top left corner stays in place; negative
    // amounts shrink the window.
    frame.right += dx;
    frame.bottom += dy;
    native->moveRepaint(frame, true);
    // The window follows at once rather than when the window layer reports the new size.
    const ScreenRect client = windowManager().clientRect(native->handle());
    resize(client.width(), client.height());
}

}  // namespace pardo
