/*
 * Opens, fills and drives the window that edits the methods of one library class. The opening
 * functions look for an editor already on the class before they make one, and build() then selects
 * the method that the constructor put aside. Menu commands run through one table in
 * runMenuCommand(), while clicks and edit events reach listChosen() and editEvent(), which move
 * the current method and line or change them. Those handlers share the edited class and the
 * current line number, so a reload has to note the line, forget the method and select again, in
 * that order. Closing saves first and gives the class back afterwards.
 */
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
#include "runtime/devtools/editor/EditorSmallWindow.h"
#include "runtime/devtools/editor/MethodPicker.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/devtools/editor/ToolbarEditor.h"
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
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace editor_control;
using namespace editor_limits;

constexpr int32_t kRevertQuestion = 4002;
constexpr int32_t kCopyFailed = 4065;

/// The press on a field, before the field has tracked it.
bool isPressOnField(const Event& event) {
    const auto* press = dynamic_cast<const UiEvent*>(&event);
    return press &&
           (press->code() == kUiClassObject || press->code() == kUiClickOn || press->code() == kUiDoubleClickOn);
}

const PlaceholderRow kPlaceholders[] = {
    {kMethodList, ControlFieldKind::List},   {kLineList, ControlFieldKind::List},
    {kDataTypeList, ControlFieldKind::List}, {kCalculation, ControlFieldKind::Text},
    {kClassChoice, ControlFieldKind::List},  {kClassChoices, ControlFieldKind::List},
    {kMethodPicker, ControlFieldKind::List}, {kSecondMethodPicker, ControlFieldKind::List},
    {kTextView, ControlFieldKind::Text},     {kCommandList, ControlFieldKind::List},
};

const BuiltInWindowRow kEditorRow{.windowId = MethodEditorWindow::kWindowId,
                                  .templateId = MethodEditorWindow::kWindowId,
                                  .opener = OpenerRule::Fresh,
                                  .owner = OwnerRule::None,
                                  .placeholders = kPlaceholders};

/// The rules that enable menu items 2201 to 2220.
enum class EnableRule : uint8_t {
    EditableClass,
    MenuLineMethod,
    MethodCurrent,
    ChangeableMethod,
    NotDisabled,
    Debugger
};

// The item is the command number less 2200: the row {4, MenuLineMethod} governs command 2204, the
// line options.
struct EnableRow {
    int item;
    EnableRule rule;
};

// An item without a row, such as 5, makes itemEnabled() answer nothing, unless text mode has
// already settled it.
constexpr EnableRow kEnableRules[] = {
    {1, EnableRule::EditableClass},     {2, EnableRule::EditableClass}, {3, EnableRule::EditableClass},
    {4, EnableRule::MenuLineMethod},    {6, EnableRule::MethodCurrent}, {13, EnableRule::ChangeableMethod},
    {14, EnableRule::ChangeableMethod}, {17, EnableRule::NotDisabled},  {18, EnableRule::NotDisabled},
    {20, EnableRule::Debugger},
};

}  // namespace

// --- construction ---

MethodEditorWindow::MethodEditorWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int method)
    : BuiltInWindow(row, library), m_edited(std::make_unique<EditedClass>(*library, number)) {
    // Holds the method to show until build() reads it and puts kNoMethod back. A negative number
    // becomes method 0.
    m_savedMethod = std::max(method, 0);
    (void)library->setClassOwner(number, OwnerRole::First, this);
}

// Nothing is saved on this path, and the small windows are closed with false where windowClosing()
// passes true. After a regular close releaseClass() returns at once; it does its work here only
// for a window destroyed without windowClosing().
MethodEditorWindow::~MethodEditorWindow() {
    EditorSmallWindow::closeAllFor(*this, false);
    releaseClass();
}

void MethodEditorWindow::windowClosing() {
    // What the small windows hold goes into the method before it is stored.
    EditorSmallWindow::closeAllFor(*this, true);
    // Comes before releaseClass(), so that the class is still owned by this editor while its
    // changes are written.
    save(false);
    releaseClass();
}

