#include "runtime/design/classes/ClassEditorOpening.h"

#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/library/views/ClassOpeners.h"

namespace pardo {

void registerClassEditorOpening() {
    registerClassOpener(FileClassEditor::kOpenCode, [](const ClassRef& ref, int position) {
        if (ref.library) openFileClassEditor(*ref.library, ref.number, position);
    });
}

}  // namespace pardo
