// The method editor's methods and lines: which is current, storing them back, drawing the line list, inserting
// and deleting.
#include "runtime/devtools/editor/MethodEditorWindow.h"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/devtools/editor/EditorClipboard.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodPicker.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/notation/PathText.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace editor_control;
using namespace editor_limits;

constexpr int32_t kDeleteMethodQuestion = 2863;

}  // namespace

// Writes the current method back from the buffer. Only the name is read from its control here; the
// parameter controls must already be in the buffer, so callers run selectLine(m_currentLine)
// first.
void MethodEditorWindow::storeMethod() {
    const int method = m_edited->currentMethod();
    if (method < 0 || isDisabledWindow()) return;
    // An error here ends the call before the name or the method is stored.
    if (const int16_t error = m_edited->takeRunningLocals(m_pendingItem); error != 0) return alertMessage(error);
    // The name field holds the method's name as typed, however the field was left.
    const std::string name = controlText(kNameField);
    // Both tests are made before the store: renamed compares with the buffer's old name, and
    // changed decides whether the marks go back.
    const bool renamed = name != m_edited->buffer().name().view();
    if (renamed) m_edited->setMethodName(name);
    const bool changed = m_edited->buffer().isChanged();
    if (const int16_t error = m_edited->storeMethod(); error != 0) alertMessage(error);
    if (changed) writeBackMarks();
    if (renamed) redrawMethodLines(method, method);
}

void MethodEditorWindow::attachMethodInstance() {
    m_edited->attachInstance(editorLinks().isDebuggerActive());
}

void MethodEditorWindow::setClass(Library& library, ClassNumber number, int method, int lineOffset) {
    if (&library != &m_edited->library() || number != m_edited->classNumber()) {
        // The old class is saved and its ownership given up while m_edited still refers to it; the
        // next assignment destroys that object.
        save(false);
        (void)m_edited->library().clearClassOwner(m_edited->classNumber(), OwnerRole::First, this);
        m_edited = std::make_unique<EditedClass>(library, number);
        (void)library.setClassOwner(number, OwnerRole::First, this);
        // No line is current in the new class yet. With the old number kept, the next selectLine
        // would write the old line's controls into the new class.
        m_currentLine = 0;
        updateTitle();
        redrawMethodLines(0, kLastMethod);
    }
    rebuildMarks();
    if (method != m_edited->currentMethod())
        selectMethod(method, 1, lineOffset);
    else if (lineOffset >= 1)
        selectLine(m_edited->buffer().lineAtOffset(static_cast<size_t>(lineOffset)));
    // With the debugger active, a changed buffer is stored at once. Selecting the line that is
    // already current then takes in its controls and redraws it.
    if (editorLinks().isDebuggerActive() && m_edited->buffer().isChanged()) {
        storeMethod();
        selectLine(m_currentLine);
    }
}

// The square where the scroll bars of the shown view would meet, at its lower right. With bars of
// 17 and a view ending at 400, 300 it runs from 383, 283 to 400, 300. It is empty while the view
// is hidden.
ScreenRect MethodEditorWindow::cornerBox() const {
    const ScreenObject* view = findChild(m_textMode ? kTextView : kLineList, false);
    if (!view || !view->isShown()) return {};
    const ScreenRect area = view->visibleRect();
    const int side = screenMetrics().scrollBarSize;
    return {area.right - side, area.bottom - side, area.right, area.bottom};
}

// Returns true when the press was used to switch between list and text, so that the caller can
// stop handling it.
bool MethodEditorWindow::toggleAtCorner(ScreenPoint point) {
    if (!cornerBox().contains(point)) return false;
    setTextMode(!m_textMode);
    return true;
}

// The decorations lie outside the child controls or on top of one, so they are drawn after the
// window's own painting.
void MethodEditorWindow::paintPane(const PaneView& view, const ScreenRect& clip) {
    BuiltInWindow::paintPane(view, clip);
    paintDecorations(clip);
}

void MethodEditorWindow::paintPendingChildren() {
    BuiltInWindow::paintPendingChildren();
    // A list that repainted itself covered the corner box.
    if (isShownOnScreen()) paintDecorations(visibleRect());
}

