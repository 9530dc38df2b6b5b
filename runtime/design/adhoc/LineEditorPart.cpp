/*
 * Hands the row operations to the editor that lineEditor() returns. It is asked for again at each
 * call, so the deriving class decides which editor serves, and no row state is kept here. The
 * reference is used without a check: the editor must exist whenever one of these runs.
 */
#include "runtime/design/adhoc/LineEditorPart.h"

#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {

void LineEditorPart::addFileClass(int32_t classNumber) {
    lineEditor().addFileClass(classNumber);
}

void LineEditorPart::removeFileClass(int32_t classNumber) {
    lineEditor().removeFileClass(classNumber);
}

void LineEditorPart::insertRow(int32_t kind, const ItemRef& name, bool first) {
    lineEditor().insertRow(kind, name, first);
}

bool LineEditorPart::nextUsedFileClass(int32_t& iterator, int32_t& classNumber) {
    // The step goes through a local int, copied back even at the end of the walk.
    int position = iterator;
    const bool found = lineEditor().nextUsedFileClass(position, classNumber);
    iterator = position;
    return found;
}

bool LineEditorPart::currentRow(RowTableSource& reader) {
    const int row = lineEditor().currentRow();
    // Row 0 means no current row; the reader is then left untouched.
    if (row == 0) return false;
    reader.setCurrentRow(row);
    return true;
}

bool LineEditorPart::moveToFieldRow(bool forward) {
    return lineEditor().moveToFieldRow(forward);
}

bool LineEditorPart::currentRowName(ItemRef& name) {
    return lineEditor().currentRowName(name);
}

void LineEditorPart::setCurrentRowName(const ItemRef& name) {
    lineEditor().setCurrentRowName(name);
}

void LineEditorPart::takeSnapshot() {
    lineEditor().takeSnapshot();
}

void LineEditorPart::restoreSnapshot() {
    lineEditor().restoreSnapshot();
}

void LineEditorPart::notify(int32_t code, int32_t a, int32_t b) {
    // Only this code reaches the editor, ahead of the base and without `b`.
    if (code == SearchLineEditor::kListChanged) lineEditor().notify(code, a);
    EditorPartWindow::notify(code, a, b);
}

}  // namespace pardo
