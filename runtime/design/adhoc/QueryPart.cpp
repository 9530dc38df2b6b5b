/*
 * Joins the line editor of a query class to the frame around it and to the fields that edit its
 * rows. Actions reach defaultEventAction, which offers them to the frame's view commands, then to
 * the line editor, then to the base class. Keys from the entry field and the rows list come in
 * through childEvent and become moves or edits. The line editor holds the current line, and the
 * part asks it for that line and for the entry field each time.
 */
#include "runtime/design/adhoc/QueryPart.h"

#include "runtime/builtin/WindowAction.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorViews.h"
#include "runtime/design/adhoc/QueryMenuButton.h"
#include "runtime/design/adhoc/QueryRowsList.h"
#include "runtime/design/adhoc/QueryTextField.h"
#include "runtime/design/adhoc/RowLimitPane.h"
#include "runtime/design/adhoc/SearchClassPanes.h"
#include "runtime/library/Library.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/fields/FieldFactory.h"

namespace pardo {
namespace {

/// The menu of the operator button.
constexpr int32_t kOperatorMenu = 7500;

/// The answer of a dialog that was not asked: the row-limit pane writes the number when it is accepted.
constexpr int32_t kPaneWrites = 1;

}  // namespace

QueryPart::QueryPart(Library& library, ClassNumber queryClass, const ScreenRect& rect, bool sqlText)
    : LineEditorPart(SearchLineEditor::kPartId, kPartNumber, rect),
      m_sqlText(sqlText),
      m_editor(std::make_unique<SearchLineEditor>(library, queryClass, *this, true)) {
    setScope(makeScopeRef(&library, static_cast<int32_t>(queryClass)));
}

QueryPart::~QueryPart() = default;

void QueryPart::finishEdit(bool write) {
    m_editor->storeField();
    if (!write) return;
    // The field is stored by now; the table's owner is notified before the library writes the
    // class.
    m_editor->lines().table().notifyOwner(true);
    (void)m_editor->library().writeClassData(m_editor->classNumber(), std::nullopt);
}

void QueryPart::refresh() {
    m_editor->rebuildList();
}

void QueryPart::insertRow(int32_t kind, const ItemRef& name, bool first) {
    LineEditorPart::insertRow(kind, name, first);
    // Puts the field's text into the lines without a library write, before the frame makes its
    // report again.
    finishEdit(false);
    if (auto* frame = dynamic_cast<ClassEditorFrame*>(parent())) frame->regenerateReport();
}

void QueryPart::headingCommand(bool shift) {
    if (ScreenObject* frame = parent()) frame->doCommand(editor_view::kNextView, shift ? 1 : 0, 0);
}

bool QueryPart::openDesignPane(int32_t pane, int32_t mode) {
    auto* frame = dynamic_cast<ClassEditorFrame*>(parent());
    return frame && openQueryPane(*this, frame->document(), pane, mode, !frame->isDataFileDocument());
}

int32_t QueryPart::askSettingsNumber(double& /*number*/) {
    openRowLimitPane(m_editor->library(), m_editor->classNumber());
    return kPaneWrites;
}

std::unique_ptr<ScreenObject> QueryPart::makeControl(int32_t control, const ControlFieldRequest& request) {
    if (control == SearchLineEditor::kOperatorPane) return std::make_unique<QueryMenuButton>(request);
    if (control == SearchLineEditor::kCalculation) return std::make_unique<QueryTextField>(request);
    if (control == SearchLineEditor::kList) return std::make_unique<QueryRowsList>(request);
    return nullptr;
}

void QueryPart::rowChosen() {
    WindowAction chosen;
    chosen.kind = WindowAction::Kind::Click;
    chosen.control = SearchLineEditor::kList;
    (void)m_editor->handleAction(chosen);
    // Follows the click, so that the field starts from the row the editor has just been given.
    textField().resetText();
}

bool QueryPart::prepareMenu(int32_t control, MenuRef& menu) {
    // QueryMenuButton takes false as no menu and drops nothing.
    if (control != SearchLineEditor::kOperatorPane) return false;
    m_editor->buildMenu(menu, kOperatorMenu);
    return true;
}

void QueryPart::defaultEventAction(Event& event, EventSlot& slot) {
    const WindowAction action = WindowAction::of(event);
    // The view buttons are the frame's, so they are tested before the editor sees the action.
    // Without a parent the action goes on to the editor.
    if (const int32_t command = editor_view::buttonCommand(action); command != 0 && parent()) {
        parent()->doCommand(command, 0, 0);
        slot.setNull();
        return;
    }
    // Comes before the editor's turn: an edit has begun when its first character is handled, and
    // has ended when the editor handles the click that leaves the field.
    beginOrEndEdit(action);
    // A character key is tried with handleKey first; what that leaves goes to handleAction, and
    // what both leave goes to the base class.
    bool handled = action.described.key.isCharacterKey() && m_editor->handleKey(action.described.key);
    if (!handled) handled = m_editor->handleAction(action);
    if (handled)
        slot.setNull();
    else
        LineEditorPart::defaultEventAction(event, slot);
}

QueryTextField& QueryPart::textField() {
    // The reference cast throws std::bad_cast for a field of another type. It relies on
    // makeControl, which makes the calculation control a QueryTextField.
    return dynamic_cast<QueryTextField&>(m_editor->calculationField());
}

void QueryPart::beginOrEndEdit(const WindowAction& action) {
    QueryTextField& field = textField();
    if (field.isDisabled()) return;
    if (action.described.key.isCharacterKey()) return field.beginEdit(true);
    const bool leaves =
        action.control == SearchLineEditor::kReturnToList || action.control == SearchLineEditor::kRestoreAndReturn;
    // The restoring button passes true and gets the old text back; the other button passes false.
    if (action.kind == WindowAction::Kind::Click && leaves)
        field.endEdit(action.control == SearchLineEditor::kRestoreAndReturn);
}

bool QueryPart::moveFromField(KeyNumber key) {
    const int32_t line = m_editor->currentLine();
    const int32_t lines = m_editor->list().lineCount();
    switch (key) {
        case KeyNumber::Up:
        case KeyNumber::Down: {
            const int32_t target = key == KeyNumber::Up ? line - 1 : line + 1;
            if (line == 0 || target < 1 || target > lines) return true;
            // The edit has to end while its own line is still current. Only then does the
            // selection move, and the field is reset last, for the new line.
            textField().endEdit(false);
            m_editor->takeSnapshot();
            m_editor->selectLine(target);
            textField().resetText();
            return true;
        }
        case KeyNumber::Enter:
            textField().endEdit(false);
            // The focus returns to the list only if the editor accepts the field's text; otherwise
            // it stays put. The key is taken in both cases.
            if (m_editor->storeField()) setCurrentField(&m_editor->list());
            return true;
        default: return false;
    }
}

bool QueryPart::editFromRows(KeyCode key) {
    QueryTextField& field = textField();
    if (field.isDisabled()) return false;
    // A typed character goes straight to the editor and the focus is not moved here, while Return
    // below moves it to the entry field.
    if (key.isCharacterKey()) {
        field.beginEdit(true);
        return m_editor->handleKey(key);
    }
    if (key.virtualKey() != KeyNumber::Enter) return false;
    field.beginEdit(true);
    setCurrentField(&field);
    return true;
}

void QueryPart::childEvent(ScreenObject* child, Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    const int32_t from = child ? child->number() : 0;
    // The sender decides what a key means: Return from the entry field stores the text and goes to
    // the list, Return from the list begins an edit and goes to the field. A key that neither
    // takes is left to the base class.
    const bool taken = key && ((from == SearchLineEditor::kCalculation && moveFromField(key->virtualKey())) ||
                               (from == SearchLineEditor::kList && editFromRows(*key)));
    if (taken) {
        slot.setNull();
        return;
    }
    LineEditorPart::childEvent(child, event, slot);
}

void QueryPart::doCommand(int32_t command, int32_t first, int32_t second) {
    // Commands from kAddFields upwards are the line editor's, which gets no second argument; lower
    // ones are the base class's.
    if (command >= SearchLineEditor::kAddFields) return m_editor->doCommand(command, first);
    LineEditorPart::doCommand(command, first, second);
}

}  // namespace pardo