void MethodEditorWindow::releaseClass() {
    // The exchange sets the flag and gives its old value, so the first call goes on and a later
    // one returns. The destructor can thus follow windowClosing() without reaching for a library
    // that may be gone.
    if (std::exchange(m_released, true)) return;
    installMenus(false);
    (void)m_edited->library().clearClassOwner(m_edited->classNumber(), OwnerRole::First, this);
}

// The control's id picks the field's class, and an id that no test below names ends as the line
// list. The handlers capture the bare window pointer, so a field must not call them once the
// window is destroyed.
std::unique_ptr<ScreenObject> MethodEditorWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                       const ScreenRect& rect) {
    ControlFieldRequest request = placeholderRequest(placeholder, rect, PlaceholderFrame::Border);
    if (placeholder.control == kTextView) {
        request.multiLine = true;
        request.verticalScroll = true;
        request.horizontalScroll = true;
        return std::make_unique<MethodTextField>(
            request, [this](const std::string& before, size_t caretLine) { textEdited(before, caretLine); },
            [this](ScreenPoint point) { return toggleAtCorner(point); },
            [this](int32_t command) { textViewCommand(command); },
            [this] {
                if (!m_edited->isReadOnly()) undo();
            });
    }
    if (placeholder.control == kDataTypeList) return std::make_unique<DataTypeList>(request);
    if (placeholder.control == kCalculation) return std::make_unique<ParameterCalcField>(request);
    if (placeholder.control == kClassChoice || placeholder.control == kClassChoices)
        return std::make_unique<ClassPickerList>(request);
    if (placeholder.control == kMethodPicker || placeholder.control == kSecondMethodPicker)
        return std::make_unique<MethodPickerList>(request);
    const CommandKeyHandler keys = [this](KeyCode key) { return commandKeyTyped(key); };
    if (placeholder.control == kCommandList) return std::make_unique<CommandListField>(request, keys);
    // The id is copied into the handler because the placeholder is only a reference for the length
    // of this call, while the handler lives on in the field. It lets editEvent() tell the method
    // list from the line list.
    const EditEventHandler edits = [this, id = placeholder.control](int32_t event) { return editEvent(event, id); };
    if (placeholder.control == kMethodList)
        return std::make_unique<MethodNameList>(
            request,
            [this](int method) { return m_edited->isReadOnly() ? std::string() : m_edited->methodListText(method); },
            edits);
    return std::make_unique<MethodLineList>(
        request, [this](ScreenPoint point) { return toggleAtCorner(point); },
        [this](int32_t line, ScreenPoint point, bool shift) { return marginPress(line, point, shift); }, edits, keys);
}

void MethodEditorWindow::build() {
    // Noted before the rest of the building can change the window's state; the debugger's own
    // setting replaces it below when its debug mode is on.
    m_createdDisabled = isDisabled();
    // While the debugger runs, its options say how an editor opens.
    const EditorOptions debugger = editorLinks().isDebuggerActive() ? editorLinks().editorOptions() : EditorOptions{};
    readNamePreference();
    initParameterArea();
    prepareClass();
    // Follows prepareClass(), which may have given a menu class its default methods, so that the
    // list shows those as well.
    if (MethodNameList* methods = methodList()) methods->redrawRange(1, kMethodCount, kMethodCount);
    updateTitle();
    // The number is taken out and the field cleared before the selection, so that selectMethod()
    // does not run with the opening request still in the field.
    const int method = m_savedMethod;
    m_savedMethod = kNoMethod;
    selectMethod(method, 1);
    if (debugger.debugMode) {
        m_createdDisabled = debugger.readOnlyLook;
        setDebugMode(true);
    }
}

// Libraries are compared by address: the same class number in another open library is a different
// class and does not match.
MethodEditorWindow* MethodEditorWindow::findFor(const Library& library, ClassNumber number) {
    return findWindowObject<MethodEditorWindow>([&](const MethodEditorWindow& editor) {
        return &editor.m_edited->library() == &library && editor.m_edited->classNumber() == number;
    });
}

