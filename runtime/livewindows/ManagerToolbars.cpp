/*
 * Answers the notation's requests about toolbars, from a whole dock down to one control, and puts
 * the help of a control's method on display. A request names a place: a container, a toolbar
 * number and, for a toolbar inside a window, that window's serial number. toolbarAt() turns the
 * place into a live Toolbar through containerOf(), and a switch over the property number then
 * reads or changes it. ManagerToolbars has no fields of its own, so the state lies in the toolbar
 * manager, the toolbar host and the open windows. toolbarControlItemOf() goes the opposite way,
 * from an object on the screen to a place.
 */
#include "runtime/livewindows/ManagerToolbars.h"

#include <algorithm>
#include <array>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/shell/objects/WindowBands.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

// Either setContext() or clearContext() runs on every path, so the help of the previous control
// does not stay up when this one has none.
void ToolbarHelpLine::showMethodHelp(const ClassRef& owner, int32_t method, int wanted) {
    // Stays empty when the owner has no library, when the method number lies outside 1 to
    // rowCount(), or when the code cannot be read; the help is then cleared.
    std::optional<CountedString> help;
    if (owner.library) {
        MethodList methods(*owner.library, owner.number);
        MethodCode code;
        // Only a method that is there: looking one up past the end would grow the list.
        if (method >= 1 && method <= methods.rowCount() && methods.readCodeAt(method, code))
            help = code.helpText(wanted);
    }
    HelpManager& manager = HelpManager::instance();
    const ScreenPoint point = windowManager().cursor();
    if (help)
        manager.setContext(HelpKind::FieldValue, 0, 0, 0, point, {}, help->view());
    else
        manager.clearContext(point);
}

void ToolbarHelpLine::clearHelp() {
    HelpManager::instance().clearContext(windowManager().cursor());
}

// The style is read from the toolbar host, while the question whether it can change and the change
// itself go to the toolbar manager.
int32_t ManagerToolbars::toolbarStyle() const {
    return toolbarHost().toolbarStyle();
}

bool ManagerToolbars::canSetToolbarStyle() const {
    return toolbarManager().canSetToolbarStyle();
}

bool ManagerToolbars::setToolbarStyle(int32_t style) {
    return toolbarManager().setToolbarStyle(style);
}

namespace {

using paths::ToolbarPlace;

/// The docks that methods reach, in the order of their positions.
constexpr std::array kDocks{ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left,
                            ToolbarPosition::Right};

// The properties of docks, toolbars and controls.
constexpr int16_t kVisible = 446;
constexpr int16_t kTakesToolbars = 210;
// Answered by docks and by a toolbar in a window's band; a toolbar in a dock or floating frame
// does not know it, as its buttons follow the dock's setting or none at all here.
constexpr int16_t kLargeButtons = 212;
constexpr int16_t kFloatable = 231;
constexpr int16_t kFloating = 232;
constexpr int16_t kContainerPosition = 233;
constexpr int16_t kTooltips = 235;
// The numbers from here to kTooltip are handled for controls only, in controlAttribute() and,
// where they can change, in setControlAttribute().
constexpr int16_t kIcon = 250;
constexpr int16_t kChecked = 251;
constexpr int16_t kControlNumber = 252;
constexpr int16_t kAction = 253;
constexpr int16_t kListName = 254;
constexpr int16_t kComboText = 255;
constexpr int16_t kText = 256;
constexpr int16_t kKind = 257;
constexpr int16_t kTooltip = 262;
constexpr int16_t kEnabled = 506;
/// Control 0 stands for every control of a toolbar.
constexpr int32_t kWholeToolbar = 0;
// Has a meaning for combo boxes only: other controls read as 0 and refuse the assignment.
constexpr int16_t kCurrentLine = 622;

/// What a button shows as its text and a control as its tooltip is cut to this length.
constexpr size_t kShortTextLength = 80;

/// "*" the first, "/" the one after the given one.
constexpr char kFirst = '*';
constexpr char kAfter = '/';

// Maps one char to one char, so the length stays the same and a text already cut to
// kShortTextLength still fits afterwards.
std::string mapped(std::string text, const CharMap& map) {
    for (char& character : text) character = map.mapChar(character);
    return text;
}

// The limit counts chars of the string: a text of 95 keeps its first 80, one of 80 or fewer stays
// whole.
std::string shortText(const Value& value) {
    std::string text(value.toText().view());
    if (text.size() > kShortTextLength) text.resize(kShortTextLength);
    return text;
}

// Gives a copy, so changing it leaves the toolbar as it was; changes go through changeItem(). The
// callers check hasControl() first, because the outcome of getItem() is not looked at here.
ToolbarItem itemOf(Toolbar& toolbar, int32_t control) {
    ToolbarItem item;
    toolbar.items().getItem(control, item);
    return item;
}

/// Shows the toolbars as they now are.
void showChanges() {
    toolbarHost().toolbarsChanged();
}

/// Changes one control's item and shows it.
template <class Change>
bool changeControl(Toolbar& toolbar, int32_t control, Change change) {
    // The item changes first and is shown after, or the toolbars would be drawn from the old item.
    // The answer is always true, which lets the cases of setControlAttribute() return it directly.
    toolbar.items().changeItem(control, change);
    showChanges();
    return true;
}

/// The open window whose band holds the place; null once it has closed.
WindowInstance* windowOf(const ToolbarPlace& place) {
    // The place keeps a key and not a pointer, so a window that has closed is simply not found. A
    // window without a native window counts as closed too.
    WindowInstance* window = findWindowByKey(place.window);
    return window && window->nativeWindow() ? window : nullptr;
}

// Null both for a window that has gone and for an open one without a toolbar band.
ToolbarBand* bandOf(const ToolbarPlace& place) {
    WindowInstance* window = windowOf(place);
    return window ? window->toolbarBand() : nullptr;
}

}  // namespace

