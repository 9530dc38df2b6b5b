/*
 * Builds, paints and drives the one toolbar that a window carries along an edge. A band comes from
 * ofClass or forDesign, and its private container keeps the toolbar, edge and button size. Mouse
 * input goes through itemAt to an item index, and runControl turns a completed press into a queued
 * event rather than running the action on the spot. Two coordinate systems are in use: hit tests
 * and painting start from the content rectangle in the window's client area, while drags,
 * drop-downs and tooltips need placeContainer first, which moves the container into the main
 * window's client area. Bands with tooltips also share one list, which the constructor, destructor
 * and setTooltips keep in step.
 */
#include "runtime/shell/toolbars/ToolbarBand.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"
#include "runtime/widgets/dragging/ToolbarDrag.h"

namespace pardo {
namespace {

// Holds plain pointers and owns none of them. A band must therefore leave the list before it dies,
// which its destructor sees to.
std::vector<ToolbarBand*>& bandsWithTooltips() {
    static std::vector<ToolbarBand*> bands;
    return bands;
}

}  // namespace

std::unique_ptr<ToolbarBand> ToolbarBand::ofClass(Library& library, ClassNumber number, ToolbarPosition position,
                                                  bool largeButtons) {
    // The position is checked before the library is read, so an unsuitable one costs no lookup.
    const bool edge = position == ToolbarPosition::Top || position == ToolbarPosition::Bottom || isVertical(position);
    if (!edge) return nullptr;
    const auto description = readToolbarDescription(library, number);
    if (!description) return nullptr;
    auto toolbar = std::make_unique<Toolbar>(description->title, ClassRef{&library, number}, largeButtons);
    for (const ToolbarItem& control : description->controls) toolbar->items().insertItem(0, control);
    toolbar->setTooltips(description->tooltips);
    return std::unique_ptr<ToolbarBand>(new ToolbarBand(position, std::move(toolbar), largeButtons));
}

std::unique_ptr<ToolbarBand> ToolbarBand::forDesign(std::string title, ClassRef origin,
                                                    const std::vector<ToolbarItem>& items) {
    auto toolbar = std::make_unique<Toolbar>(std::move(title), origin, false);
    for (const ToolbarItem& control : items) toolbar->items().insertItem(0, control);
    toolbar->setDesign(true);
    return std::unique_ptr<ToolbarBand>(new ToolbarBand(ToolbarPosition::Top, std::move(toolbar), false));
}

// The content rectangle counts from the window's own client origin. If that origin lies at (100,
// 50) in the main client area, a band at (0, 0) is placed at (100, 50). The result holds only
// until the window or the band moves, so callers place the container again before each use.
bool ToolbarBand::placeContainer() {
    const NativeWindow* window = nativeWindow();
    if (!window) return false;
    m_container.setRect(getContentRect().translated(window->toMainClient({0, 0})));
    m_container.m_windowWidth = window->getRect().width();
    return true;
}

ToolbarBand::ToolbarBand(ToolbarPosition position, std::unique_ptr<Toolbar> toolbar, bool largeButtons)
    : ScreenObject(kObjectKind, kToolbarSubKind, nullptr, {}), m_container(position) {
    setNumber(kObjectNumber);
    m_container.m_largeButtons = largeButtons;
    m_container.setDockingAllowed(false);
    m_container.m_visible = true;
    toolbar->buildControls();
    // Read before the move below, which leaves the local pointer null.
    const bool tooltips = toolbar->hasTooltips();
    m_container.addToolbar(std::move(toolbar), {}, false);
    if (tooltips) bandsWithTooltips().push_back(this);
}

ToolbarBand::~ToolbarBand() {
    toolbarManager().forgetBand(*this);
    // A band that was not listed has no tooltip to hide and no claim on the hover timer, so it
    // ends here.
    if (std::erase(bandsWithTooltips(), this) == 0) return;
    toolbarManager().hideTooltip();
    // The timer goes with the window that it ran on; it runs on again where toolbars with tooltips are left.
    if (const NativeWindow* window = nativeWindow(); window && toolbarHost().hoverWindow() == window) {
        stopHoverTimer();
        toolbarHost().toolbarsChanged();
    }
}

void ToolbarBand::setTooltips(bool on) {
    toolbar().setTooltips(on);
    std::vector<ToolbarBand*>& bands = bandsWithTooltips();
    // The check keeps a repeated call from listing the band twice or restarting the timer.
    const bool listed = std::ranges::find(bands, this) != bands.end();
    if (on && !listed) {
        bands.push_back(this);
        // Without a window the timer is left to setNativeWindow, which starts it once the band
        // gets one.
        if (nativeWindow()) startHoverTimer(toolbarManager());
    } else if (!on && listed) {
        std::erase(bands, this);
        toolbarManager().hideTooltip();
    }
}

const std::vector<ToolbarBand*>& ToolbarBand::withTooltips() {
    return bandsWithTooltips();
}

void ToolbarBand::setNativeWindow(NativeWindow* window) {
    ScreenObject::setNativeWindow(window);
    if (window && toolbar().hasTooltips()) startHoverTimer(toolbarManager());
}

int ToolbarBand::tooltipControlAt(ScreenPoint inMainClient) {
    const NativeWindow* window = nativeWindow();
    if (!window || !window->isVisible()) return 0;
    // The bounds test comes first, so the container is moved only when the pointer is within the
    // band.
    if (!getContentRect().translated(window->toMainClient({0, 0})).contains(inMainClient) || !placeContainer())
        return 0;
    // Only where the band's window is the one that shows under the pointer, not where another covers it.
    if (windowObjectAtPoint(inMainClient) != window->windowObject()) return 0;
    // Relies on the container having just been placed. With its corner at (100, 50), a pointer at
    // (130, 60) is tested as (30, 10) within the toolbar.
    const int index = toolbar().itemAt(inMainClient - m_container.rect().topLeft());
    ToolbarItem item;
    return index != 0 && toolbar().items().getItem(index, item) && (item.isButton() || item.isComboBox()) ? index : 0;
}

ToolbarBand* ToolbarBand::of(const WindowObject& window) {
    const WindowBands* bands = window.bandsIfAny();
    // The cast also gives null when the object in the toolbar slot is of another type.
    return bands ? dynamic_cast<ToolbarBand*>(bands->object(WindowBands::Band::Toolbar)) : nullptr;
}

void ToolbarBand::setPosition(ToolbarPosition position) {
    m_container.m_position = position;
    toolbar().resize();
}

// The size is kept both in the container and in the toolbar's items. Both are set before the
// rebuild, so that it does not work with one old and one new value.
bool ToolbarBand::setLargeButtons(bool large) {
    if (m_container.m_largeButtons == large) return false;
    m_container.m_largeButtons = large;
    toolbar().m_items.setLargeButtons(large);
    toolbar().rebuild();
    return true;
}

// Compares the library's address, not its name or contents.
bool ToolbarBand::belongsToLibrary(const Library& library) const {
    return m_container.toolbars().front()->origin().library == &library;
}

// Separators count as no control here, unlike in pressInDesign, which asks the toolbar directly
// and so can select and drag them too.
int ToolbarBand::itemAt(ScreenPoint point) {
    const ScreenPoint inside = point - getContentRect().topLeft();
    const int index = toolbar().itemAt(inside);
    ToolbarItem item;
    return index != 0 && toolbar().items().getItem(index, item) && !item.isSeparator() ? index : 0;
}

void ToolbarBand::hover(ScreenPoint point) {
    ToolbarManager& manager = toolbarManager();
    const int index = getContentRect().contains(point) ? itemAt(point) : 0;
    // Over a control there is nothing to do if it is already the pointed one. Off the controls
    // there is nothing to do unless the manager still holds a pointed or hot control of this
    // toolbar, so the band does not clear the state of another toolbar.
    if (index != 0 ? manager.isPointedControl(&toolbar(), index)
                   : !manager.isPointedIn(toolbar()) && !manager.hasHotControlIn(toolbar()))
        return;
    // Must be read before pointerOver changes the hot control. The band is painted again if it had
    // a hot control before or has one after, which covers entering, leaving and moving between two
    // controls.
    const bool wasHot = manager.hasHotControlIn(toolbar());
    manager.pointerOver(index != 0 ? &toolbar() : nullptr, index);
    // The band is painted by its window, not with the docks.
    if (wasHot || manager.hasHotControlIn(toolbar())) invalidate(true, false);
}

ToolbarBand::ObjectSource ToolbarBand::objectSource() {
    Toolbar& shown = toolbar();
    return {.itemChanges = shown.items().changeCount(),
            .toolbar = shown.rectInContainer(),
            .origin = getContentRect().topLeft(),
            .position = position(),
            .design = shown.isDesign(),
            .flat = shown.look().isFlat()};
}

// A returned reference lasts only until a later call finds a changed source and replaces the
// object, so don't keep it or its children across changes.
ToolbarObject& ToolbarBand::toolbarObject() {
    const ObjectSource source = objectSource();
    if (m_object && source == m_objectSource) return *m_object;
    m_object = std::make_unique<ToolbarObject>(toolbar(), source.origin);
    m_object->setParent(this);
    m_objectSource = source;
    return *m_object;
}

ScreenObject* ToolbarBand::objectAt(ScreenPoint point, HitMode mode) {
    ScreenObject* band = ScreenObject::objectAt(point, mode);
    const bool ownHit = mode == HitMode::Press || mode == HitMode::DoublePress || mode == HitMode::Area ||
                        mode == HitMode::DoubleArea || mode == HitMode::MouseOver;
    // The base class decides whether the point hits the band at all; the controls are searched
    // only for the remaining modes.
    if (!band || ownHit) return band;
    for (const auto& control : toolbarObject().children())
        if (control->isShown() && control->rect().contains(point)) return control.get();
    return band;
}

void ToolbarBand::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, clip);
    // The pane's offset is applied to the whole band, and the toolbar is painted from the shifted
    // corner. The fill comes first because the edges and controls are drawn over it.
    const ScreenRect band = getContentRect().translated(view.offset);
    drawing->fillRect(rect16(band), kToolbarFaceColour, kToolbarFaceColour, 0, 0);
    if (!isVertical(position())) paintHorizontalBandEdges(*drawing, band);
    toolbarObject().paintToolbar(*drawing, band.topLeft());
}

