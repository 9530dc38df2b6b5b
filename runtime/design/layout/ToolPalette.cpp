#include "runtime/design/layout/ToolPalette.h"

#include <algorithm>
#include <string>

#include "runtime/design/layout/AttributeSwatches.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

/// The palette draws its swatches itself, in the places of the template's.
constexpr std::array<PlaceholderRow, swatches::kAttributes.size()> kSwatchPlaces = [] {
    std::array<PlaceholderRow, swatches::kAttributes.size()> places{};
    for (size_t n = 0; n < places.size(); ++n) places[n].control = ToolPalette::swatchId(swatches::kAttributes[n]);
    return places;
}();
const BuiltInWindowRow kPaletteRow{.windowId = ToolPalette::kWindowId,
                                   .templateId = ToolPalette::kWindowId,
                                   .opener = OpenerRule::Fresh,
                                   .owner = OwnerRule::None,
                                   .placeholders = kSwatchPlaces};

constexpr TextId kFieldTypes{4500};
constexpr TextId kWindowToolsTitle{15941}, kReportToolsTitle{15942};
constexpr int32_t kSectionToolButton = static_cast<int32_t>(DesignTool::Section);
/// The palette stands this far left of its view's frame, or inside the main window's left edge when that is nearer.
constexpr int kPaletteGap = 4;
/// The entry styles of new entry fields: with a scrolling frame or without.
constexpr int32_t kScrollingEntryStyle = 1, kPlainEntryStyle = 0;
constexpr std::array<int32_t, 4> kPaletteFields = {ToolPalette::kLeft, ToolPalette::kTop, ToolPalette::kWidth,
                                                   ToolPalette::kHeight};

std::string shown(int value) {
    return std::to_string(std::max(value, 0));
}

}  // namespace

ToolPalette::ToolPalette(const BuiltInWindowRow& row, Library* library, LayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

ToolPalette* ToolPalette::openFor(LayoutView& view) {
    ToolPalette* made = BuiltInWindow::openWindow<ToolPalette>(kPaletteRow, &view.library(), view);
    NativeWindow* native = made != nullptr ? made->nativeWindow() : nullptr;
    NativeWindow* viewWindow = view.nativeWindow();
    if (native == nullptr || viewWindow == nullptr) return made;
    native->setOwnerObject(&view, false);
    native->setTitle(resourceText(view.isReport() ? kReportToolsTitle : kWindowToolsTitle));
    made->fitHeightToControls();
    (void)made->placeBesideView();
    made->showForView();
    return made;
}

bool ToolPalette::takeName(std::string_view name) {
    LayoutView* shownView = view();
    return shownView != nullptr && shownView->takeName(name);
}

bool ToolPalette::placeBesideView() {
    NativeWindow* native = nativeWindow();
    const LayoutView* shownView = view();
    NativeWindow* viewWindow = shownView != nullptr ? shownView->nativeWindow() : nullptr;
    if (native == nullptr || viewWindow == nullptr) return false;
    // Left of the view where there is room, else right of it, else at the right edge of the windows' area: the
    // palette is not to lie under its view where that can be helped. An area without a size yet bounds nothing.
    const ScreenRect area = windowManager().mainClient();
    const ScreenRect beside = viewWindow->getRect();
    ScreenRect frame = native->getRect();
    const int width = frame.right - frame.left;
    int left = beside.right + kPaletteGap;
    if (beside.left - area.left >= width + kPaletteGap)
        left = beside.left - width - kPaletteGap;
    else if (!area.isEmpty() && left + width > area.right)
        left = std::max(area.left, area.right - width);
    frame = {left, beside.top, left + width, beside.top + (frame.bottom - frame.top)};
    native->move(frame);
    return true;
}

void ToolPalette::fitHeightToControls() {
    NativeWindow* native = nativeWindow();
    const ScreenObject* first = findChild(static_cast<int32_t>(DesignTool::Pointer));
    if (native == nullptr || first == nullptr) return;
    int lowest = 0;
    for (const auto& child : children())
        if (child->isShown()) lowest = std::max(lowest, child->rect().bottom);
    // The frame rectangle of a native window is its client area, in the main window's coordinates.
    ScreenRect client = native->getFrameRect();
    client.bottom = client.top + lowest + first->rect().left;
    native->moveClient(client);
}

void ToolPalette::showForView() {
    // The palette is the one window whose presses reach it while it is not active: a tool is chosen with one click
    // while the view stays the window being worked in. It floats above the view, which stays in front in the lists.
    NativeWindow* native = nativeWindow();
    LayoutView* shownView = view();
    if (native == nullptr || shownView == nullptr) return;
    if (secondPopup() != native) {
        native->setPassesClicks(true);
        showSecondPopup(native, shownView);
        if (NativeWindow* viewWindow = shownView->nativeWindow()) viewWindow->bringToFront(true);
    }
    bringPlatformToTop(*native);
}

LayoutView* ToolPalette::view() const {
    return liveViewOf<LayoutView>(m_view);
}

bool ToolPalette::isReport() const {
    const LayoutView* shownView = view();
    return shownView != nullptr && shownView->isReport();
}

ComboField* ToolPalette::typeList() const {
    return dynamic_cast<ComboField*>(findChild(kFieldType));
}

void ToolPalette::build() {
    const bool report = isReport();
    showControl(kSectionToolButton, report);
    for (const int32_t reportButton : {kStandardSections, kSortEditor, kSettingsEditor})
        showControl(reportButton, report);
    showControl(kFieldType, !report);
    showControl(kScrollingFrame, !report);
    if (ComboField* types = typeList()) {
        types->setChoices(resourceText(kFieldTypes));
        (void)types->selectChoice(m_typeRow);
    }
    if (const LayoutView* shownView = view()) showTool(static_cast<int32_t>(shownView->tool()));
    clearPlace();
    showAttribute(kAllAttributes);
}

std::unique_ptr<ScreenObject> ToolPalette::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                const ScreenRect& rect) {
    const int attribute = placeholder.control - kFirstSwatch;
    if (!swatches::isSwatchAttribute(attribute) || library() == nullptr)
        return BuiltInWindow::makePlaceholderField(placeholder, rect);
    return std::make_unique<AttributeSwatch>(placeholder.control, rect, attribute, *library());
}

