#include "runtime/design/adhoc/EditorParts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/WindowAction.h"
#include "runtime/design/adhoc/EditorViews.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/palette/ColourPaletteWindow.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

/// The titles of the buttons that drop the view's menus.
constexpr std::pair<int32_t, TextId> kMenuButtonTitles[] = {
    {EditorLayoutPart::kDesignMenuButton, TextId{23600}},
    {EditorLayoutPart::kTextMenuButton, TextId{18660}},
};

/// The first of the texts of the part's own items in the text menu.
constexpr int32_t kOwnTextItems = 23691;
/// Results from this on are errors that are shown.
constexpr int32_t kFirstAlertedResult = 100;

/// The space between the view buttons and the part's own area below them.
constexpr int kButtonGap = 3;

/// The layout part's tool buttons carry the numbers of the tools; 403 adds the standard sections.
constexpr int32_t kFirstTool = static_cast<int32_t>(DesignTool::Box);
constexpr int32_t kLastTool = static_cast<int32_t>(DesignTool::Section);
constexpr int32_t kStandardSections = 403;

/// The part's area under its buttons, in its own coordinates.
ScreenRect belowButtons(const WindowObject& part, const ScreenRect& rect) {
    int top = rect.top;
    for (const int32_t id : {editor_view::kFirstButton, kFirstTool})
        if (const ScreenObject* button = part.findChild(id)) top = std::max(top, button->rect().bottom + kButtonGap);
    return {rect.left, top, rect.right, rect.bottom};
}

/// A click on a view button goes to the frame, which runs its command.
bool passViewButton(ScreenObject& part, Event& event, EventSlot& slot) {
    const int32_t command = editor_view::buttonCommand(WindowAction::of(event));
    if (command == 0 || part.parent() == nullptr) return false;
    part.parent()->doCommand(command, 0, 0);
    slot.setNull();
    return true;
}

void checkViewButton(WindowObject& part, int32_t view) {
    if (ScreenObject* button = part.findChild(editor_view::kFirstButton + view - 1))
        fieldCheckState().setChecked(*button, true);
}

}  // namespace

EditorLayoutPart::EditorLayoutPart(Library& reportLibrary, ClassNumber reportClass, const ItemScope& queryScope,
                                   const ScreenRect& rect)
    : EditorPartWindow(kWindowId, kPartNumber, rect),
      m_reportLibrary(reportLibrary),
      m_reportClass(reportClass),
      m_queryScope(queryScope) {
    setScope(queryScope);
    addTemplateFields(*this, kTemplate, 0, 0, 0, true);
    checkViewButton(*this, editor_view::kLayout);
    for (const auto& [button, title] : kMenuButtonTitles)
        if (ScreenObject* field = findChild(button)) (void)field->setText(resourceText(title), false);
    auto view = std::make_unique<ReportLayoutView>(reportLibrary, reportClass);
    view->setRect(belowButtons(*this, rect));
    view->setEmbedded(true);
    m_view = &dynamic_cast<ReportLayoutView&>(insertChild(std::move(view)));
    m_view->setToolPalette(this);
    refreshView();
}

void EditorLayoutPart::showTool(DesignTool tool) {
    for (int32_t id = kFirstTool; id <= kLastTool; ++id) setButton(id, id == static_cast<int32_t>(tool));
}

void EditorLayoutPart::setButton(int32_t id, bool on) {
    if (ScreenObject* button = findChild(id)) fieldCheckState().setChecked(*button, on);
}

bool EditorLayoutPart::passesToView(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui == nullptr || !slot.isEmpty() || !isShown()) return false;
    const bool aimed = ui->target() == m_view && !ui->targetGone();
    const bool current = ui->target() == nullptr && currentField() == m_view;
    if (!aimed && !current) return false;
    // Embedded, the view hears of its presses and keys as a field does, through the window it is in.
    m_view->defaultEventAction(event, slot);
    return !slot.isEmpty();
}

bool EditorLayoutPart::pressesTool(const WindowAction& action) {
    if (action.isClickOn(kStandardSections)) {
        m_view->ensureStandardSections();
        return true;
    }
    for (int32_t id = kFirstTool; id <= kLastTool; ++id)
        if (action.isClickOn(id)) {
            m_view->setTool(static_cast<DesignTool>(id));
            return true;
        }
    return false;
}

void EditorLayoutPart::fitTo(const ScreenRect& area) {
    setRect(area);
    m_view->setRect(belowButtons(*this, area));
}

void EditorLayoutPart::refreshView() {
    m_view->loadSettings();
    m_view->invalidate();
}

void EditorLayoutPart::commitEdit(bool write, bool clearSelection) {
    if (clearSelection) m_view->setCurrentItem(0, false);
    // The view's grid goes back into the class each time; only an edit of the report is a change of it.
    const bool wasChanged = m_reportLibrary.isClassDataChanged(m_reportClass);
    m_view->storeSettings(write);
    if (!write && !wasChanged) m_reportLibrary.markClassDataChanged(m_reportClass, false);
}

void EditorLayoutPart::prepareRevert(bool before) {
    m_view->suspendDisplay(before);
}