ToolbarWindow* ManagerToolbars::containerOf(const void* container) {
    if (!container) return nullptr;
    ToolbarManager& manager = toolbarManager();
    // The pointer is only compared with the addresses of live windows and never followed, so one
    // left over from a closed frame does no harm and ends in null.
    for (const ToolbarPosition position : kDocks)
        if (&manager.dock(position) == container) return &manager.dock(position);
    for (const auto& frame : manager.floatingFrames())
        if (frame.get() == container) return frame.get();
    return nullptr;
}

ToolbarWindow* ManagerToolbars::containerOf(const ToolbarPlace& place) {
    if (!place.inWindowBand()) return containerOf(place.container);
    ToolbarBand* band = bandOf(place);
    // The band must still hold the very container that the place names; if the window now has
    // another one, the place counts as gone.
    return band && band->toolbar().container() == place.container ? band->toolbar().container() : nullptr;
}

// Looked up anew for each request. The pointer is meant for the request at hand and must not be
// kept, since the toolbar may go between two requests.
Toolbar* ManagerToolbars::toolbarAt(const ToolbarPlace& place) {
    ToolbarWindow* container = containerOf(place);
    return container ? container->findToolbar(place.number) : nullptr;
}

// Docks.

const void* ManagerToolbars::dock(int32_t position) const {
    // Positions count from 1, so with the four docks 1 to 4 are taken, while 0 and 5 give null.
    // dockSetting() and setDockSetting() rely on this test before they cast the position.
    if (position < 1 || position > static_cast<int32_t>(kDocks.size())) return nullptr;
    // The dock's address serves as the container of a place; containerOf() later recognises it by
    // comparing.
    return &toolbarManager().dock(static_cast<ToolbarPosition>(position));
}

// No value means that the position or the property is unknown, which differs from a setting that
// is off.
std::optional<bool> ManagerToolbars::dockSetting(int32_t position, int16_t property) const {
    if (!dock(position)) return std::nullopt;
    const ToolbarWindow& window = toolbarManager().dock(static_cast<ToolbarPosition>(position));
    switch (property) {
        case kVisible: return window.isVisible();
        case kTakesToolbars: return window.acceptsDocking();
        case kLargeButtons: return window.largeButtons();
        default: return std::nullopt;
    }
}

// True says that the dock and the property are known, not that anything changed. Showing, hiding
// and button size go through the manager, while permission to dock is set on the dock itself.
bool ManagerToolbars::setDockSetting(int32_t position, int16_t property, bool on) {
    if (!dock(position)) return false;
    ToolbarManager& manager = toolbarManager();
    const auto where = static_cast<ToolbarPosition>(position);
    switch (property) {
        case kVisible:
            if (on) {
                manager.showDock(where);
            } else {
                manager.hideDock(where);
            }
            return true;
        case kTakesToolbars: manager.dock(where).setDockingAllowed(on); return true;
        case kLargeButtons: manager.setLargeButtons(where, on); return true;
        default: return false;
    }
}