// Draws the rule above the parameter box, the rule beside the command list and the icon of the
// corner box. A missing icon or picture context leaves out only the icon, since the rules are
// drawn before that test.
void MethodEditorWindow::paintDecorations(const ScreenRect& clip) {
    constexpr int kRuleInset = 4;
    constexpr ColourValue kRuleColour = systemColourValue(SystemColour::ButtonShadow);
    constexpr int kCopyMode = 0;
    constexpr int32_t kTextModeIcon = 350, kListModeIcon = 360;
    NativeDrawing* surface = drawing();
    const ScreenObject* lists = findChild(m_textMode ? kTextView : kLineList, false);
    const ScreenObject* box = findChild(kParameterBox, false);
    if (!surface || !lists || !box || m_edited->isReadOnly()) return;
    DrawingPass pass(*surface, clip);
    const PenSpec pen;
    const ScreenRect window = visibleRect();
    // The rule runs halfway between view and box: a view ending at 200 and a box starting at 210
    // put it at 205.
    const int ruleY = (lists->visibleRect().bottom + box->visibleRect().top) / 2;
    surface->drawLine(window.left + kRuleInset, ruleY, window.right - kRuleInset, ruleY, kRuleColour, pen, kCopyMode);
    if (const ScreenObject* commands = findChild(kCommandList, false); commands && !m_parameterAreaHidden) {
        const ScreenRect area = commands->visibleRect();
        const int ruleX = area.right + kRuleInset;
        surface->drawLine(ruleX, area.top, ruleX, area.bottom, kRuleColour, pen, kCopyMode);
    }
    const ScreenRect corner = cornerBox();
    const ResourceImage* icon = resourceImage(ResourceImageKind::Icon, m_textMode ? kTextModeIcon : kListModeIcon);
    const std::optional<platform::desktop::Image> image =
        icon ? platform::desktop::Image::decode(icon->png) : std::nullopt;
    DeviceContext* context = surface->pictureContext();
    if (!image || !context || corner.isEmpty()) return;
    context->canvas().drawImageScaled({corner.left, corner.top, corner.right, corner.bottom}, *image, image->bounds());
}

// The line is given as a code offset, not a number. With no current line the offset is -1, which
// selectMethod and setClass treat as no place given.
std::pair<int, int> MethodEditorWindow::currentPosition() const {
    const int method = m_edited->currentMethod() >= 0 ? m_edited->currentMethod() : kNoMethod;
    const int offset = m_currentLine >= 1 ? static_cast<int>(m_edited->buffer().lineOffset(m_currentLine)) : -1;
    return {method, offset};
}

// The look disables the window only together with debug mode, whereas a read-only class keeps it
// disabled in either case. Switching the look off doesn't bring the parameter area back.
void MethodEditorWindow::setReadOnlyLook(bool on) {
    if (on && !m_parameterAreaHidden) setParameterAreaHidden(true);
    m_createdDisabled = on;
    enableControl(kParameterBox, !on);
    setDisabled(m_edited->isReadOnly() || (m_createdDisabled && m_debugMode));
}

void MethodEditorWindow::setDebugMode(bool on) {
    if (on == m_debugMode) return;
    // Marks are drawn in the margin of the line list, so text mode is left first.
    if (on && m_textMode) setTextMode(false);
    m_debugMode = on;
    editorLinks().debugModeChanged(*this, on);
    // The marks must be rebuilt before the redraw, which reads them from the buffer and moves the
    // lines by the three margin columns.
    rebuildMarks();
    redrawLines(1, kLineCount, m_currentLine);
    setDisabled(m_edited->isReadOnly() || (m_createdDisabled && m_debugMode));
    updateMenus();
}

void MethodEditorWindow::dropCachedDefinitions() {
    DataClient& client = m_edited->library().client();
    for (const int32_t group : {item_group::kLibraryVariables, item_group::kClassVariables})
        client.dropClassData(m_edited->context(), group);
    m_edited->localsChanged();
}

// The command list and the apply button are shown together, and a hidden parameter area keeps both
// hidden whatever is asked.
void MethodEditorWindow::showCommandList(bool on) {
    showControl(kCommandList, on && !m_parameterAreaHidden);
    showControl(kApply, on && !m_parameterAreaHidden);
}

// Makes a method current and fills the controls from it. A number outside 0 to kLastMethod loads
// no method and hides the name, number and line views. An offset of at least 1 takes precedence
// over the line number.
void MethodEditorWindow::selectMethod(int method, int line, int offset) {
    if (m_edited->isReadOnly()) return;
    // Naming the current line again moves nothing but takes its controls into the buffer.
    // storeMethod has to follow, or the last edit would be missing from what it stores.
    selectLine(m_currentLine);
    storeMethod();
    if (method == m_edited->currentMethod()) {
        if (!m_edited->instance()) attachMethodInstance();
        return;
    }
    m_edited->loadMethod(method < 0 || method > kLastMethod ? kNoMethod : method);
    attachMethodInstance();
    const bool none = m_edited->currentMethod() < 0;
    if (MethodNameList* methods = methodList(); methods && !none) methods->setCurrentLine(method + 1);
    updateTitle();
    updateMenus();
    showControl(kNameField, !none && m_showMethodList);
    showControl(kNumberLabel, !none && m_showMethodList);
    showControl(kLineList, !none && !m_textMode);
    showControl(kTextView, !none && m_textMode);
    if (none) return;
    setControlText(kNameField, m_edited->buffer().name().view());
    setControlText(kNumberLabel, std::to_string(method) + ":");
    const int current = offset >= 1 ? m_edited->buffer().lineAtOffset(static_cast<size_t>(offset)) : line;
    // The parameter controls still show the former method. With a line still current, selectLine
    // below would store them into the new method, or return early if the line number happened to
    // be the same.
    m_currentLine = 0;
    // The marks are taken before the redraw because redrawLines puts them into the margin text.
    takeMarks();
    redrawLines(1, kLineCount, current);
    if (m_textMode) fillTextField();
    selectLine(current);
    if (method >= 1 && !m_edited->isMenuClass() && !m_busy) editorLinks().selectDesignItem(m_edited->ref(), method);
}

