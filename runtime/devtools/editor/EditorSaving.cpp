// The method editor's saving, its undo copy, its title and its modes.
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

constexpr TextId kTitleMenuClass{2808};
constexpr TextId kTitleMenuClassNumbered{2809};
constexpr TextId kTitleClass{2810};
constexpr TextId kTitleMethodZero{2811};
constexpr TextId kTitleNumbered{2812};
// Appended to a class or method title, not used alone.
constexpr TextId kTitleReadOnly{2875};
constexpr TextId kTitleNoClass{20046};
constexpr TextId kTitleTemporary{24016};

}  // namespace

// Runs only while a save is due. In save mode the due flag stays set, so later calls save again;
// otherwise this call uses it up.
void MethodEditorWindow::save(bool flushToDisk) {
    if (!m_saveDue) return;
    if (!m_saveMode) m_saveDue = false;
    // The caret line is compiled and the method stored before writeClass, so that the class
    // written holds the latest edits.
    selectLine(m_currentLine);
    compileCaretLine();
    storeMethod();
    // For a disabled window or a temporary class the work ends with the stored method, and
    // writeClass is not called.
    if (isDisabledWindow() || m_edited->isTemporary()) return;
    if (const int16_t error = m_edited->writeClass(flushToDisk); error != 0) alertMessage(error);
}

// Stores the current method whatever class is named, and leaves writing the class to save.
void MethodEditorWindow::storePendingChanges(Library& /*library*/, ClassNumber /*number*/) {
    if (isDisabledWindow()) return;
    selectLine(m_currentLine);
    storeMethod();
}

// Switching the mode off also makes a save due: the next save still runs, and then clears the
// flag.
void MethodEditorWindow::modeFlagChanged(bool on) {
    m_saveDue = true;
    m_saveMode = on;
}

// The pending edits are stored first, so that the snapshot includes them. The marks, the current
// line and the selected lines of both lists are kept beside it, for undo to put back.
void MethodEditorWindow::takeUndoCopy() {
    selectLine(m_currentLine);
    storeMethod();
    constexpr int32_t kNoMemory = 4073;
    m_savedMarks = m_marks;
    if (!m_edited->takeSnapshot()) return alertMessage(kNoMemory);
    m_savedMethod = m_edited->currentMethod();
    m_savedLine = m_currentLine;
    m_savedMethodSelection.clear();
    m_savedLineSelection.clear();
    if (const MethodNameList* methods = methodList())
        for (int32_t line = 1; line <= methods->lineCount(); ++line)
            if (methods->isLineSelected(line)) m_savedMethodSelection.push_back(line);
    if (const MethodLineList* lines = lineList())
        for (int32_t line = 1; line <= lines->lineCount(); ++line)
            if (lines->isLineSelected(line)) m_savedLineSelection.push_back(line);
}

void MethodEditorWindow::undo() {
    if (!m_edited->hasSnapshot()) return;
    // Local copies keep these values fixed even if a call below replaces the members.
    const int method = m_savedMethod;
    const int line = m_savedLine;
    const std::vector<int32_t> methodSelection = m_savedMethodSelection;
    const std::vector<int32_t> lineSelection = m_savedLineSelection;
    // No line is current while the class is replaced; the saved line goes to selectMethod
    // afterwards. The new snapshot taken right after restoring makes the restored state the next
    // undo copy.
    m_currentLine = 0;
    (void)m_edited->restoreSnapshot();
    (void)m_edited->takeSnapshot();
    // The saved marks must be sent before rebuildMarks, which fetches the debugger's marks over
    // m_marks and would otherwise lose them.
    if (m_savedMarks) {
        m_marks = *m_savedMarks;
        sendMarks();
    }
    rebuildMarks();
    dropCachedDefinitions();
    redrawMethodLines(0, kLastMethod);
    m_currentLine = 0;
    selectMethod(method, line);
    if (MethodNameList* methods = methodList())
        for (const int32_t selected : methodSelection) methods->selectLine(selected, true);
    if (MethodLineList* lines = lineList())
        for (const int32_t selected : lineSelection) lines->selectLine(selected, true);
}

