#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

constexpr BuiltInWindowRow kSettingsRow{.windowId = ReportSettingsEditor::kWindowId,
                                        .templateId = ReportSettingsEditor::kWindowId};
constexpr BuiltInWindowRow kSortRow{.windowId = ReportSortEditor::kWindowId, .templateId = ReportSortEditor::kWindowId};

template <class Editor>
void openReportEditor(const BuiltInWindowRow& row, Library& library, ClassNumber number) {
    if (library.classKind(number) != LibraryClassKind::Report) return;
    if (ReportClassWindow* open = ReportClassWindow::findFor(row.windowId, library, number)) {
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    (void)BuiltInWindow::openWindow<Editor>(row, &library, number);
}

}  // namespace

void openReportSettingsEditor(Library& library, ClassNumber number) {
    openReportEditor<ReportSettingsEditor>(kSettingsRow, library, number);
}

void openReportSortEditor(Library& library, ClassNumber number) {
    openReportEditor<ReportSortEditor>(kSortRow, library, number);
}

}  // namespace pardo