// Toolbars.

ToolbarPlace ManagerToolbars::toolbarNamed(std::string_view name) const {
    const Toolbar* toolbar = toolbarManager().findToolbarByName(name);
    // A toolbar outside any container has no place that could be found again, so it gets the empty
    // place, as an unknown name does.
    if (!toolbar || !toolbar->container()) return {};
    return {.container = toolbar->container(), .number = toolbar->number()};
}

// Walks docks and floating frames only, since a bare container carries no window serial number to
// find a band by. Passing 0 asks for the first toolbar, and 0 also comes back for an unknown
// container.
int32_t ManagerToolbars::toolbarAfter(const void* container, int32_t after) const {
    ToolbarWindow* window = containerOf(container);
    if (!window) return 0;
    return after == 0 ? window->navigateToolbars(kFirst, 0) : window->navigateToolbars(kAfter, after);
}

std::string ManagerToolbars::toolbarName(const ToolbarPlace& place) const {
    Toolbar* toolbar = toolbarAt(place);
    return toolbar ? toolbar->name() : std::string();
}

ClassRef ManagerToolbars::toolbarOrigin(const ToolbarPlace& place) const {
    Toolbar* toolbar = toolbarAt(place);
    return toolbar ? toolbar->origin() : ClassRef{};
}

// False means that there is no such toolbar or that it does not know the property; result is then
// left untouched.
bool ManagerToolbars::toolbarAttribute(const ToolbarPlace& place, int16_t property, Value& result) const {
    Toolbar* toolbar = toolbarAt(place);
    if (!toolbar) return false;
    // A toolbar in a window's band answers a different, smaller set of properties, so it must
    // branch off before the switch.
    if (place.inWindowBand()) return bandAttribute(place, *toolbar, property, result);
    switch (property) {
        case kFloatable: result.setInt(toolbar->isFloatable()); return true;
        case kFloating: result.setInt(toolbar->isFloating()); return true;
        case kContainerPosition: result.setInt(static_cast<int32_t>(toolbar->container()->position())); return true;
        case kTooltips: result.setInt(toolbar->hasTooltips()); return true;
        // Visible takes both: a toolbar that is shown inside a hidden dock reads as 0.
        case kVisible: result.setInt(toolbar->isShown() && toolbar->container()->isVisible()); return true;
        default: return false;
    }
}

// No value stands for a missing toolbar or a property that cannot be assigned. Every value is
// taken as on or off, so 1 and 5 both switch on.
std::optional<bool> ManagerToolbars::setToolbarAttribute(const ToolbarPlace& place, int16_t property,
                                                         const Value& value) {
    Toolbar* toolbar = toolbarAt(place);
    if (!toolbar) return std::nullopt;
    const bool on = value.getInt() != 0;
    if (place.inWindowBand()) return setBandAttribute(place, *toolbar, property, on);
    switch (property) {
        case kFloatable: toolbar->setFloatable(on); break;
        case kTooltips: toolbar->setTooltips(on); break;
        // Only the toolbar's own half of kVisible is set, not its container's. It returns at once,
        // without the rebuild that the other two properties need.
        case kVisible: toolbar->setShown(on); return true;
        default: return std::nullopt;
    }
    toolbar->rebuild();
    return true;
}

// Call only after toolbarAt() has found the toolbar through the same place: that proves the window
// and its band are there, and bandOf() is followed without a null test.
bool ManagerToolbars::bandAttribute(const ToolbarPlace& place, Toolbar& toolbar, int16_t property, Value& result) {
    switch (property) {
        case kLargeButtons: result.setInt(bandOf(place)->largeButtons()); return true;
        case kTooltips: result.setInt(toolbar.hasTooltips()); return true;
        default: return false;
    }
}