void EditorLayoutPart::notify(int32_t code, int32_t a, int32_t b) {
    // The view keeps its grid in the class as it hears of activations and edits elsewhere: no change of the report.
    const bool wasChanged = m_reportLibrary.isClassDataChanged(m_reportClass);
    EditorPartWindow::notify(code, a, b);
    if (!wasChanged) m_reportLibrary.markClassDataChanged(m_reportClass, false);
}

void EditorLayoutPart::takeSnapshot() {
    m_view->beginChange();
}

void EditorLayoutPart::restoreSnapshot() {
    if (m_view->hasSnapshot()) m_view->undoChange();
}

void EditorLayoutPart::defaultEventAction(Event& event, EventSlot& slot) {
    if (passViewButton(*this, event, slot)) return;
    if (dropsMenu(WindowAction::of(event)) || pressesTool(WindowAction::of(event))) {
        slot.setNull();
        return;
    }
    EditorPartWindow::defaultEventAction(event, slot);
}

bool EditorLayoutPart::dropsMenu(const WindowAction& action) {
    if (!action.isClickOn(kDesignMenuButton) && !action.isClickOn(kTextMenuButton)) return false;
    dropMenu(action.control);
    return true;
}

void EditorLayoutPart::dropMenu(int32_t button) {
    const ScreenObject* field = findChild(button);
    // The view has its menus while the frame is in front, as it is when its button is pressed.
    const MenuRef& menu = button == kDesignMenuButton ? m_view->menus().main : m_view->menus().text;
    if (!field || menu.empty() || !nativeWindow()) return beep();
    m_view->refreshMenus();
    MenuRef shown = menu;
    if (button == kTextMenuButton) addOwnTextItems(shown);
    std::unique_ptr<Event> chosen = shown.popupAt(nativeWindow(), field->visibleRect(), {});
    // Let go first: an item that brings another window to the front has the view give up its menus, and a menu
    // held here would outlive them and keep its cascades.
    shown.release();
    if (chosen) Event::run(std::move(chosen));
}

void EditorLayoutPart::addOwnTextItems(MenuRef& menu) {
    if (menu.getItemText(kColourMap).empty()) {
        menu.addItem(0, {});
        menu.buildFromTexts(kOwnTextItems, false);
    }
    menu.setItemEvent(kColourMap, std::make_unique<ObjectCallEvent>(*this, kColourMap));
}

void EditorLayoutPart::openColourMap() {
    if (const int32_t result = openColourPaletteWindow(m_reportLibrary); result >= kFirstAlertedResult)
        alertMessage(result);
    m_reportLibrary.markClassDataChanged(m_reportClass, true);
}

void EditorLayoutPart::doCommand(int32_t command, int32_t first, int32_t second) {
    if (command >= editor_view::kShowQuery && command <= editor_view::kNextView && parent())
        return parent()->doCommand(command, first, second);
    if (command == kColourMap) return openColourMap();
    m_view->runCommand(command);
    (void)second;
}

EditorOutputPart::EditorOutputPart(const ScreenRect& rect) : WindowObject(kWindowId, 0, rect) {
    setNumber(kPartNumber);
    addTemplateFields(*this, kTemplate, 0, 0, 0, true);
    checkViewButton(*this, editor_view::kOutput);
    if (ScreenObject* target = reportTarget()) target->setRect(belowButtons(*this, rect));
}

void EditorOutputPart::fitTo(const ScreenRect& area) {
    setRect(area);
    if (ScreenObject* target = reportTarget()) target->setRect(belowButtons(*this, area));
    placeReport();
}

ReportWindow* EditorOutputPart::report() const {
    return dynamic_cast<ReportWindow*>(m_report.get());
}

bool EditorOutputPart::reportIsCurrent() const {
    const ReportWindow* shown = report();
    return shown != nullptr && shown->job() != nullptr;
}

void EditorOutputPart::showReportAfter(uint32_t serial) {
    ReportWindow* newest = nullptr;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* window = dynamic_cast<ReportWindow*>(cursor->windowObject()); window && cursor->serial() > serial) {
            newest = window;
            break;
        }
    m_report = handleOf(newest);
    placeReport();
}

void EditorOutputPart::placeReport() {
    ReportWindow* shown = report();
    NativeWindow* frame = nativeWindow();
    const ScreenObject* target = reportTarget();
    if (shown == nullptr || frame == nullptr || target == nullptr || shown->nativeWindow() == nullptr) return;
    // The report's window, caption and all, takes the target's place: the view buttons above it stay in sight.
    const ScreenRect area = target->rect();
    const ScreenPoint topLeft = frame->toMainClient({area.left, area.top});
    shown->nativeWindow()->move({topLeft.x, topLeft.y, topLeft.x + area.width(), topLeft.y + area.height()});
    shown->nativeWindow()->bringToFront(true);
}

void EditorOutputPart::closeOtherReports() {
    // The window goes with the next pass: this may run while the windows are being walked to close them.
    if (ReportWindow* shown = report(); shown && shown->nativeWindow()) shown->nativeWindow()->closeWindow(false);
    m_report = {};
}

void EditorOutputPart::setButtonsDisabled(bool disabled) {
    for (const auto& child : children())
        if (child->objectKind() == ScreenObject::kButtonField) child->setDisabled(disabled);
}

void EditorOutputPart::defaultEventAction(Event& event, EventSlot& slot) {
    if (passViewButton(*this, event, slot)) return;
    WindowObject::defaultEventAction(event, slot);
}

}  // namespace pardo
