/*
 * Connects three open codes to the functions that open the file-class editor and the two
 * report-class editors; an opener given a reference without a library does nothing, and the
 * file-class editor alone receives the position, as its opening line.
 */
#include "runtime/design/classes/ClassEditorOpening.h"

#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {

void registerClassEditorOpening() {
    registerClassOpener(FileClassEditor::kOpenCode, [](const ClassRef& ref, int position) {
        if (ref.library) openFileClassEditor(*ref.library, ref.number, position);
    });
    registerClassOpener(ReportSettingsEditor::kOpenCode, [](const ClassRef& ref, int /*position*/) {
        if (ref.library) openReportSettingsEditor(*ref.library, ref.number);
    });
    registerClassOpener(ReportSortEditor::kOpenCode, [](const ClassRef& ref, int /*position*/) {
        if (ref.library) openReportSortEditor(*ref.library, ref.number);
    });
}

}  // namespace pardo