// Has the same precondition as bandAttribute(): the window and band are followed without a test.
std::optional<bool> ManagerToolbars::setBandAttribute(const ToolbarPlace& place, Toolbar& toolbar, int16_t property,
                                                      bool on) {
    switch (property) {
        case kLargeButtons: {
            WindowInstance& window = *windowOf(place);
            ToolbarBand& band = *window.toolbarBand();
            // Other button sizes give the band another size, so the window's toolbar band must be
            // given the new height. This is left out when setLargeButtons() answers false.
            if (band.setLargeButtons(on)) window.bands().setHeight(WindowBands::Band::Toolbar, band.bandSize());
            return true;
        }
        case kTooltips:
            // Set on the band and not on the toolbar, unlike for a toolbar in a dock; the rebuild
            // then brings it to the controls.
            bandOf(place)->setTooltips(on);
            toolbar.rebuild();
            return true;
        default: return std::nullopt;
    }
}

// Controls.

int32_t ManagerToolbars::controlNamed(const ToolbarPlace& place, std::string_view name) const {
    Toolbar* toolbar = toolbarAt(place);
    return toolbar ? toolbar->findItemByName(name) : 0;
}

bool ManagerToolbars::hasControl(const ToolbarPlace& place, int32_t control) const {
    Toolbar* toolbar = toolbarAt(place);
    // A control exists only if validItemIndex() gives the same number back. Testing for 1 first
    // keeps out 0, which stands for the whole toolbar in setControlAttribute().
    return toolbar && control >= 1 && toolbar->validItemIndex(control) == control;
}

int32_t ManagerToolbars::controlAfter(const ToolbarPlace& place, int32_t after) const {
    Toolbar* toolbar = toolbarAt(place);
    if (!toolbar) return 0;
    // Starts with 0 and goes on with the number last returned, as toolbarAfter() does for
    // toolbars.
    return after == 0 ? toolbar->navigateItems(kFirst, 0) : toolbar->navigateItems(kAfter, after);
}

int32_t ManagerToolbars::controlCount(const ToolbarPlace& place) const {
    Toolbar* toolbar = toolbarAt(place);
    return toolbar ? toolbar->items().count() : 0;
}

std::string ManagerToolbars::controlName(const ToolbarPlace& place, int32_t control) const {
    Toolbar* toolbar = toolbarAt(place);
    return toolbar && hasControl(place, control) ? std::string(itemOf(*toolbar, control).name.view()) : std::string();
}

// A property that does not suit the kind of control still answers true, with 0 or an empty text: a
// combo box reads icon 0, a button an empty combo text. False is kept for a missing control or an
// unknown property.
bool ManagerToolbars::controlAttribute(const ToolbarPlace& place, int32_t control, int16_t property,
                                       Value& result) const {
    Toolbar* toolbar = toolbarAt(place);
    if (!toolbar || !hasControl(place, control)) return false;
    const ToolbarItem item = itemOf(*toolbar, control);
    // Null for a control that is no combo box, so the cases below need to test only this pointer.
    ToolbarCombo* combo = item.isComboBox() ? toolbar->combo(control) : nullptr;
    switch (property) {
        case kIcon: result.setInt(item.isButton() ? item.icon : 0); return true;
        case kChecked: result.setInt(toolbar->isChecked(control)); return true;
        case kControlNumber: result.setInt(control); return true;
        case kAction: result.setText(item.action.view()); return true;
        case kListName: result.setText(item.listName.view()); return true;
        case kComboText: result.setText(combo ? combo->shownText() : std::string()); return true;
        case kText: result.setText(item.text.view()); return true;
        case kKind: result.setInt(static_cast<int32_t>(item.kind)); return true;
        // Goes through the inbound map because setControlAttribute() stores the tooltip through
        // the outbound one.
        case kTooltip: result.setText(mapped(std::string(item.tooltip.view()), inboundMap())); return true;
        // The item stores the opposite, a disabled flag, so the value is turned round here and
        // when it is assigned.
        case kEnabled: result.setInt(!item.flag(ToolbarItemFlag::Disabled)); return true;
        case kCurrentLine: result.setInt(combo ? combo->currentLine() : 0); return true;
        default: return false;
    }
}

