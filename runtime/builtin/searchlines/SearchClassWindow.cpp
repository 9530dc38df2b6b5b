/*
 * Hosts a search line editor in a class window and ties it to the library's class data. Building
 * creates the editor and takes a snapshot of its lines; actions, commands and notifications are
 * then handed on to the editor or to the base class. Saving stores the open field, writes the
 * class data and renews the snapshot, which is the state that the revert command returns to. It
 * happens on command, on notification, when the window loses activation and when it closes.
 */
#include "runtime/builtin/searchlines/SearchClassWindow.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kMenuTitle{22900};
constexpr int32_t kFirstEditItemText = 22950;
constexpr int32_t kRevertQuestion = 4002;

/// The notifications that the window passes on: store, and take a snapshot.
constexpr int32_t kStoreNotification = 9;
constexpr int32_t kSnapshotNotification = 10;

}  // namespace

SearchClassWindow::SearchClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line)
    : ClassWindow(row, library, number), m_line(line) {}

void SearchClassWindow::build() {
    showClassName();
    // The editor does not exist before this point, so most handlers test m_editor before they use
    // it.
    m_editor = std::make_unique<SearchLineEditor>(*library(), classNumber(), *this, false);
    // Line -1, which asks for no particular line, becomes 0, as does any other negative number.
    m_editor->build(0, 0, m_line > 0 ? m_line : 0);
    m_stored = m_editor->lines().snapshot();
}

bool SearchClassWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (!m_editor) return false;
    // Edit commands in the calculation control are not taken here but go on to the editor's own
    // handling. For other controls they come before character keys, and what neither takes ends in
    // handleAction of the editor.
    if (action.is(WindowAction::Kind::Edited) && action.control != SearchLineEditor::kCalculation &&
        editCommand(action.described.eventNumber))
        return true;
    if (action.described.key.isCharacterKey() && m_editor->handleKey(action.described.key)) return true;
    return m_editor->handleAction(action);
}

void SearchClassWindow::activationChanged(bool active) {
    if (!m_editor) return;
    m_editor->activationChanged(active);
    // Leaving the window saves, so a later revert goes back to this moment and not to the opening
    // of the window.
    if (!active) save(true);
    installMenu(active, kMenuTitle, kFirstEditItemText);
}

bool SearchClassWindow::editCommand(int32_t code) {
    switch (code) {
        case kCut: m_editor->cut(); return true;
        case kCopy: m_editor->copy(); return true;
        case kPaste: m_editor->paste(); return true;
        case kClear: m_editor->clear(); return true;
        case kUndo: m_editor->undo(); return true;
        // False lets handleAction offer the action to the editor.
        default: return false;
    }
}

int32_t SearchClassWindow::askSettingsNumber(double& /*number*/) {
    // The number is left unset; the result tells whether the pane opened.
    return searchLinePanes().openSettingsNumber(*library(), classNumber()) ? kDialogWrites : kNoDialog;
}

bool SearchClassWindow::openDesignPane(int32_t pane, int32_t mode) {
    return m_editor && searchLinePanes().openLinePane(*this, *m_editor, pane, mode);
}

void SearchClassWindow::doCommand(int32_t command, int32_t first, int32_t second) {
    if (!m_editor) return;
    // Numbers from kAddFields up belong to the editor, which takes no second argument; lower ones
    // go to the base class.
    if (command >= SearchLineEditor::kAddFields) return m_editor->doCommand(command, first);
    ClassWindow::doCommand(command, first, second);
}

void SearchClassWindow::runOwnCommand(int32_t command) {
    switch (command) {
        case kStore: return save(true);
        case kRevert:
            if (!askYesNo(kRevertQuestion)) return;
            // The snapshot matches what was last saved, so the class data are marked as unchanged
            // after it is put back. The list is rebuilt last, since it still shows the lines that
            // were dropped.
            m_editor->lines().restore(m_stored.bytes());
            library()->markClassDataChanged(classNumber(), false);
            m_editor->rebuildList();
            return;
        default: return;
    }
}

void SearchClassWindow::save(bool /*current*/) {
    if (!m_editor) return;
    // Text still being edited must reach the lines before they are written. The snapshot below is
    // taken after the write, so that it includes this text too.
    m_editor->storeField();
    m_editor->lines().table().notifyOwner(true);
    (void)library()->writeClassData(classNumber(), std::nullopt);
    m_stored = m_editor->lines().snapshot();
    classOperationHost().setCurrentFileClass({library(), classNumber()});
}

void SearchClassWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (m_editor) {
        if (code == kStoreNotification) save(true);
        if (code == kSnapshotNotification) m_editor->takeSnapshot();
        if (code == SearchLineEditor::kListChanged) m_editor->notify(code, a);
    }
    // The base class gets every notification, including those handled above.
    BuiltInWindow::notify(code, a, b);
}

void SearchClassWindow::windowClosing() {
    // Its panes add to its query, which goes with it: they close first.
    searchLinePanes().closeLinePanes(*this);
    // Runs after the panes have closed, so that what they added to the query is stored as well.
    save(true);
    installMenu(false, kMenuTitle, kFirstEditItemText);
}

void openSearchClassWindow(Library& library, ClassNumber number, int line) {
    if (SearchClassWindow* open = SearchClassWindow::findFor(library, number)) {
        // An open window keeps its selected row when the line is -1.
        if (line != -1) open->editor().selectRow(line);
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    static constexpr BuiltInWindowRow kRow{.windowId = SearchClassWindow::kWindowId,
                                           .templateId = SearchClassWindow::kTemplateId};
    (void)BuiltInWindow::openWindow<SearchClassWindow>(kRow, &library, number, line);
}

}  // namespace pardo