// Gives null when the child is not a list field, so the result has to be tested before use.
ListField* MethodEditorWindow::list(int32_t id) const {
    return dynamic_cast<ListField*>(findChild(id, false));
}

MethodNameList* MethodEditorWindow::methodList() const {
    return dynamic_cast<MethodNameList*>(findChild(kMethodList, false));
}

MethodLineList* MethodEditorWindow::lineList() const {
    return dynamic_cast<MethodLineList*>(findChild(kLineList, false));
}

ListField* MethodEditorWindow::commandList() const {
    return list(kCommandList);
}

// Either reason is enough: the window itself is disabled, or its class is read-only. Commands and
// menu items ask this rather than isDisabled(), which knows nothing of the class.
bool MethodEditorWindow::isDisabledWindow() const {
    return isDisabled() || m_edited->isReadOnly();
}

// --- commands ---

bool MethodEditorWindow::runCommand(int32_t command) {
    const bool known = runMenuCommand(command);
    // Runs after unknown and refused commands too, since a command may have changed the mode or
    // the current method on which the items depend.
    updateMenus();
    return known;
}

// Looks the command up in the table, applies its refusals and runs it. True means that the command
// belongs to the editor, not that it did anything: a refused one gives true as well. kInsertAfter,
// for example, carries 4 | 2 = 6, so text mode or a disabled window stops it, and doCommand()
// still does not pass it on.
bool MethodEditorWindow::runMenuCommand(int32_t command) {
    using namespace editor_command;
    // When a command is refused: a temporary class beeps; a disabled window, or the wrong mode, does nothing.
    enum Refusal : uint8_t { kNever = 0, kTemporary = 1, kDisabled = 2, kInTextMode = 4, kInListMode = 8 };
    using Run = void (*)(MethodEditorWindow&);
    // The functions capture nothing, so they convert to plain function pointers and the table can
    // be constexpr; each gets the window as its argument instead.
    struct Row {
        int32_t command;
        uint8_t refusal;
        Run run;  ///< none for the commands that do nothing
    };
    static constexpr Row kRows[] = {
        {kInstallMenu, kTemporary,
         [](MethodEditorWindow& w) {
             // The edits are written first, so that the class operation finds them in the class.
             w.save(false);
             ClassRef ref = w.m_edited->ref();
             if (const int16_t error = doClassOperation(ref, class_operation::kInstallMenu); error != 0)
                 alertMessage(error);
         }},
        {kSave, kTemporary | kDisabled, [](MethodEditorWindow& w) { w.save(true); }},
        {kDesignSave, kTemporary | kDisabled, [](MethodEditorWindow& w) { w.save(true); }},
        {kRevert, kTemporary | kDisabled, [](MethodEditorWindow& w) { w.revert(); }},
        {kDesignRevert, kTemporary | kDisabled, [](MethodEditorWindow& w) { w.revert(); }},
        {kLineOptions, kDisabled,
         [](MethodEditorWindow& w) {
             // The same range as the MenuLineMethod rule, tested again because a command can come
             // through runCommand() without its menu item being asked.
             if (w.currentMethod() >= 0 && w.currentMethod() <= kLastMenuLine) w.openLineOptions();
         }},
        {kShowMethodList, kNever, [](MethodEditorWindow& w) { w.toggleMethodList(); }},
        {kInsert, kInTextMode, [](MethodEditorWindow& w) { w.insertOrDelete(true); }},
        {kDelete, kInTextMode, [](MethodEditorWindow& w) { w.insertOrDelete(false); }},
        {kInsertAfter, kInTextMode | kDisabled, [](MethodEditorWindow& w) { w.insertAfterCurrent(); }},
        {kTextMode, kNever, [](MethodEditorWindow& w) { w.setTextMode(!w.m_textMode); }},
        {kInsertHelpCommand, kInListMode, [](MethodEditorWindow& w) { w.insertHelpCommand(); }},
        {kParameterArea, kNever, [](MethodEditorWindow& w) { w.setParameterAreaHidden(!w.m_parameterAreaHidden); }},
        {kRun, kNever, [](MethodEditorWindow& w) { w.runCurrentMethod(); }},
        {kToText, kNever, [](MethodEditorWindow& w) { w.convertLines(true); }},
        {kFromText, kNever, [](MethodEditorWindow& w) { w.convertLines(false); }},
        {kCompactVariables, kDisabled, [](MethodEditorWindow& w) { w.compactVariables(); }},
        {kExportTemplates, kNever, [](MethodEditorWindow& w) { w.exportTemplates(); }},
        {kDebugMode, kNever, [](MethodEditorWindow& w) { w.setDebugMode(!w.m_debugMode); }},
        {kZoom, kDisabled, [](MethodEditorWindow& w) { w.openZoomWindow(); }},
        {kOpenCalled, kNever, [](MethodEditorWindow& w) { w.openCalledClass(); }},
        {kListSelected, kNever, [](MethodEditorWindow& w) { w.printMethods(true); }},
        {kListAll, kNever, [](MethodEditorWindow& w) { w.printMethods(false); }},
        {kMethodTable, kNever,
         [](MethodEditorWindow& w) {
             w.save(false);
             (void)openMethodTablePopup(w.m_edited->library(), w.m_edited->classNumber());
         }},
        {2207, kNever, nullptr},
        {2208, kNever, nullptr},
        {2212, kNever, nullptr},
        {2215, kNever, nullptr},
        {2216, kNever, nullptr},
        {2219, kNever, nullptr},
        {2227, kNever, nullptr},
        {kMethodsShown, kNever, nullptr},
    };
    const auto* row = std::ranges::find(kRows, command, &Row::command);
    if (row == std::end(kRows)) {
        // Only design commands without a row get this far. 2402, 2403 and 2406 lie between 2401
        // and 2499 but are found in the table, so the links never see them; 2410 goes to the
        // links, and 2500 is left to the caller.
        if (command < kFirstDesign || command > kLastDesign) return false;
        editorLinks().runDesignCommand(m_edited->ref(), command);
        return true;
    }
    // Tested before the other refusals, so a temporary class beeps even when its window is
    // disabled.
    if ((row->refusal & kTemporary) != 0 && m_edited->isTemporary()) {
        beep();
        return true;
    }
    const bool refused = ((row->refusal & kDisabled) != 0 && isDisabledWindow()) ||
                         ((row->refusal & kInTextMode) != 0 && m_textMode) ||
                         ((row->refusal & kInListMode) != 0 && !m_textMode);
    // A row without a function is still answered with true, which keeps its command from the base
    // window.
    if (!refused && row->run) row->run(*this);
    return true;
}