// Three answers: no value for a missing control or a property that cannot be assigned, false for a
// control of the wrong kind, true for a request that was taken, even if it left things as they
// were.
std::optional<bool> ManagerToolbars::setControlAttribute(const ToolbarPlace& place, int32_t control, int16_t property,
                                                         const Value& value) {
    Toolbar* toolbar = toolbarAt(place);
    // Must come before the hasControl() test, which refuses control 0. Enabling is the one
    // property that the whole toolbar takes.
    if (toolbar && control == kWholeToolbar && property == kEnabled) {
        toolbar->setAllDisabled(value.getInt() == 0);
        showChanges();
        return true;
    }
    if (!toolbar || !hasControl(place, control)) return std::nullopt;
    // A copy from before the change, used to tell the kind of control; the changes themselves go
    // to toolbar->items().
    const ToolbarItem item = itemOf(*toolbar, control);
    ToolbarCombo* combo = item.isComboBox() ? toolbar->combo(control) : nullptr;
    const std::string text(value.toText().view());
    switch (property) {
        case kIcon:
            if (!item.isButton()) return false;
            toolbar->items().setIconNumber(control, static_cast<int16_t>(value.getInt()));
            showChanges();
            return true;
        case kChecked:
            if (!item.isButton()) return false;
            toolbar->setChecked(control, value.getInt() != 0);
            showChanges();
            return true;
        case kAction: return changeControl(*toolbar, control, [&](ToolbarItem& changed) { changed.action = text; });
        case kListName:
            if (!combo) return false;
            // The name is kept in two places: in the item, where controlAttribute() reads it, and
            // in the combo box, which gets it together with the library that the toolbar comes
            // from.
            toolbar->items().changeItem(control, [&](ToolbarItem& changed) { changed.listName = text; });
            combo->setListName(text, toolbar->origin().library);
            showChanges();
            return true;
        case kComboText:
            if (!combo) return false;
            // An empty text loads nothing and leaves the present choice, yet the request counts as
            // taken.
            if (!text.empty()) combo->loadChoice(text);
            showChanges();
            return true;
        case kText: {
            if (!item.isButton()) return false;
            const std::string shown = shortText(value);
            // A button keeps its old text when given an empty one, and the request still answers
            // true.
            if (shown.empty()) return true;
            return changeControl(*toolbar, control, [&](ToolbarItem& changed) { changed.text = shown; });
        }
        case kTooltip: {
            if (!combo && !item.isButton()) return false;
            const std::string tip = mapped(shortText(value), outboundMap());
            // Noted before the change. A tooltip that is up may still show the old text, so it is
            // hidden afterwards.
            const bool showing = !toolbarManager().tooltipText().empty();
            changeControl(*toolbar, control, [&](ToolbarItem& changed) { changed.tooltip = tip; });
            if (showing) toolbarManager().hideTooltip();
            return true;
        }
        case kEnabled:
            return changeControl(*toolbar, control, [&](ToolbarItem& changed) {
                changed.setFlag(ToolbarItemFlag::Disabled, value.getInt() == 0);
            });
        case kCurrentLine:
            if (!combo) return false;
            combo->choose(value.getInt());
            showChanges();
            return true;
        default: return std::nullopt;
    }
}

bool ManagerToolbars::canSetControlAttribute(const ToolbarPlace& place, int32_t control, int16_t property) const {
    // These two can be read, but setControlAttribute() has no case for them: they say which
    // control it is and of what kind.
    return hasControl(place, control) && property != kControlNumber && property != kKind;
}

// Tries the manager's docks and frames first and a window's band second. The place it builds is
// one that containerOf() can resolve again later.
std::unique_ptr<paths::NotationItem> toolbarControlItemOf(ScreenObject* object) {
    const ToolbarControl* control = toolbarControlOf(object);
    Toolbar* toolbar = control ? control->toolbar() : nullptr;
    if (!toolbar || !toolbar->container()) return nullptr;
    ToolbarPlace place{toolbar->container(), toolbar->number()};
    if (!ManagerToolbars::containerOf(place.container)) {
        // Not one of the manager's windows: the toolbar band of the window instance that shows the control.
        const NativeWindow* shown = object->nativeWindow();
        const auto* window = shown ? dynamic_cast<const WindowInstance*>(shown->windowObject()) : nullptr;
        // The band must show this very toolbar; otherwise the place would lead to a different
        // toolbar than the one the control belongs to.
        if (!window || window->toolbarBand() == nullptr || &window->toolbarBand()->toolbar() != toolbar) return nullptr;
        // With the serial number the place is looked up through the window from now on, and no
        // longer among the manager's windows.
        place.window = window->serial();
    }
    return paths::makeToolbarControlItem(place, control->itemIndex());
}

}  // namespace pardo