void ToolbarBand::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                              bool secondButton, EventSlot& /*reply*/) {
    if (secondButton) return;
    if (toolbar().isDesign()) {
        if (code == kPressed || code == kPressedWithShift) pressInDesign(point);
        return;
    }
    if (code == kPressed || code == kPressedWithShift) {
        m_pressed = itemAt(point);
        ToolbarItem item;
        if (m_pressed != 0 && toolbar().items().getItem(m_pressed, item) && item.isComboBox()) {
            // A combo box acts on the press, so the remembered index is cleared and the release
            // that follows finds nothing to run. A disabled one takes the press without opening.
            const int combo = std::exchange(m_pressed, 0);
            if (!item.flag(ToolbarItemFlag::Disabled)) openDropDown(combo);
        }
        return;
    }
    if (code != kReleasedInside && code != kReleasedOutside) return;
    const int pressed = m_pressed;
    // Cleared before the checks, so a release that fails them leaves no press behind. A press on
    // item 3 let go over item 4 runs nothing, and neither does a second release.
    m_pressed = 0;
    ToolbarItem item;
    if (pressed == 0 || itemAt(point) != pressed || !toolbar().items().getItem(pressed, item)) return;
    if (item.flag(ToolbarItemFlag::Disabled) || item.isComboBox()) return;
    if (toolbar().clickControl(pressed)) invalidate(true, false);
    runControl(pressed);
}