// --- title, area and modes ---

void MethodEditorWindow::updateTitle() {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    // A temporary class gets a fixed title, without its name or the read-only addition.
    if (m_edited->isTemporary()) return native->setTitle(std::string(resourceText(kTitleTemporary)));
    const int method = m_edited->currentMethod();
    // The number appears only while the method list is hidden and a method is current.
    const bool numbered = !m_showMethodList && method >= 0;
    TextId title = kTitleClass;
    // The menu class is tested first, so its method 0 shows a number, while method 0 of another
    // class has a title of its own without one. Method 7 of an ordinary class is filled with the
    // name and "7".
    if (m_edited->isMenuClass())
        title = numbered ? kTitleMenuClassNumbered : kTitleMenuClass;
    else if (numbered)
        title = method == 0 ? kTitleMethodZero : kTitleNumbered;
    const bool withNumber = numbered && title != kTitleMethodZero;
    // The classes of other libraries than the current one are named with their library.
    const std::string name =
        libraryPrefixOf(&m_edited->library(), applicationLayer().defaultLibrary()) + m_edited->className();
    std::string text = withNumber ? paths::fillMarks(resourceText(title), {name, std::to_string(method)})
                                  : paths::fillMarks(resourceText(title), {name});
    if (m_edited->isReadOnly()) text += resourceText(kTitleReadOnly);
    native->setTitle(text);
}

void MethodEditorWindow::setParameterAreaHidden(bool hidden) {
    if (m_createdDisabled || hidden == m_parameterAreaHidden) return;
    m_parameterAreaHidden = hidden;
    setChecked(kParameterBox, !hidden);
    if (hidden) {
        // Hides the whole run of control ids between these two, so a control given an id inside
        // the run is hidden with them.
        for (int32_t id = kCommandList; id <= kLastParameter; ++id) showControl(id, false);
        for (const int32_t label : {905, 906, 907, kCommentLabel, kTypeLabel, kLengthLabel, kApply, kDataLiteral})
            showControl(label, false);
    } else {
        showCommandList(m_currentLine != 0);
        layoutParameters(m_currentCommand.command(), true);
        // A copy is passed, so the argument stays the same even if showParameters changes
        // m_currentCommand.
        const EditableCommandLine shown = m_currentCommand;
        showParameters(shown, false);
    }
    updateEcho();
}

// Acts only while the area is hidden. It also drops the command name typed so far, so that later
// typing starts a new one.
void MethodEditorWindow::updateEcho() {
    if (!m_parameterAreaHidden) return;
    setControlText(kEcho, resourceText(editor_text::kAreaHidden));
    m_typedCommand.clear();
}

void MethodEditorWindow::setTextMode(bool on) {
    if (on == m_textMode || isDisabledWindow()) return;
    if (on) {
        // The current line is selected before the mode changes, and the text field is filled after
        // it.
        selectLine(m_currentLine);
        m_textMode = true;
        fillTextField();
        updateHelpLine(true);
    } else {
        // The caret line is compiled before the mode changes and the list is redrawn, so that the
        // list shows what was last typed as text.
        compileCaretLine();
        m_textMode = false;
        // While the area is hidden, the echo keeps the text that updateEcho put there.
        if (!m_parameterAreaHidden) setControlText(kEcho, "");
        redrawLines(1, kLineCount, m_currentLine);
    }
    // With a current method exactly one of the two views shows; without one, both are hidden.
    showControl(kLineList, !on && currentMethod() >= 0);
    showControl(kTextView, on && currentMethod() >= 0);
    const EditableCommandLine shown = m_currentCommand;
    showParameters(shown, true);
}

}  // namespace pardo
