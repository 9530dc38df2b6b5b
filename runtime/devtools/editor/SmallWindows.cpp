// The editor's smaller services: the DATA literal of external commands and the options of menu lines.
#include "runtime/devtools/editor/DataLiteral.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/MenuLineOptions.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"

namespace pardo {

void MethodEditorWindow::dataLiteral() {
    DataBlock block = decodeDataLiteral(controlText(editor_control::kCalculation));
    if (!editorLinks().editExternalData(m_shownExternal, block.bytes.data(), block.bytes.size())) return beep();
    setControlText(editor_control::kCalculation,
                   replaceDataLiteral(controlText(editor_control::kCalculation), encodeDataLiteral(block)));
    storeCurrentLine();
}

void MethodEditorWindow::openLineOptions() {
    (void)BuiltInWindow::openWindow<MenuLineOptionsWindow>(MenuLineOptionsWindow::windowRow(), library(), *this);
}

void MethodEditorWindow::setMethodFlags(uint16_t flags) {
    if (currentMethod() < 0) return;
    m_edited->buffer().setNumber(flags);
    storeMethod();
}

}  // namespace pardo