void MethodEditorWindow::revert() {
    constexpr int32_t kClassReplaced = 27;
    // The reload itself is done by notify() under the same code, 27; the constant here and the one
    // there must stay equal.
    if (askYesNo(kRevertQuestion)) notify(kClassReplaced, 0, 0);
}

void MethodEditorWindow::toggleMethodList() {
    m_showMethodList = !m_showMethodList;
    showControl(kMethodList, m_showMethodList);
    // The name and number describe the current method, so they stay hidden when none is current
    // even though the list comes back.
    showControl(kNameField, m_showMethodList && currentMethod() >= 0);
    showControl(kNumberLabel, m_showMethodList && currentMethod() >= 0);
    updateTitle();
}

std::optional<bool> MethodEditorWindow::itemEnabled(int n) const {
    const bool disabled = isDisabledWindow();
    const int method = m_edited->currentMethod();
    const auto* row = std::ranges::find_if(kEnableRules, [n](const EnableRow& r) { return r.item == n; });
    // These are the items of kInsert, kDelete and kInsertAfter, the commands that the table
    // refuses in text mode. They are tested before the rules, so item 17 is off in text mode and
    // otherwise follows NotDisabled.
    const bool textModeItem = n == 13 || n == 14 || n == 17;
    if (m_textMode && textModeItem) return false;
    if (row == std::end(kEnableRules)) return std::nullopt;
    switch (row->rule) {
        case EnableRule::EditableClass: return !disabled && !m_edited->isTemporary();
        case EnableRule::MenuLineMethod: return !disabled && method >= 0 && method <= kLastMenuLine;
        case EnableRule::MethodCurrent: return method >= 0;
        case EnableRule::ChangeableMethod: return !disabled && method >= 0;
        case EnableRule::NotDisabled: return !disabled;
        case EnableRule::Debugger: return editorLinks().isDebuggerActive();
    }
    return std::nullopt;
}