void ToolPalette::showAttribute(int attribute) {
    const LayoutView* shownView = view();
    if (shownView == nullptr) return;
    const uint32_t foreground = shownView->appearance(swatches::kForeground).payload();
    const uint32_t background = shownView->appearance(swatches::kBackground).payload();
    // The pattern shows in the foreground and background colours.
    const bool inks = attribute == swatches::kForeground || attribute == swatches::kBackground;
    for (const int shown : swatches::kAttributes) {
        if (attribute != kAllAttributes && shown != attribute && !(inks && shown == swatches::kPattern)) continue;
        if (auto* swatch = dynamic_cast<AttributeSwatch*>(findChild(swatchId(shown))))
            swatch->show(shownView->appearance(shown).payload(), foreground, background);
    }
}

int32_t ToolPalette::entryStyle() const {
    return !isReport() && isChecked(kScrollingFrame) ? kScrollingEntryStyle : kPlainEntryStyle;
}

void ToolPalette::showTool(int32_t tool) {
    for (int32_t id = kFirstTool; id <= kLastTool; ++id) setChecked(id, id == tool);
}

properties::FieldTypeRow ToolPalette::fieldType() const {
    if (isReport()) return {};
    return properties::fieldTypeOfRow(m_typeRow);
}

void ToolPalette::showPlace(Point16 place) {
    setControlText(kLeft, shown(place.x));
    setControlText(kTop, shown(place.y));
    setControlText(kWidth, {});
    setControlText(kHeight, {});
}

void ToolPalette::showPlaceAndSize(Point16 place, Point16 size) {
    setControlText(kLeft, shown(place.x));
    setControlText(kTop, shown(place.y));
    setControlText(kWidth, shown(size.x));
    setControlText(kHeight, shown(size.y));
}

void ToolPalette::clearPlace() {
    for (const int32_t id : kPaletteFields) setControlText(id, {});
}

bool ToolPalette::passKeyToTypeList(KeyCode key) {
    ComboField* types = typeList();
    if (types == nullptr || !types->isDropped()) return false;
    const KeyNumber number = key.virtualKey();
    if (number != KeyNumber::Up && number != KeyNumber::Down && number != KeyNumber::Enter &&
        number != KeyNumber::KeypadEnter && number != KeyNumber::Escape)
        return false;
    // Aimed at the list itself, the key runs as the list's own would, and the choice it picks is told as a click.
    auto event = std::make_unique<UiEvent>(kUiKey);
    event->setKey(key);
    event->setTarget(types);
    event->setDirect(true);
    mainEventQueue().postFront(std::move(event));
    return true;
}

void ToolPalette::defaultEventAction(Event& event, EventSlot& slot) {
    // A press on a button acts at once, whether or not the palette is the active window: the view stays the window
    // being worked in, and its keys stay its own.
    if (auto* press = dynamic_cast<AppEvent*>(&event); press != nullptr && press->code() == AppEventCode::Press) {
        ScreenObject* hit = objectAt(press->point(), HitMode::Press);
        if (hit != nullptr && (pressButton(hit->number()) || pressSwatch(hit->number()))) {
            slot.setNull();
            return;
        }
        // The palette is never entered, so the type list becomes its front child only here: its dropped lines then
        // lie over the position fields below it.
        if (hit != nullptr && hit == typeList()) setCurrentChild(hit);
    }
    BuiltInWindow::defaultEventAction(event, slot);
}

bool ToolPalette::pressButton(int32_t id) {
    LayoutView* shownView = view();
    if (shownView == nullptr) return false;
    if (id >= kFirstTool && id <= kLastTool) {
        shownView->setTool(static_cast<DesignTool>(id));
        return true;
    }
    auto* report = dynamic_cast<ReportLayoutView*>(shownView);
    if (report == nullptr) return false;
    switch (id) {
        case kStandardSections: report->ensureStandardSections(); return true;
        case kSortEditor: report->runCommand(ReportLayoutView::kSortEditorCommand); return true;
        case kSettingsEditor: report->runCommand(ReportLayoutView::kSettingsEditorCommand); return true;
        default: return false;
    }
}

bool ToolPalette::pressSwatch(int32_t id) {
    LayoutView* shownView = view();
    const int attribute = id - kFirstSwatch;
    if (shownView == nullptr || !swatches::isSwatchAttribute(attribute)) return false;
    (void)AttributeChooser::openFor(*shownView, attribute);
    return true;
}

bool ToolPalette::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    LayoutView* shownView = view();
    // The view went first: its tools are gone with it.
    if (shownView == nullptr) return true;
    const int32_t id = action.control;
    if (id == kFieldType && (action.is(WindowAction::Kind::Click) || action.is(WindowAction::Kind::Edited))) {
        std::string text;
        if (ComboField* types = typeList(); types != nullptr && types->getChoice(text) > 0)
            m_typeRow = types->getChoice(text);
        shownView->setTool(DesignTool::Field);
        return true;
    }
    return action.is(WindowAction::Kind::Click) && pressButton(id);
}

}  // namespace pardo