// Stores the line being left, then shows the new one. Called with the current line it only stores,
// which other methods rely on before they save, insert or delete. With keepCommand the caller has
// filled m_currentCommand and it is shown in place of the stored line.
void MethodEditorWindow::selectLine(int line, bool keepCommand) {
    if (m_edited->isReadOnly()) return;
    if (m_currentLine > 0 && !isDisabledWindow() && m_edited->currentMethod() >= 0) {
        EditableCommandLine stored;
        // The stored line is loaded first and the controls are laid over it, giving a full line to
        // compare with the buffer.
        m_edited->buffer().loadLine(m_currentLine, stored);
        storeParameters(stored);
        // A line left as it was keeps its stored form: its offsets, and the debugger's marks on them, stay put.
        if (m_edited->changesLine(m_currentLine, stored) && m_edited->storeLine(m_currentLine, stored))
            redrawLines(1, kLineCount, 0);
        else
            redrawLines(m_currentLine, m_currentLine, 0);
    }
    if (line == m_currentLine) return;
    m_currentLine = std::max(line, 0);
    // Letters typed towards a command name belong to the line being left.
    m_typedCommand.clear();
    if (MethodLineList* lines = lineList(); lines && m_currentLine > 0) lines->setCurrentLine(m_currentLine);
    showCommandList(m_currentLine != 0);
    if (!keepCommand) {
        if (m_currentLine >= 1)
            m_edited->buffer().loadLine(m_currentLine, m_currentCommand);
        else
            m_currentCommand.reset();
    }
    // A copy is passed, so the line being shown stays the same even if filling the controls
    // changes m_currentCommand.
    const EditableCommandLine shown = m_currentCommand;
    showParameters(shown, true);
}

// Rebuilds the list texts of a range of buffer lines and fits the list's length to the buffer. A
// current of 0 leaves the selection alone; updating is held back only when more than one line is
// drawn.
void MethodEditorWindow::redrawLines(int first, int last, int current) {
    MethodLineList* lines = lineList();
    if (!lines || m_edited->isReadOnly()) return;
    // The list has one line beyond the last used one, where a new command can be entered: a last
    // line of 3 gives 4 lines.
    const int count = std::max(m_edited->buffer().lastLine() + 1, 1);
    if (first != last) lines->setUpdateMode(false);
    for (int n = first; n <= std::min(last, kLineCount); ++n) {
        // Indentation 2 gives column 4, or 7 in debug mode, where three columns are kept free for
        // the mark.
        const int column = (m_debugMode ? 3 : 0) + 2 * m_edited->buffer().indentation(n);
        std::string text = m_edited->shortLineText(n);
        if (m_debugMode && m_edited->buffer().mark(n) > 0) text = marginText(m_edited->buffer().mark(n)) + text;
        constexpr size_t kShownLength = 240;
        constexpr size_t kEllipsis = 3;
        // A text of 300 bytes keeps its first 237 and gets three dots, 240 in all; one of 239
        // stays whole.
        if (text.size() > kShownLength - 1) text.replace(kShownLength - kEllipsis, std::string::npos, "...");
        const std::string shown = MethodLineList::withColumn(column, text);
        if (n <= count) {
            if (n > lines->lineCount())
                (void)lines->insertLine(0, shown);
            else
                (void)lines->setLine(n, shown, 0);
        }
    }
    while (lines->lineCount() > count) (void)lines->deleteLine(lines->lineCount());
    // The current line is set after lines were added and removed, so that it refers to the list's
    // final length.
    if (current >= 1) lines->setCurrentLine(current);
    if (first != last) lines->setUpdateMode(true);
}

void MethodEditorWindow::redrawMethodLines(int first, int last) {
    if (MethodNameList* methods = methodList(); methods && !m_edited->isReadOnly())
        methods->redrawRange(first + 1, last + 1, kMethodCount);
}