void MethodEditorWindow::doCommand(int32_t command, int32_t first, int32_t second) {
    if (!runCommand(command)) BuiltInWindow::doCommand(command, first, second);
}

// --- events ---

void MethodEditorWindow::activationChanged(bool active) {
    if (active) {
        // The line and the text selection are noted first, because the reload below resets the
        // line and fills the view anew.
        const int line = m_currentLine;
        MethodTextField* field = m_textMode ? textField() : nullptr;
        const std::optional<std::pair<size_t, size_t>> selection =
            field ? std::optional(std::pair(field->editor().selectionStart(), field->editor().selectionEnd()))
                  : std::nullopt;
        // What changed while another window was current (the zoom window's text) is kept before the reload.
        selectLine(m_currentLine);
        storeMethod();
        // Without this the method would still count as current and its stored form would not be
        // taken afresh. It must follow storeMethod(), which needs the current method.
        m_edited->forgetCurrent();
        const int method = methodList() ? methodList()->currentLine() - 1 : 0;
        m_currentLine = 0;
        selectMethod(method, std::max(line, 1));
        // Coming back to the text view, the user finds the selection where it was.
        if (field && selection) field->setSelection(selection->first, selection->second);
        if (!m_edited->isReadOnly()) installMenus(true);
        takeUndoCopy();
        if (m_debugMode && editorLinks().isDebuggerActive()) editorLinks().debugModeChanged(*this, true);
        rebuildMarks();
        // Editing holds the methods that would run: the mode flag goes on unless methods are running.
        if (methodQueue().isEmpty()) shellHost().enterMode();
        return;
    }
    // The undo copy goes here and a new one is taken on the next activation, so undo does not
    // reach back across a change of window.
    m_edited->dropSnapshot();
    save(false);
    installMenus(false);
}

void MethodEditorWindow::notify(int32_t code, int32_t a, int32_t b) {
    constexpr int32_t kClosing = 9;
    constexpr int32_t kTakeUndoCopy = 10;
    constexpr int32_t kMethodChanged = 11;
    constexpr int32_t kMarksChanged = 14;
    constexpr int32_t kDebuggerPosition = 15;
    constexpr int32_t kModeFlag = 19;
    constexpr int32_t kMenusChanged = 21;
    constexpr int32_t kUpperCaseNamesChanged = 25;
    constexpr int32_t kClassReplaced = 27;
    constexpr int32_t kLibrariesChanged = 28;
    switch (code) {
        case kLibrariesChanged: refillClassPickers(); break;
        case kClosing: save(false); break;
        case kTakeUndoCopy: takeUndoCopy(); break;
        case kMethodChanged:
            // A first value of 0 stands for the method chosen in the list. With method 5 current,
            // a notice for 5 loads it again at the line it was on, while one for 12 only redraws
            // the method list.
            if (a == 0 || a == currentMethod()) {
                const int line = m_currentLine;
                m_edited->forgetCurrent();
                m_currentLine = 0;
                selectMethod(a == 0 ? methodList()->currentLine() - 1 : a, std::max(line, 1));
            }
            redrawMethodLines(0, kLastMethod);
            break;
        case kMarksChanged:
            if (m_edited->buffer().isChanged()) storeMethod();
            rebuildMarks();
            attachMethodInstance();
            break;
        case kDebuggerPosition: positionFromDebugger({a, b}); break;
        case kModeFlag: modeFlagChanged(a != 0); break;
        case kUpperCaseNamesChanged: readNamePreference(); break;
        case kMenusChanged:
            // Taking the menus out and putting them back builds them anew; an editor whose menus
            // are not in the bar is left alone.
            if (!m_menu.empty()) {
                installMenus(false);
                installMenus(true);
            }
            break;
        case kClassReplaced:
            // The library must drop its loaded copy before the new EditedClass is made, or that
            // would start from the old data.
            m_edited->library().forgetClass(m_edited->classNumber());
            // The old object lives until the new one is complete, so its library and number can be
            // used as arguments here.
            m_edited = std::make_unique<EditedClass>(m_edited->library(), m_edited->classNumber());
            // The loaded copy that named this editor its owner went with the old one: the class operations find
            // the editor through its owner, and close it with its library.
            (void)m_edited->library().setClassOwner(m_edited->classNumber(), OwnerRole::First, this);
            // The old line number belonged to the replaced data; 0 keeps selectMethod() from
            // treating it as a line still to be stored.
            m_currentLine = 0;
            redrawMethodLines(0, kLastMethod);
            selectMethod(0, 1);
            break;
        default: break;
    }
    // Every code goes on to the base window, including those handled above.
    BuiltInWindow::notify(code, a, b);
}

