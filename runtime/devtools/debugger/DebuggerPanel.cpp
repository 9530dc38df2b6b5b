/*
 * Puts a bar of debugger menus, a status text and a run button at the top of a method editor.
 * Attaching the panel moves the editor's views down by its height and detaching moves them back.
 * Menu choices and button clicks both end in the debugger's performAction, while the panel reads
 * its status and mode back from the debugger in refresh. The mode last put on the button,
 * m_shownMode, is also the one that a click resumes in.
 */
#include "runtime/devtools/debugger/DebuggerPanel.h"

#include <array>

#include "runtime/builtin/WindowAction.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/devtools/debugger/DebuggerMenus.h"
#include "runtime/devtools/editor/EditorControls.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr int32_t kRefreshNotification = 13;
/// The panel's own layout, from its left and top edges: the status text and the run button beside it.
constexpr int kStatusLeft = 4;
// The gaps count from the right edge. In a panel 400 wide the status text runs from 4 to 268 and
// the button from 276 to 396.
constexpr int kStatusRightGap = 132;
constexpr int kButtonLeftGap = 124;
constexpr int kButtonRightGap = 4;
constexpr int kButtonHeight = 18;
constexpr int kBelowBar = 2;
constexpr int kMinimumWidth = 160;

/// The run button's text for each shown mode, from none to trace.
constexpr std::array<TextId, 5> kButtonTexts{TextId{20070}, TextId{20071}, TextId{20073}, TextId{20074}, TextId{20072}};
/// Resuming in each mode, from go to trace.
constexpr int32_t kFirstResumeAction = 3001;

int barHeight() {
    return screenMetrics().menuBarHeight;
}

// The bar's height plus 2 + 18 + 2 = 22 pixels. Since attach uses it for both moves, the views
// return to where they were.
int panelHeight() {
    return barHeight() + kBelowBar + kButtonHeight + kBelowBar;
}

/// The run button takes a press made with Alt held, which windows otherwise pass over: Alt and a click step through
/// the modes.
class RunButton final : public ButtonField {
public:
    using ButtonField::ButtonField;

    bool takesAltPress(ScreenPoint /*point*/) override { return true; }
};

/// The panel's bar: the debugger fills a menu as it stands before the menu opens.
class PanelMenuBar final : public MenuBarField {
public:
    explicit PanelMenuBar(const ScreenRect& rect) : MenuBarField(rect) {}

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override {
        // A press beside the titles gives index 0 and prepares nothing. The base class gets the
        // action in either case.
        if (code == kPressed)
            if (const int32_t index = titleAt(point); index != 0) {
                MenuRef menu = menuAt(index);
                methodDebugger().prepareMenu(menu, window());
            }
        MenuBarField::mouseAction(code, point, column, row, key, secondButton, reply);
    }
};

// The menus stand on the bar in this order.
constexpr std::array kPanelMenus{debugger_menu::kResume, debugger_menu::kOptions, debugger_menu::kBreakPoints,
                                 debugger_menu::kMethodStack, debugger_menu::kWindows};

/// The editor's lines and text view start below the panel while it is there.
void moveEditorViews(MethodEditorWindow& editor, int dy) {
    // Only the top edge moves, so the views shrink or grow while their bottom stays in place. A
    // view that is not found is left out.
    for (const int32_t id : {editor_control::kLineList, editor_control::kTextView})
        if (ScreenObject* view = editor.findChild(id, false)) {
            const ScreenRect at = view->getRequestedRect();
            view->setRect({at.left, at.top + dy, at.right, at.bottom});
        }
}

}  // namespace

DebuggerPanel::DebuggerPanel(const ScreenRect& rect) : WindowObject(kWindowId, 0, rect) {
    setNumber(kEditorChild);
    const int bar = barHeight();
    auto menus = std::make_unique<PanelMenuBar>(ScreenRect{rect.left, rect.top, rect.right, rect.top + bar});
    menus->setNumber(kMenuBar);
    // Only titles and fixed items are laid here; the changing entries are added at the press that
    // opens a menu.
    for (const int32_t number : kPanelMenus) {
        MenuRef menu;
        debugger_menu::open(menu, number);
        (void)menus->addMenu(menu);
    }
    insertChild(std::move(menus));

    ControlFieldRequest status;
    status.kind = ControlFieldKind::Text;
    status.id = kStatus;
    status.label = true;
    status.rect = {rect.left + kStatusLeft, rect.top + bar + kBelowBar + 1, rect.right - kStatusRightGap,
                   rect.bottom - 1};
    insertChild(std::make_unique<TextField>(status)).setDisabled(true);

    ControlFieldRequest button;
    button.kind = ControlFieldKind::Button;
    button.id = kRunButton;
    button.rect = {rect.right - kButtonLeftGap, rect.top + bar + kBelowBar, rect.right - kButtonRightGap,
                   rect.top + bar + kBelowBar + kButtonHeight};
    insertChild(std::make_unique<RunButton>(button));
    // The refresh is forced because the button has no text yet, even if the debugger's mode equals
    // the initial m_shownMode.
    refresh(true);
}

