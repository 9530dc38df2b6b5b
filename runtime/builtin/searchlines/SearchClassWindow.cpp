#include "runtime/builtin/searchlines/SearchClassWindow.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr TextId kMenuTitle{22900};
constexpr int32_t kFirstEditItemText = 22950;
/// Menu 600 stands before the menu at this position.
constexpr int32_t kMenuPosition = 300;
/// The standard Edit menu, without which menu 600 carries the edit commands itself.
constexpr int32_t kStandardEditMenu = 104;
/// Commands above this number are menu 600's own plus it.
constexpr int32_t kCommandBase = 2600;
constexpr int32_t kCommandBaseThreshold = 2000;
constexpr int32_t kRevertQuestion = 4002;
/// The application commands that closing and the catalogue post.
constexpr int32_t kAfterCloseCommand = 1554;
constexpr int32_t kCatalogueCommand = 60;

/// The notifications that the window passes on: store, and take a snapshot.
constexpr int32_t kStoreNotification = 9;
constexpr int32_t kSnapshotNotification = 10;

/// The edit commands, as their events number them; the edit items of menu 600 post these plus kEditCommandBase.
constexpr int32_t kEditCommandBase = 2700;
namespace edit {
constexpr int32_t kCut = 9;
constexpr int32_t kCopy = 10;
constexpr int32_t kPaste = 11;
constexpr int32_t kClear = 12;
constexpr int32_t kUndo = 14;
}  // namespace edit

}  // namespace

SearchClassWindow::SearchClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line)
    : BuiltInWindow(row, library), m_number(number), m_line(line) {}

SearchClassWindow::~SearchClassWindow() {
    installMenu(false);
}

SearchClassWindow* SearchClassWindow::findFor(const Library& library, ClassNumber number) {
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<SearchClassWindow*>(cursor->windowObject());
            window && !cursor->isClosing() && window->library() == &library && window->m_number == number)
            return window;
    return nullptr;
}

void SearchClassWindow::build() {
    m_editor = std::make_unique<SearchLineEditor>(*library(), m_number, *this, false);
    m_editor->build(0, 0, m_line > 0 ? m_line : 0);
    m_stored = m_editor->lines().snapshot();
}

bool SearchClassWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (!m_editor) return false;
    if (action.is(WindowAction::Kind::Edited) && action.control != SearchLineEditor::kCalculation &&
        editCommand(action.described.eventNumber))
        return true;
    if (action.described.key.isCharacterKey() && m_editor->handleKey(action.described.key)) return true;
    return m_editor->handleAction(action);
}

void SearchClassWindow::activationChanged(bool active) {
    if (!m_editor) return;
    m_editor->activationChanged(active);
    if (!active) store();
    installMenu(active);
}

bool SearchClassWindow::editCommand(int32_t code) {
    switch (code) {
        case edit::kCut: m_editor->cut(); return true;
        case edit::kCopy: m_editor->copy(); return true;
        case edit::kPaste: m_editor->paste(); return true;
        case edit::kClear: m_editor->clear(); return true;
        case edit::kUndo: m_editor->undo(); return true;
        default: return false;
    }
}

void SearchClassWindow::installMenu(bool on) {
    if (!on) {
        if (!m_menu.empty()) m_menu.install(0);
        m_menu.release();
        return;
    }
    m_menu.create(kMenuNumber, resourceText(kMenuTitle));
    m_menu.clearItems();
    m_menu.buildFromTexts(static_cast<int32_t>(kMenuTitle) + 1, false);
    if (MenuRef edits; !edits.find(kStandardEditMenu) || edits.installKey() == 0)
        m_menu.buildFromTexts(kFirstEditItemText, false);
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.install(kMenuPosition);
}

void SearchClassWindow::doCommand(int32_t command, int32_t first, int32_t /*second*/) {
    if (!m_editor) return;
    if (command >= SearchLineEditor::kAddFields) return m_editor->doCommand(command, first);
    if (command > kEditCommandBase && editCommand(command - kEditCommandBase)) return;
    runMenuCommand(command);
}

void SearchClassWindow::runMenuCommand(int32_t command) {
    if (command > kCommandBaseThreshold) command -= kCommandBase;
    switch (command) {
        case kCloseAndCatalogue:
            closeWindow();
            classOperationHost().postApplicationCommand(kAfterCloseCommand);
            return;
        case kStore: return store();
        case kRevert:
            if (!askYesNo(kRevertQuestion)) return;
            m_editor->lines().restore(m_stored.bytes());
            library()->markClassDataChanged(m_number, false);
            m_editor->rebuildList();
            return;
        case kCatalogue: classOperationHost().postApplicationCommand(kCatalogueCommand); return;
        case kClose: return closeWindow();
        case kPrint:
            // The output layer lists the classes that hold methods; it has no listing of a search class.
            store();
            alertMessage(ClassOperationHost::kNotAvailable);
            return;
        default: break;
    }
}

void SearchClassWindow::store() {
    if (!m_editor) return;
    m_editor->storeField();
    m_editor->lines().table().notifyOwner(true);
    (void)library()->writeClassData(m_number, std::nullopt);
    m_stored = m_editor->lines().snapshot();
    classOperationHost().setCurrentSearchClass({library(), m_number});
}

void SearchClassWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (m_editor) {
        if (code == kStoreNotification) store();
        if (code == kSnapshotNotification) m_editor->takeSnapshot();
        if (code == SearchLineEditor::kListChanged) m_editor->notify(code, a);
    }
    BuiltInWindow::notify(code, a, b);
}

void SearchClassWindow::windowClosing() {
    store();
    installMenu(false);
}

void openSearchClassWindow(Library& library, ClassNumber number, int line) {
    if (SearchClassWindow* open = SearchClassWindow::findFor(library, number)) {
        if (line != -1) open->editor().selectRow(line);
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    static constexpr BuiltInWindowRow kRow{.windowId = SearchClassWindow::kWindowId,
                                           .templateId = SearchClassWindow::kTemplateId};
    (void)BuiltInWindow::openWindow<SearchClassWindow>(kRow, &library, number, line);
}

}  // namespace pardo