void MethodEditorWindow::defaultEventAction(Event& event, EventSlot& slot) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    ScreenObject* target = ui && !ui->targetGone() ? ui->target() : nullptr;
    auto* inner = target ? dynamic_cast<WindowObject*>(target->parent()) : nullptr;
    // Only one level of nesting counts: the target's parent must be a window with a number of its
    // own, and that window must lie directly in this one.
    if (inner && inner != this && inner->parent() == this && inner->windowId() != 0)
        return inner->defaultEventAction(event, slot);
    BuiltInWindow::defaultEventAction(event, slot);
}

bool MethodEditorWindow::handleAction(const WindowAction& action, Event& event, EventSlot& /*slot*/) {
    using Kind = WindowAction::Kind;
    const int32_t id = action.control;
    if ((action.is(Kind::Click) || action.is(Kind::DoubleClick)) && (id == kMethodList || id == kLineList)) {
        // A press comes first as the press on the list, which the list tracks itself to choose the line it lies on
        // (or to open the margin's menu); it tells the click when the press is released.
        if (!isPressOnField(event)) listChosen(id, action.is(Kind::DoubleClick));
        // False for the press leaves the list to track it; true for the later click ends the
        // matter here.
        return !isPressOnField(event);
    }
    if (action.editedOrLeft() && id == kNameField && currentMethod() >= 0) {
        if (controlText(kNameField) != m_edited->buffer().name().view()) storeMethod();
        // Tab goes on to the next control once the name is stored.
        return action.is(Kind::Edited);
    }
    // The parameter area is asked first, so it sees Accept and Cancel too; those two count as
    // handled whatever it answers.
    return parameterEvent(action) || action.is(Kind::Accept) || action.is(Kind::Cancel);
}

void MethodEditorWindow::listChosen(int32_t id, bool twice) {
    if (id == kMethodList) {
        const int32_t line = methodList() ? methodList()->currentLine() : 0;
        if (twice) {
            if (m_edited->isMenuClass() && line - 1 <= kLastMenuLine && !isDisabledWindow()) openLineOptions();
            return;
        }
        // Choosing the method that is already current changes nothing. For another one the undo
        // copy is taken while the old method is still current.
        if (line - 1 != currentMethod()) {
            takeUndoCopy();
            selectMethod(line - 1, 1);
        }
        return;
    }
    if (currentMethod() >= 0 && lineList()) selectLine(lineList()->currentLine());
    if (m_debugMode && currentMethod() >= 0 && editorLinks().isDebuggerActive()) {
        // A double click makes the line the go point; the method goes to the debugger as it stands.
        if (twice) storeMethod();
        // The debugger gets the line's code offset, not its number. The call has to follow
        // selectLine(), or the offset would be that of the line left behind.
        editorLinks().debugLineSelected(m_edited->ref(), currentMethod(), currentPosition().second, twice);
    }
}

