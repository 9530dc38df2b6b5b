/*
 * Opens the two report editors through one template, so that a class has at most one window of
 * each kind. The class must be a report. An editor already open is raised; otherwise a new one is
 * built and, when the class's layout view is open, made to belong to that view.
 */
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemWindow.h"

namespace pardo {
namespace {

constexpr BuiltInWindowRow kSettingsRow{.windowId = ReportSettingsEditor::kWindowId,
                                        .templateId = ReportSettingsEditor::kWindowId};
constexpr BuiltInWindowRow kSortRow{.windowId = ReportSortEditor::kWindowId, .templateId = ReportSortEditor::kWindowId};

/// The window of the report layout view of the class, when one is open.
NativeWindow* layoutViewOf(Library& library, ClassNumber number) {
    constexpr int32_t kReportLayoutWindow = 500;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        if (cursor->windowId() != kReportLayoutWindow) continue;
        // The window id only narrows the search. The report test, the library and the class number
        // must agree too, since the same class number can occur in two libraries.
        auto* view = dynamic_cast<ItemWindow*>(cursor->windowObject());
        if (view && view->isReport() && &view->library() == &library && view->classNumber() == number) return cursor;
    }
    return nullptr;
}

template <class Editor>
void openReportEditor(const BuiltInWindowRow& row, Library& library, ClassNumber number) {
    if (library.classKind(number) != LibraryClassKind::Report) return;
    // The window id is part of the match, so an open sort editor does not stop the settings editor
    // of the same class from opening.
    if (ReportClassWindow* open = ReportClassWindow::findFor(row.windowId, library, number)) {
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    // The editor of a class whose layout view is open belongs to the view: it comes to the front first.
    NativeWindow* view = layoutViewOf(library, number);
    if (view) view->bringToFront(true);
    Editor* editor = BuiltInWindow::openWindow<Editor>(row, &library, number);
    if (view && editor && editor->nativeWindow()) editor->nativeWindow()->setOwnerObject(view->windowObject(), false);
}

}  // namespace

void openReportSettingsEditor(Library& library, ClassNumber number) {
    openReportEditor<ReportSettingsEditor>(kSettingsRow, library, number);
}

void openReportSortEditor(Library& library, ClassNumber number) {
    openReportEditor<ReportSortEditor>(kSortRow, library, number);
}

}  // namespace pardo
