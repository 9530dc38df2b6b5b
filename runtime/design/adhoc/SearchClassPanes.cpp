/*
 * Gives a window with a line editor its add-fields, variables and row-limit panes. openLinePane()
 * finds or makes the hidden query part in the window and hands it to openQueryPane(), which
 * chooses the pane. closeLinePanes() finds the same part by its number and closes the panes that
 * work on it, so it has to run while the window still has the part.
 */
#include "runtime/design/adhoc/SearchClassPanes.h"

#include <memory>

#include "runtime/design/adhoc/AddFieldsPane.h"
#include "runtime/design/adhoc/RowLimitPane.h"
#include "runtime/design/adhoc/VariablesPane.h"
#include "runtime/library/Library.h"

namespace pardo {

SearchClassQuery::SearchClassQuery(SearchLineEditor& editor)
    : LineEditorPart(SearchLineEditor::kPartId, kPartNumber, {}), m_editor(editor) {
    setScope(makeScopeRef(&editor.library(), static_cast<int32_t>(editor.classNumber())));
}

SearchClassQuery& SearchClassQuery::of(WindowObject& window, SearchLineEditor& editor) {
    // A part found here keeps the editor it was made with, and `editor` is then not used; that
    // first editor has to outlive the part.
    if (auto* made = dynamic_cast<SearchClassQuery*>(window.findChild(kPartNumber))) return *made;
    ScreenObject& made = window.insertChild(std::make_unique<SearchClassQuery>(editor));
    made.setVisible(false);
    return dynamic_cast<SearchClassQuery&>(made);
}

bool openQueryPane(LineEditorPart& query, Library& document, int32_t pane, int32_t mode, bool sqlText) {
    if (pane == SearchLineEditor::kVariablesPane) {
        openVariablesPane(document, query.lineEditor().classNumber(), query, sqlText);
        return true;
    }
    if (pane != SearchLineEditor::kAddFields) return false;
    openAddFieldsPane(false, mode == 0 ? AddFieldsPane::Form::Add : AddFieldsPane::Form::Row, query, document);
    return true;
}

bool SearchClassPanes::openSettingsNumber(Library& library, ClassNumber number) {
    openRowLimitPane(library, number);
    return true;
}

bool SearchClassPanes::openLinePane(WindowObject& window, SearchLineEditor& editor, int32_t pane, int32_t mode) {
    // Tested before of() is called, so that an unknown pane number does not leave a hidden part in
    // the window.
    if (pane != SearchLineEditor::kVariablesPane && pane != SearchLineEditor::kAddFields) return false;
    return openQueryPane(SearchClassQuery::of(window, editor), editor.library(), pane, mode,
                         editor.usesTextCalculations());
}

void SearchClassPanes::closeLinePanes(WindowObject& window) {
    const ScreenObject* query = window.findChild(SearchClassQuery::kPartNumber);
    if (!query) return;
    // They go at once, while the query that they work on is still there to take what they hold.
    const auto closeOver = [query](BuiltInWindow* pane, EditorPartWindow* over) {
        // Panes are found by window number alone and may serve another query, so one is closed
        // only when its part is this window's.
        if (pane && over == query && pane->nativeWindow()) pane->nativeWindow()->closeWindow(true);
    };
    auto* fields = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    closeOver(fields, fields ? fields->queryPart() : nullptr);
    auto* variables = BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId);
    closeOver(variables, variables ? variables->queryPart() : nullptr);
}

}  // namespace pardo
