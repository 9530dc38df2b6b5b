#include "runtime/design/adhoc/QueryPart.h"

#include "runtime/builtin/WindowAction.h"
#include "runtime/design/adhoc/AddFieldsPane.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorViews.h"
#include "runtime/design/adhoc/RowLimitPane.h"
#include "runtime/design/adhoc/VariablesPane.h"
#include "runtime/library/Library.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

/// The answer of a dialog that was not asked: the row-limit pane writes the number when it is accepted.
constexpr int32_t kPaneWrites = 1;

}  // namespace

QueryPart::QueryPart(Library& library, ClassNumber queryClass, const ScreenRect& rect)
    : EditorPartWindow(SearchLineEditor::kPartId, kPartNumber, rect),
      m_editor(std::make_unique<SearchLineEditor>(library, queryClass, *this, true)) {
    setScope(makeScopeRef(&library, static_cast<int32_t>(queryClass)));
}

QueryPart::~QueryPart() = default;

void QueryPart::finishEdit(bool write) {
    m_editor->storeField();
    if (!write) return;
    m_editor->lines().table().notifyOwner(true);
    (void)m_editor->library().writeClassData(m_editor->classNumber(), std::nullopt);
}

void QueryPart::refresh() {
    m_editor->rebuildList();
}

void QueryPart::insertRow(int32_t kind, const ItemRef& name, bool first) {
    m_editor->insertRow(kind, name, first);
    finishEdit(false);
    if (auto* frame = dynamic_cast<ClassEditorFrame*>(parent())) frame->regenerateReport();
}

bool QueryPart::nextUsedFileClass(int32_t& iterator, int32_t& classNumber) {
    int position = iterator;
    const bool found = m_editor->nextUsedFileClass(position, classNumber);
    iterator = position;
    return found;
}

bool QueryPart::currentRow(RowTableSource& reader) {
    const int row = m_editor->currentRow();
    if (row == 0) return false;
    reader.setCurrentRow(row);
    return true;
}

void QueryPart::headingCommand(bool shift) {
    if (ScreenObject* frame = parent()) frame->doCommand(editor_view::kNextView, shift ? 1 : 0, 0);
}

bool QueryPart::openDesignPane(int32_t pane, int32_t mode) {
    auto* frame = dynamic_cast<ClassEditorFrame*>(parent());
    if (!frame) return false;
    if (pane == SearchLineEditor::kVariablesPane) {
        openVariablesPane(frame->document(), m_editor->classNumber(), *this, !frame->isDataFileDocument());
        return true;
    }
    if (pane != SearchLineEditor::kAddFields) return false;
    openAddFieldsPane(false, mode == 0 ? AddFieldsPane::Form::Add : AddFieldsPane::Form::Row, *this, frame->document());
    return true;
}

int32_t QueryPart::askSettingsNumber(double& /*number*/) {
    openRowLimitPane(m_editor->library(), m_editor->classNumber());
    return kPaneWrites;
}

void QueryPart::defaultEventAction(Event& event, EventSlot& slot) {
    const WindowAction action = WindowAction::of(event);
    if (const int32_t command = editor_view::buttonCommand(action); command != 0 && parent()) {
        parent()->doCommand(command, 0, 0);
        slot.setNull();
        return;
    }
    bool handled = action.described.key.isCharacterKey() && m_editor->handleKey(action.described.key);
    if (!handled) handled = m_editor->handleAction(action);
    if (handled)
        slot.setNull();
    else
        EditorPartWindow::defaultEventAction(event, slot);
}

void QueryPart::doCommand(int32_t command, int32_t first, int32_t second) {
    if (command >= SearchLineEditor::kAddFields) return m_editor->doCommand(command, first);
    EditorPartWindow::doCommand(command, first, second);
}

void QueryPart::notify(int32_t code, int32_t a, int32_t b) {
    if (code == SearchLineEditor::kListChanged) m_editor->notify(code, a);
    EditorPartWindow::notify(code, a, b);
}

}  // namespace pardo
