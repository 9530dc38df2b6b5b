// The method editor's commands that work on the class as a whole or on lines in bulk: turning lines into text lines
// and back, running the current method, compacting the variables, the command templates, opening the class that a
// line calls and the default methods of a new menu class.
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/LibraryViews.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/compiler/CommandTemplates.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/output/listings/MethodListing.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

using namespace editor_limits;

constexpr TextId kFirstDefaultMethod{2850};
// 21 methods, numbers 0 to 20, one for each line that a menu class can have.
constexpr int kDefaultMethods = kLastMenuLine + 1;
constexpr char kNoMethodMark = '-';
// convertLines passes over results up to this number without an alert.
constexpr int16_t kLastQuietResult = 99;

/// Drops the class variables that neither the class's items nor its methods use, and numbers the rest from 1 again
/// in every reference to them.
void compactClassVariables(Library& library, ClassNumber number) {
    // The first pass over the class only collects the variable numbers in use. If it fails the
    // function returns, because a variable missing from an incomplete collection would be dropped
    // as unused.
    ItemNumberMap used(ItemNumberMap::Mode::CollectInGroup, item_group::kClassVariables);
    if (const std::unique_ptr<ListAccess> view = classDataView(library, number);
        !view || view->remapItems(used) != ErrorCode::None)
        return;
    MethodList methods(library, number);
    DefinitionList variables = methods.classVariables();
    // The purge also enters the new numbers in the map, which the second pass uses to rewrite the
    // references.
    const DefinitionList::Purge purge = variables.purgeUnused(used, true);
    if (!purge.changed) return;
    // The shortened list is stored before the references are renumbered. The second pass is left
    // out when variables were dropped but none of the others got a new number.
    methods.storeClassVariables(variables, true);
    if (const std::unique_ptr<ListAccess> view = classDataView(library, number); view && purge.renumbered)
        (void)view->remapItems(used);
}

}  // namespace

std::vector<int> MethodEditorWindow::chosenLines() const {
    std::vector<int> lines;
    if (m_textMode) {
        if (const MethodTextField* field = textField()) {
            const std::string& text = field->editor().text();
            // Text lines are counted from 0 and method lines from 1, hence the + 1 below. A caret
            // without a selection gives its own line, and lines past 120 are ignored.
            const size_t first = MethodTextField::lineAt(text, field->editor().selectionStart());
            const size_t last = MethodTextField::lineAt(text, field->editor().selectionEnd());
            for (size_t line = first; line <= last && line < static_cast<size_t>(kLineCount); ++line)
                lines.push_back(static_cast<int>(line) + 1);
        }
        return lines;
    }
    if (const MethodLineList* list = lineList())
        for (int32_t line = 1; line <= std::min(list->lineCount(), kLineCount); ++line)
            if (list->isLineSelected(line)) lines.push_back(line);
    return lines;
}

void MethodEditorWindow::convertLines(bool toText) {
    if (isDisabledWindow() || currentMethod() < 0) return beep();
    // The line at the caret may have been typed but not yet compiled, and the loop below reads its
    // lines from the buffer.
    if (m_textMode) compileCaretLine();
    selectLine(m_currentLine);
    // One undo copy covers the whole conversion, so it is taken before the first line is stored.
    takeUndoCopy();
    const ItemScope& scope = m_edited->lineScope();
    bool handled = false;
    bool reindented = false;
    for (const int n : chosenLines()) {
        if (!m_edited->buffer().isSlotUsed(n)) continue;
        EditableCommandLine line;
        m_edited->buffer().loadLine(n, line);
        if (toText) {
            // A line that cannot be turned into a comment is passed over and does not count as
            // handled.
            if (!line.toComment(m_edited->ref(), scope)) continue;
        } else {
            if (line.command() != command::kComment) continue;
            const std::string text(asText(line.getParameter(0).bytes));
            // Compiled with the method's scope and locals, so that the text can name the same
            // variables as the method's other lines.
            CompileContext context{.scope = scope, .localVariables = m_edited->buffer().localDefinitions()};
            EditableCommandLine compiled;
            if (const LineError error = parseCommandText(context, text, compiled)) {
                // In the line list an error above 99 is shown and ends the conversion, while the
                // lines already converted stay so. In text mode, or with a lower number, the line
                // keeps its text and the loop goes on.
                if (!m_textMode && error.number > kLastQuietResult) {
                    alertMessage(error.number, error.message);
                    break;
                }
                continue;
            }
            line = compiled;
        }
        handled = true;
        // storeLine must stay on the left of the ||: on the right it would be skipped, and the
        // line not stored, once reindented is true.
        reindented = m_edited->storeLine(n, line) || reindented;
        if (m_textMode) replaceTextLine(static_cast<size_t>(n - 1), textLineOf(n));
    }
    if (!handled) return beep();
    redrawLines(1, kLineCount, 0);
    // The current line may be among the converted ones, so it is loaded again before its
    // parameters are shown.
    m_edited->buffer().loadLine(std::max(m_currentLine, 1), m_currentCommand);
    const EditableCommandLine shown = m_currentCommand;
    showParameters(shown, true);
}