// Acts on methods when the method list or name field has the focus, otherwise on lines. In both
// cases pending edits are stored before the undo copy is taken, so the copy includes them.
void MethodEditorWindow::insertOrDelete(bool insert) {
    if (isDisabledWindow()) return;
    m_typedCommand.clear();
    const ScreenObject* focused = currentChild();
    const bool onMethods = focused && (focused->number() == kMethodList || focused->number() == kNameField);
    const int method = m_edited->currentMethod();
    if (onMethods && method >= 0) {
        if (!insert && !askYesNo(kDeleteMethodQuestion)) return;
        selectLine(m_currentLine);
        storeMethod();
        takeUndoCopy();
        // Only an insertion can fail here and beep. The comma expression runs the deletion and
        // then yields false.
        if (insert ? !m_edited->insertMethod(method) : (m_edited->deleteMethod(method), false)) return beep();
        // The marks carry method numbers, so they move along with the methods behind the inserted
        // or deleted one.
        shiftMarks(method, insert);
        m_currentLine = 0;
        redrawMethodLines(0, kLastMethod);
        selectMethod(method, 1);
        return;
    }
    if (m_currentLine < 1) return beep();
    selectLine(m_currentLine);
    // An insertion needs the last slot free, as the lines below move down by one.
    if (insert && m_edited->buffer().isSlotUsed(kLineCount)) return beep();
    takeUndoCopy();
    const int line = m_currentLine;
    // The controls still hold the line as it was before the change. Clearing the number keeps
    // selectLine from storing them into whichever line now has it, and makes it load that line
    // afresh.
    m_currentLine = 0;
    if (insert)
        (void)m_edited->insertLine(line);
    else
        m_edited->deleteLine(line);
    redrawLines(1, kLineCount, line);
    selectLine(line);
}

// Opens the line below the current one for typing. An empty slot there is used as it is; a used
// one is moved down first, which needs the last slot free.
void MethodEditorWindow::insertAfterCurrent() {
    const int line = m_currentLine;
    if (line < 1 || line >= kLineCount) return beep();
    m_typedCommand.clear();
    selectLine(line);
    if (m_edited->buffer().isSlotUsed(line + 1)) {
        if (m_edited->buffer().isSlotUsed(kLineCount)) return beep();
        (void)m_edited->insertLine(line + 1);
        redrawLines(1, kLineCount, 0);
    }
    redrawLines(line + 1, line + 1, line + 1);
    // A statement goes on in a line of its own: the new line takes the command, and its text is typed next.
    constexpr CommandNumber kExecuteStatement = 97;
    if (m_shownCommand == kExecuteStatement) {
        m_currentCommand.reset();
        m_currentCommand.setCommand(kExecuteStatement);
        // The first call shows the prepared command without loading the empty line. The second
        // finds the line already current and so stores the command from the controls into it.
        selectLine(line + 1, true);
        selectLine(line + 1);
        return setCurrentChild(findChild(kCalculation, false));
    }
    selectLine(line + 1);
    setCurrentChild(commandList());
}

// Deletes the lines selected in the given list. Selected methods are cleared in place and the
// marks of the others keep their method numbers, unlike in insertOrDelete, where the marks are
// shifted.
void MethodEditorWindow::deleteSelection(int32_t listId) {
    if (isDisabledWindow()) return;
    if (listId == kMethodList) {
        MethodNameList* methods = methodList();
        if (!methods) return;
        selectLine(m_currentLine);
        storeMethod();
        int first = -1;
        for (int32_t line = 1; line <= methods->lineCount(); ++line) {
            if (!methods->isLineSelected(line)) continue;
            m_edited->clearMethod(line - 1);
            dropMarks(line - 1);
            if (first < 0) first = line - 1;
        }
        if (first >= 0) sendMarks();
        // selectMethod begins by storing the current line and method. Both are forgotten first, so
        // that a cleared method isn't written back from the controls.
        m_edited->forgetCurrent();
        m_currentLine = 0;
        redrawMethodLines(0, kLastMethod);
        selectMethod(std::max(first, 0), 1);
        return;
    }
    MethodLineList* lines = lineList();
    if (!lines || m_edited->currentMethod() < 0) return;
    selectLine(m_currentLine);
    int lowest = 0;
    // Runs from the bottom up because a deletion moves the lines below it. With 3 and 5 selected,
    // 5 goes first and 3 is still in its place; the last one deleted, 3, is the lowest and is
    // selected afterwards.
    for (int32_t line = std::min(lines->lineCount(), kLineCount); line >= 1; --line) {
        if (!lines->isLineSelected(line)) continue;
        m_edited->deleteLine(line);
        lowest = line;
    }
    if (lowest == 0) return;
    m_currentLine = 0;
    redrawLines(lowest, kLineCount, lowest);
    selectLine(lowest);
}

}  // namespace pardo
