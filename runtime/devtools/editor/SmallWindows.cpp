// The editor's smaller services: the help line, the DATA literal of external commands and the options of menu lines.
#include "runtime/devtools/editor/CommandHelp.h"
#include "runtime/devtools/editor/DataLiteral.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/MenuLineOptions.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/devtools/editor/ZoomWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

bool MethodEditorWindow::commandHelpOpen() const {
    return CommandHelpFile::shared().isOpen();
}

void MethodEditorWindow::updateHelpLine(bool fromCommandList) {
    CommandHelpFile& help = CommandHelpFile::shared();
    if (!help.isOpen()) return;
    if (fromCommandList) {
        help.forgetNumber();
        const CommandNumber command = m_commands.selectedCommand().command;
        setControlText(editor_control::kEcho,
                       command == command::kExternalCall ? std::string() : help.findByNumber(command));
        return;
    }
    const MethodTextField* field = textField();
    if (!field) return;
    const std::vector<std::string_view> lines = MethodTextField::linesOf(field->editor().text());
    const size_t caret = field->caretLine();
    const std::string found = help.findByText(caret < lines.size() ? lines[caret] : std::string_view());
    setControlText(editor_control::kEcho, found.empty() && m_parameterAreaHidden
                                              ? std::string(resourceText(editor_text::kAreaHidden))
                                              : found);
}

void MethodEditorWindow::insertHelpCommand() {
    CommandHelpFile& help = CommandHelpFile::shared();
    const ScreenObject* focused = currentChild();
    if ((focused && focused->number() == editor_control::kCommandList) || !help.isOpen() ||
        help.rememberedNumber() <= 0 || m_currentLine < 1 || isDisabledWindow())
        return;
    EditableCommandLine line;
    m_edited->buffer().loadLine(m_currentLine, line);
    line.setCommand(static_cast<CommandNumber>(help.rememberedNumber()));
    (void)m_edited->storeLine(m_currentLine, line);
    dropCachedDefinitions();
    m_currentCommand = line;
    refreshTextLine();
    showParameters(line, true);
}

void MethodEditorWindow::openZoomWindow() {
    constexpr int32_t kCommandNames = 2000;
    if (m_shownCommand <= 0 || !parameterShown(editor_control::kCalculation)) return beep();
    if (auto* open = EditorSmallWindow::openFor<ParameterZoomWindow>(*this, ParameterZoomWindow::kWindowId)) {
        NativeWindow* native = open->nativeWindow();
        if (native && native == frontWindow()) {
            takeZoomedText(open->zoomedText());
            return open->closeWindow();
        }
        if (native) native->bringToFront(true);
        return;
    }
    std::string title;
    if (m_shownCommand != command::kExternalCall)
        title = resourceText(TextId{kCommandNames + m_shownCommand});
    else if (const ExternalName* external = externalsRegistry().commandById(m_shownExternal);
             external && !external->name.empty())
        title = external->name;
    else
        title = "X" + std::to_string(m_shownExternal);
    // A wait queued before any window opened takes this window's serial, so the zoom window holds up no method.
    if (BuiltInWindow::openWindow<ParameterZoomWindow>(ParameterZoomWindow::windowRow(), library(), *this, title))
        methodQueue().stampWindowSerial();
}

void MethodEditorWindow::takeZoomedText(const std::string& text) {
    setControlText(editor_control::kCalculation, text);
    storeCurrentLine();
}

void MethodEditorWindow::dataLiteral() {
    DataBlock block = decodeDataLiteral(controlText(editor_control::kCalculation));
    if (!editorLinks().editExternalData(m_shownExternal, block.bytes.data(), block.bytes.size())) return beep();
    setControlText(editor_control::kCalculation,
                   replaceDataLiteral(controlText(editor_control::kCalculation), encodeDataLiteral(block)));
    storeCurrentLine();
}

void MethodEditorWindow::openLineOptions() {
    if (auto* open = EditorSmallWindow::openFor<MenuLineOptionsWindow>(*this, MenuLineOptionsWindow::kWindowId)) {
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    (void)BuiltInWindow::openWindow<MenuLineOptionsWindow>(MenuLineOptionsWindow::windowRow(), library(), *this);
}

void MethodEditorWindow::setMethodFlags(uint16_t flags) {
    if (currentMethod() < 0) return;
    m_edited->buffer().setNumber(flags);
    storeMethod();
}

}  // namespace pardo