void MethodEditorWindow::runCurrentMethod() {
    if (currentMethod() < 0) return beep();
    // Saved first because the new instance is given only the class and method number, not the edit
    // buffer.
    save(false);
    // Whatever was waiting in the queue is dropped. The instance is only posted here, at the
    // front, which is where EditedClass::attachInstance looks for a running method.
    methodQueue().clear();
    methodQueue().postFront(
        std::make_unique<MethodInstance>(&m_edited->library(), m_edited->classNumber(), currentMethod()));
}

void MethodEditorWindow::printMethods(bool chosenOnly) {
    save(false);
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return beep();
    std::vector<int> chosen;
    if (const MethodNameList* methods = methodList(); methods && chosenOnly)
        for (int32_t line = 1; line <= std::min(methods->lineCount(), kMethodCount); ++line)
            if (methods->isLineSelected(line)) chosen.push_back(line - 1);
    const DestinationCode code = output->destinations().settings().code;
    (void)listMethods(*output, code, m_edited->ref(),
                      chosenOnly ? std::optional<std::span<const int>>(chosen) : std::nullopt);
}

void MethodEditorWindow::compactVariables() {
    constexpr int32_t kLibraryTooQuestion = 25130;
    constexpr TextId kCompactingLibrary{2817};
    constexpr TextId kCompactingClass{2813};
    selectLine(m_currentLine);
    // The compacting works on the class's stored data, so a variable used only in the edit buffer
    // would otherwise seem unused.
    storeMethod();
    Library& library = m_edited->library();
    // The question about the whole library is put only while Shift is held. An error there is
    // shown but does not stop the compacting of this class.
    if (desktop().isKeyDown(VirtualKey::Shift) && askYesNo(kLibraryTooQuestion)) {
        const WorkingMessage working(kCompactingLibrary);
        if (const DataFileError error = pruneLibraryVariables(library); error != DataFileError::None)
            alertMessage(static_cast<int32_t>(error));
    }
    {
        const WorkingMessage working(kCompactingClass);
        compactClassVariables(library, m_edited->classNumber());
        // Made after the class variables were compacted, so that it starts from the class data as
        // it now stands.
        MethodList methods(library, m_edited->classNumber());
        methods.renumberAllLocals();
    }
    // Method and line are noted before they are reset below, so that the same place can be shown
    // again. With no method current, method 0 is opened.
    const int method = currentMethod() >= 0 ? currentMethod() : 0;
    const int line = m_currentLine;
    dropCachedDefinitions();
    // The buffer's lines still carry the old variable numbers, so the method must be read again
    // from the table.
    m_edited->forgetCurrent();
    m_currentLine = 0;
    redrawMethodLines(0, kLastMethod);
    selectMethod(method, std::max(line, 1));
}

void MethodEditorWindow::exportTemplates() {
    if (const DataFileError error = exportCommandTemplates(); error != DataFileError::None)
        alertMessage(static_cast<int32_t>(error));
}

void MethodEditorWindow::openCalledClass() {
    if (m_currentLine < 1) return beep();
    selectLine(m_currentLine);
    EditableCommandLine line;
    m_edited->buffer().loadLine(m_currentLine, line);
    const ClassResolution found =
        resolveClassParameter(line, false, m_edited->ref(), m_edited->lineScope(), {.number = true});
    if (found.result != MethodError::None || !found.owner.library) return beep();
    // A call into the class being edited only changes the method shown here, provided that the
    // line names one from 0 to 500.
    if (found.owner.library == &m_edited->library() && found.owner.number == m_edited->classNumber()) {
        if (found.method < 0 || found.method > kLastMethod) return beep();
        return selectMethod(found.method, 1);
    }
    ClassRef ref = found.owner;
    // Another class opens at the called method when the line names one, otherwise in its design
    // view.
    const int code = found.method >= 0 ? class_operation::kMethodDesign : class_operation::kDesign;
    if (const int16_t error = doClassOperation(ref, code, std::nullopt, found.method); error != 0) alertMessage(error);
}

void MethodEditorWindow::prepareClass() {
    if (!m_edited->isMenuClass()) return;
    // A single method with a name or code is enough to leave the class as it is.
    for (int method = 0; method <= kLastMethod; ++method)
        if (!m_edited->isEmptyMethod(method)) return;
    MethodList methods(m_edited->library(), m_edited->classNumber());
    for (int n = 0; n < kDefaultMethods; ++n) {
        // The names lie in consecutive texts: method 3 takes text 2853. An empty text ends the
        // list, while one that begins with "-" leaves just that method without a name.
        const std::string_view name = resourceText(kFirstDefaultMethod + n);
        if (name.empty()) break;
        if (name.front() == kNoMethodMark) continue;
        methods.selectRow(n);
        methods.setRowName(name);
    }
    // The names went straight into the table, so the next selection must load the method again to
    // show them.
    m_edited->forgetCurrent();
}

}  // namespace pardo