void DebuggerPanel::attach(MethodEditorWindow& editor, bool on) {
    DebuggerPanel* shown = of(editor);
    // Asking for the state that already holds does nothing, so the views cannot be moved twice.
    if (on == (shown != nullptr)) return;
    const int height = panelHeight();
    if (!on) {
        (void)editor.unlinkChild(*shown);
        moveEditorViews(editor, -height);
        return;
    }
    const ScreenObject* lines = editor.findChild(editor_control::kLineList, false);
    if (!lines) return;
    // The place is read before the views move, because the panel takes over the line list's old
    // top.
    const ScreenRect place = lines->getRequestedRect();
    moveEditorViews(editor, height);
    auto panel = std::make_unique<DebuggerPanel>(ScreenRect{place.left, place.top, place.right, place.top + height});
    ScreenObject& added = editor.insertChild(std::move(panel));
    // In an editor that is already open the new child has to be opened here.
    if (editor.isOpen()) added.open();
}

DebuggerPanel* DebuggerPanel::of(const MethodEditorWindow& editor) {
    for (const auto& child : editor.children())
        if (auto* panel = dynamic_cast<DebuggerPanel*>(child.get())) return panel;
    return nullptr;
}

// The parent is tested along with the number, so a field of the same number in another window does
// not match.
bool DebuggerPanel::isStopButton(const ScreenObject& field) {
    const auto* panel = dynamic_cast<const DebuggerPanel*>(field.parent());
    return panel && field.number() == kRunButton;
}

void DebuggerPanel::refresh(bool force) {
    MethodDebugger& debugger = methodDebugger();
    if (ScreenObject* status = findChild(kStatus, false)) (void)status->setText(debugger.statusText(), true);
    // The status text is renewed on every call, but the button only when the mode has changed or
    // the caller insists.
    if (!force && debugger.displayedMode() == m_shownMode) return;
    m_shownMode = debugger.displayedMode();
    const auto mode = static_cast<size_t>(m_shownMode);
    // The mode is used as an index, hence the bound. The button is redrawn only if setting the
    // text reports true and the panel is open.
    if (ScreenObject* button = findChild(kRunButton, false); button && mode < kButtonTexts.size())
        if (button->setText(resourceText(kButtonTexts[mode]), true) && isOpen()) button->invalidate(true, false);
}

void DebuggerPanel::minimumSize(int& width, int& height) const {
    width = kMinimumWidth;
    height = kButtonHeight;
}

void DebuggerPanel::notify(int32_t code, int32_t a, int32_t b) {
    // The refresh is an addition: the base class still gets the notification.
    if (code == kRefreshNotification) refresh(false);
    WindowObject::notify(code, a, b);
}

// Shift held at this moment is passed where marginMenu passes its newWindow argument.
void DebuggerPanel::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    (void)methodDebugger().performAction(command, 0, false, desktop().isKeyDown(VirtualKey::Shift));
}

void DebuggerPanel::defaultEventAction(Event& event, EventSlot& slot) {
    // A click on the run button is dealt with here in full and does not reach the base class.
    if (WindowAction::of(event).isClickOn(kRunButton)) {
        runButtonClicked();
        slot.setNull();
        return;
    }
    WindowObject::defaultEventAction(event, slot);
}

void DebuggerPanel::runButtonClicked() {
    MethodDebugger& debugger = methodDebugger();
    const bool shift = desktop().isKeyDown(VirtualKey::Shift);
    // An Alt click changes the displayed mode without resuming.
    if (desktop().isKeyDown(VirtualKey::Alt)) {
        constexpr int kModes = 4;
        const int mode = static_cast<int>(m_shownMode);
        // Modes 1 to 4 form a ring, and none leads to 1. Forward from 4 gives (3 + 1) % 4 + 1 = 1;
        // with Shift, 1 goes back to (0 + 3) % 4 + 1 = 4.
        const int next = mode < 1 ? 1 : (mode - 1 + (shift ? kModes - 1 : 1)) % kModes + 1;
        debugger.setDisplayedMode(static_cast<RunMode>(next));
        // No force is needed, as a changed mode differs from m_shownMode.
        refresh(false);
        return;
    }
    // With no mode shown there is no action to derive. Otherwise mode 1 gives action 3001 and mode
    // 4 gives 3004, so the order of RunMode must match that of the resume actions.
    if (m_shownMode == RunMode::None) return;
    (void)debugger.performAction(kFirstResumeAction + static_cast<int32_t>(m_shownMode) - 1, 0, true, shift);
}

}  // namespace pardo