void ToolbarBand::pressInDesign(ScreenPoint point) {
    const int index = toolbar().itemAt(point - getContentRect().topLeft());
    toolbar().selectItem(index);
    invalidate(true, false);
    if (index == 0 || !placeContainer()) return;
    const NativeWindow* window = nativeWindow();
    toolbar().trackItemDrag(index, true, window ? window->toMainClient(point) : windowManager().cursor());
    invalidate(true, false);
}

void ToolbarBand::openDropDown(int index) {
    // The drop-down opens below the control where it shows in the main window's client area.
    if (placeContainer()) toolbarManager().openDropDown(*this, index);
}

void ToolbarBand::runControl(int index) {
    const auto action = resolveToolbarAction(toolbar(), index);
    if (!action) return;
    if (action->isCommand) {
        if (!toolbarHost().isCommandAvailable(action->command)) return;
        // The command reaches the window's methods as its event first; the event's default action runs it.
        EventSlot slot;
        slot.release(std::make_unique<MenuCommandEvent>(action->command));
        convertPendingEvent(kUiClassObject, slot);
        // The cast is unchecked and relies on the conversion above having left a UiEvent in the
        // slot.
        auto* event = static_cast<UiEvent*>(slot.get());
        event->setTarget(dynamic_cast<ScreenObject*>(nativeWindow() ? nativeWindow()->windowObject() : nullptr), true);
        event->setDirect(true);
        mainEventQueue().postBack(slot.take());
        return;
    }
    // The event carries only the control number and the band as its target. The action itself
    // waits in m_pending until processEvent picks it up.
    m_pending = action;
    m_pendingControl = toolbar().controlNumberOf(index);
    auto run = std::make_unique<UiEvent>(kUiDirect);
    run->setTarget(this, true);
    run->setDirect(true);
    run->setCommand(m_pendingControl);
    methodQueue().postBack(std::move(run));
}

void ToolbarBand::processEvent(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    // Only the direct event aimed at this very band is taken; everything else goes to the base
    // class.
    if (!ui || ui->code() != kUiDirect || ui->target() != this) return ScreenObject::processEvent(event, slot);
    slot.setNull();
    if (!m_pending) return;
    // Copied and cleared before the method is posted, so one kept action is posted once.
    const ToolbarAction action = *m_pending;
    m_pending.reset();
    toolbarHost().postMethod(action.owner, action.method, m_pendingControl);
}

}  // namespace pardo