bool MethodEditorWindow::editEvent(int32_t event, int32_t listId) {
    if (listId != kMethodList && listId != kLineList) return false;
    // Clicks are answered before the read-only test, so a read-only class can still be walked
    // through.
    if (event == kUiClick || event == kUiDoubleClick) {
        listChosen(listId, event == kUiDoubleClick);
        return true;
    }
    if (m_edited->isReadOnly()) return false;
    switch (event) {
        case kUiCut:
            // Cut copies first and deletes only after that succeeded; on a failure the selection
            // stays, and the event still counts as handled.
            if (copySelection(listId) != 0) {
                alertMessage(kCopyFailed);
                return true;
            }
            takeUndoCopy();
            deleteSelection(listId);
            break;
        case kUiCopy:
            if (copySelection(listId) != 0) alertMessage(kCopyFailed);
            break;
        case kUiPaste: pasteInto(listId); break;
        case kUiClear:
            takeUndoCopy();
            deleteSelection(listId);
            break;
        case kUiUndo: undo(); break;
        case kUiMenuOpening: showEditMenuState(listId); break;
        default: return false;
    }
    return true;
}

void MethodEditorWindow::showEditMenuState(int32_t listId) {
    enum EditCommand : int32_t { kUndo = 1, kCut = 2, kPaste = 4, kClear = 5 };
    EditMenuState& state = editMenuState();
    // Everything starts enabled, and only the four commands named above are then restricted.
    state.setAll(true);
    const bool changeable = !isDisabledWindow();
    state.setEnabled(kUndo, m_edited->hasSnapshot());
    state.setEnabled(kCut, changeable);
    state.setEnabled(kClear, changeable);
    // The clipboard must hold what the list takes: copied lines do not enable Paste in the method
    // list, nor copied methods in the line list.
    state.setEnabled(kPaste,
                     changeable && isOnClipboard(listId == kMethodList ? EditorFormat::Methods : EditorFormat::Lines));
    updateEditMenu(state);
}

// --- opening ---

MethodEditorWindow* openMethodEditorAt(Library& library, ClassNumber number, int method, int lineOffset, bool debug) {
    MethodEditorWindow* editor = MethodEditorWindow::findFor(library, number);
    if (!editor) editor = BuiltInWindow::openWindow<MethodEditorWindow>(kEditorRow, &library, number, method);
    if (!editor) return nullptr;
    // Debug mode is set before the move, so that the method and line are selected with it already
    // on.
    if (debug) editor->setDebugMode(true);
    // Needed for a new window as well, since its constructor takes a method but no line offset.
    editor->setClass(library, number, method, lineOffset);
    if (NativeWindow* native = editor->nativeWindow()) native->bringToFront(true);
    return editor;
}

int16_t openMethodEditor(Library& library, ClassNumber number, int method) {
    if (method < 0) method = 0;
    // A separate EditedClass reads the attributes before any window exists, so a hidden class is
    // turned away without an editor being built.
    EditedClass probe(library, number);
    if (probe.isReadOnly()) {
        const TextId hidden{class_operation_error::kHidden};
        alertMessage(class_operation_error::kHidden, fillText(hidden, probe.className()).view());
        // The user has already had the message, so this is not reported as the failure 1, which
        // stands for a window that could not be made.
        return 0;
    }
    if (MethodEditorWindow* open = MethodEditorWindow::findFor(library, number)) {
        open->setClass(library, number, method);
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return 0;
    }
    return BuiltInWindow::openWindow<MethodEditorWindow>(kEditorRow, &library, number, method) ? 0 : 1;
}

void registerMethodEditorOpening() {
    // The opener's position is used as the method number. A reference without a library opens
    // nothing, and the result of the opening is dropped.
    registerClassOpener(MethodEditorWindow::kOpenCode, [](const ClassRef& ref, int position) {
        if (ref.library) (void)openMethodEditor(*ref.library, ref.number, position);
    });
}

}  // namespace pardo
