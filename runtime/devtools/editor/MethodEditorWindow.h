#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/devtools/editor/EditedClass.h"
#include "runtime/devtools/editor/EditorControls.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorOpening.h"
#include "runtime/devtools/editor/TextSearch.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/compiler/CommandChooser.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class ListField;
class MethodInstance;
class MethodLineList;
class MethodNameList;
class MethodTextField;

/// The menu commands of the method editor.
namespace editor_command {
constexpr int32_t kInstallMenu = 2201;
constexpr int32_t kSave = 2202;
constexpr int32_t kRevert = 2203;
constexpr int32_t kLineOptions = 2204;
constexpr int32_t kShowMethodList = 2205;
constexpr int32_t kOpenCalled = 2206;
constexpr int32_t kListSelected = 2209;
constexpr int32_t kListAll = 2210;
constexpr int32_t kRun = 2211;
constexpr int32_t kInsert = 2213;
constexpr int32_t kDelete = 2214;
constexpr int32_t kInsertAfter = 2217;
constexpr int32_t kCompactVariables = 2218;
constexpr int32_t kDebugMode = 2220;
constexpr int32_t kToText = 2221;
constexpr int32_t kFromText = 2222;
constexpr int32_t kInsertHelpCommand = 2223;
constexpr int32_t kZoom = 2224;
constexpr int32_t kTextMode = 2225;
constexpr int32_t kParameterArea = 2226;
constexpr int32_t kExportTemplates = 2228;
constexpr int32_t kMethodTable = 2229;
constexpr int32_t kDesignSave = 2402;
constexpr int32_t kDesignRevert = 2403;
constexpr int32_t kMethodsShown = 2406;
constexpr int32_t kFirstDesign = 2401;
constexpr int32_t kLastDesign = 2499;
}  // namespace editor_command

/// Window 200: the methods of one class of an open library. The method list shows the class's 501 methods, the line
/// list the current method's lines, and the parameter area below them the current line's command and parameters; a
/// line is stored back when another becomes current or the area is left, and the class is written when the window
/// saves. It holds the class open as its owner, so the library asks it for its changes before writing the class.
class MethodEditorWindow final : public BuiltInWindow, public ClassOwner, public ClassNameShown {
public:
    static constexpr int32_t kWindowId = 200;

    MethodEditorWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, int method);
    ~MethodEditorWindow() override;
    /// A closing window lets go of its class and menus at once: its library may be gone before the window is.
    void windowClosing() override;

    /// The open code of the class operations that opens the editor.
    static constexpr int kOpenCode = 200;

    /// The open editor of the class, or null.
    static MethodEditorWindow* findFor(const Library& library, ClassNumber number);

    EditedClass& edited() { return *m_edited; }
    int currentMethod() const { return m_edited->currentMethod(); }
    int currentLine() const { return m_currentLine; }
    bool isTextMode() const { return m_textMode; }
    bool isParameterAreaHidden() const { return m_parameterAreaHidden; }
    bool isDisabledWindow() const;
    /// The command whose controls are laid out; -1 for none.
    int32_t shownCommand() const { return m_shownCommand; }

    /// Moves to another class, or to a method of this one (and the line holding a code offset, when one is given).
    void setClass(Library& library, ClassNumber number, int method, int lineOffset = 0);
    /// The current method (-1 for none) and the code offset of the current line (-1 for none).
    std::pair<int, int> currentPosition() const;
    /// The read-only look that the debugger switches: the parameter area hidden and the window disabled.
    void setReadOnlyLook(bool on);
    void setDebugMode(bool on);
    /// A press in the square at the lower right corner of the text view's place switches text mode; false elsewhere.
    bool toggleAtCorner(ScreenPoint point);
    bool isDebugMode() const { return m_debugMode; }
    /// The instance that stands for the current method, which the debugger shares; null while none is current.
    MethodInstance* methodInstance() const { return m_edited->instance(); }
    void selectMethod(int method, int line, int offset = 0);
    /// Makes a line current, storing the one that was.
    void selectLine(int line, bool keepCommand = false);
    void redrawLines(int first, int last, int current);
    /// The two characters that stand before a line in debug mode: the go point or a running line, then a break
    /// point or a one-shot break point (texts of 20020); a no-break space where a line has neither.
    static std::string marginText(int16_t mark);
    /// The debugger gives the class's marks afresh, and those of the current method go onto its lines; nothing
    /// while no debugger runs.
    void rebuildMarks();
    /// The current method's marks, moved with its lines, go back to the debugger with the line the editor stands
    /// on, or with the place given.
    void writeBackMarks(std::optional<MarkPosition> selection = std::nullopt);
    /// A place that the debugger names in this class (-1 as the method for a place elsewhere): it goes back with
    /// the marks, after the current method is stored when it changed.
    void positionFromDebugger(MarkPosition position);
    /// A press in the line list's margin, at a line: the debugger's margin menu. False when it did not answer.
    bool marginPress(int32_t line, ScreenPoint point, bool shift);
    void redrawMethodLines(int first, int last);

    /// Runs a menu command; false when the editor does not know it.
    bool runCommand(int32_t command);
    /// An edit event (cut, copy, paste, clear, undo) on the focused list; false when the editor leaves it to the
    /// list: another event, or a read-only class.
    bool editEvent(int32_t event, int32_t list);
    /// The Edit menu's items as they apply to the focused list.
    void showEditMenuState(int32_t list);
    /// Whether menu item 2200 + n is enabled; nothing when its state is the menu resource's.
    std::optional<bool> itemEnabled(int n) const;

    /// The current method's flags word, as window 220 sets it.
    void setMethodFlags(uint16_t flags);

    /// Installs the editor's menu, or takes it out of the bar.
    void installMenus(bool on);
    void updateMenus();

    /// The calculation of the parameter area, which window 1946 shows larger.
    std::string calculationText() const { return controlText(editor_control::kCalculation); }
    /// Window 1946 closes: its text becomes the calculation, and the line takes it.
    void takeZoomedText(const std::string& text);
    /// Command 2224: window 1946 on the calculation, or, when it is the front window, closed.
    void openZoomWindow();

    void save(bool flushToDisk);
    void takeUndoCopy();
    void undo();
    /// The application's mode flag changed: one more save writes after it went off.
    void modeFlagChanged(bool on);
    void setParameterAreaHidden(bool hidden);
    void setTextMode(bool on);
    /// The text view takes the current method's lines.
    void fillTextField();
    /// The commands of the text view's menu 20700: show the find window (3401), find the next (3402), find the
    /// selection (3403), show the replace window (3404), replace the next (3405).
    void textViewCommand(int32_t command);
    SearchState& searchState() { return m_search; }
    /// Searches the text view from its selection, replacing once or, with `all`, every hit; message 20721 when
    /// nothing was found or replaced. False when nothing was.
    bool search(bool fromDialog, bool replace, bool all);
    /// Replace all: every hit from the position to the end (or, backwards, to the top), then with wrap-around from the
    /// other end back to the position. Gives the number replaced.
    size_t replaceAllForwards(size_t position, const SearchOptions& options);
    size_t replaceAllBackwards(size_t position, const SearchOptions& options);
    /// Replaces the text sought at a place of the text view by the replacement, and the method follows; gives
    /// where the replacement ends now.
    size_t replaceHit(size_t hit);
    /// The text view's caret line becomes the current line; none while the selection spans lines.
    void syncLineFromText();
    /// Inserts an empty line at n or deletes line n, as the text view asks; a beep and false when it cannot be done.
    bool insertOrDeleteLineAt(bool insert, int line);

    // The parameter area.

    void layoutParameters(int32_t command, bool force);
    void showParameters(const EditableCommandLine& line, bool relayout);
    void storeParameters(EditableCommandLine& line);
    /// The current line from the controls, stored, and its text refreshed.
    void storeCurrentLine();
    /// Chooses the first command whose name holds the words, as typing in the command list does, and lays it out.
    bool typeAheadCommand(std::string_view words);
    /// A key typed into the command list or the line list: the typed name grows by its character and picks the first
    /// command it names, with the focus in the command list; a beep and the character left out when it names none.
    bool commandKeyTyped(KeyCode key);

    // ClassOwner
    void storePendingChanges(Library& library, ClassNumber number) override;
    void showClassName() override { updateTitle(); }

    void doCommand(int32_t command, int32_t first, int32_t second) override;
    /// The controls of a window inside the editor (the debugger's panel) are numbered apart from the editor's own: an
    /// event for one of them is that window's.
    void defaultEventAction(Event& event, EventSlot& slot) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    bool belongsToLibrary(const Library& library) const override { return this->library() == &library; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// The method and line lists tell the editor of their clicks themselves (`listChosen`).
    bool listTellsItsClicks(int32_t list) const override {
        return list == editor_control::kMethodList || list == editor_control::kLineList;
    }
    /// A click (or double click) chose the current line of the method list or the line list.
    void listChosen(int32_t id, bool twice);
    void activationChanged(bool active) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void paintPendingChildren() override;
    void childMouseOver(ScreenObject& child, ScreenPoint /*point*/) override { parameterHelp(child); }

private:
    void releaseClass();
    /// The rule below the lists, the one beside the parameter area while it is shown, and the corner box's icon:
    /// the lines in text mode, the text beside the lines.
    void paintDecorations(const ScreenRect& clip);
    /// The square at the lower right corner of the line list or text view, which switches text mode.
    ScreenRect cornerBox() const;
    /// The menu commands, each with what refuses it; true when the command is the editor's.
    bool runMenuCommand(int32_t command);
    /// Command 2203: after a yes, the class data are read again.
    void revert();
    void toggleMethodList();
    ListField* list(int32_t id) const;
    MethodNameList* methodList() const;
    MethodLineList* lineList() const;
    ListField* commandList() const;
    void storeMethod();
    /// The instance that stands for the current method: while the debugger runs, the one it stopped in.
    void attachMethodInstance();
    /// The definitions that the data client keeps of the variables seen from the class: read again when next used.
    void dropCachedDefinitions();
    /// The command list and the apply button show while a line is current.
    void showCommandList(bool on);
    void insertOrDelete(bool insert);
    void insertAfterCurrent();
    void deleteSelection(int32_t list);
    int16_t copySelection(int32_t list);
    void pasteInto(int32_t list);
    void pasteLines();
    void pasteMethods();
    /// The parameter area as the window is built: the area shown, the command list filled, the picker reset.
    void initParameterArea();
    void fillCommandList();
    /// The command list shows the chooser's lines, filled again only when they changed.
    void showChooserLines();
    void commandChosen();
    void updateTitle();
    void updateEcho();
    void fillChoiceList(int32_t id, int32_t kind);
    /// A library closed: the pickers that list classes are filled again, keeping what they had chosen.
    void refillClassPickers();
    /// What the user did in the parameter area: true when the area took it (a control that may not be left yet
    /// keeps the focus that way).
    bool parameterEvent(const WindowAction& action);
    void parameterClicked(int32_t id);
    bool parameterLeft(int32_t id);
    void layoutControl(const ParameterControl& control);
    /// Controls 6 and 7 name an item, or hold a text for the value kinds that are written as text.
    void placeValueControls();
    void replaceWithTextField(ScreenObject& place);
    /// A value field starts just after its label, as long as the label's text, and reaches to the apply button.
    void placeControlAfterLabel(int32_t id);
    /// The calculation's label is as wide as the area gives it, or as its text where that is longer; the
    /// calculation then starts after it.
    void fitCalculationLabel();
    /// Each check box and radio button shown is as wide as the area gives it, or as its caption where that is
    /// longer; those that share a row of the area move along to follow the one before.
    void fitCaptions();
    /// The upper of a value field and its label moves down to the other's top.
    void alignWithLabel(int32_t id);
    void showControlValue(const ParameterControl& control, const EditableCommandLine& line);
    /// The choice lists follow control 5, which they fill: its class, its classes, its keyword; the method picker
    /// the class and method that the line calls.
    void showChoice(int32_t id, const EditableCommandLine& line);
    /// A value field's text read by the layout's value kind: a number within the layout's bounds or a calculation in
    /// square brackets, or a name. Stored into the line when one is given; false when the text is not what the kind
    /// takes, and the line is left alone.
    bool readValueText(int32_t id, EditableCommandLine* line);
    void storeControlValue(const ParameterControl& control, EditableCommandLine& line);
    bool parameterShown(int32_t id) const;
    /// The help of a parameter control: the topic of its label text, or its id without one, shown at its centre.
    /// The command list and the other controls keep the default help.
    void parameterHelp(const ScreenObject& control);
    // Text mode.
    MethodTextField* textField() const;
    /// A method line as the text view shows it: indented, in full.
    std::string textLineOf(int line) const;
    void refreshTextLine();
    void replaceTextLine(size_t line, std::string_view replacement);
    /// Compiles a text line into its method line; false when it was rejected and is kept as a text line.
    bool compileTextLine(size_t textLine);
    void compileCaretLine();
    /// After a replacement: the caret's line compiled at once, the replacement still selected.
    void compileReplacedLine();
    /// The text's edit, told by the text view, made to the method's lines.
    void textEdited(const std::string& before, size_t caretLineBefore);

    // The debugger's marks.
    /// The marks of the current method go from the class's marks onto its lines; in debug mode those lines whose
    /// marks changed are drawn again.
    void takeMarks();
    /// A method was inserted at (or deleted from) a place: the marks of the methods behind it move with them.
    void shiftMarks(int method, bool inserted);
    /// The marks of emptied methods go.
    void dropMarks(int method);
    /// The code offset that stands for a line: its own, or for an empty line that of the next line with code, or
    /// the code's end.
    int32_t markOffset(int line) const;
    void sendMarks();

    bool checkTypeLength();
    /// Key capture of the calculation, which buttons 27 and 28 start and stop.
    void setCaptureMode(bool on);
    /// The group of the variable that the laid-out command declares; none for other commands.
    std::optional<int32_t> declaredGroup() const;
    TypeDesc chosenType() const;
    /// Controls 6 and 7 take the library's preference for upper-case names: a name defined through them is written
    /// in upper case while it is on.
    void readNamePreference();
    /// Finds or defines the variable that controls 6, 16 and 38 name, which the line then takes. 0 or an error.
    int16_t defineVariable();
    void applyLine();
    void dataLiteral();
    /// The lines that a bulk command works on: those selected in the line list, or those of the text's selection.
    std::vector<int> chosenLines() const;
    void convertLines(bool toText);
    void runCurrentMethod();
    /// The listing of the class's methods on the current report destination: all, or those chosen in the method list.
    void printMethods(bool chosenOnly);
    void compactVariables();
    void exportTemplates();
    void openCalledClass();
    /// A menu class without methods gets the default ones, texts 2850 on.
    void prepareClass();
    /// The help line: the chosen command's help, or in text mode that of the command under the caret.
    void updateHelpLine(bool fromCommandList);
    void insertHelpCommand();
    void openLineOptions();

    bool commandHelpOpen() const;

    std::unique_ptr<EditedClass> m_edited;
    MenuRef m_menu;
    CommandChooserList m_commands;
    /// What was typed to pick the current line's command.
    std::string m_typedCommand;
    EditableCommandLine m_currentCommand;
    CommandLayout m_layout;
    int32_t m_shownCommand = -1;
    /// The external command of the line shown (command 510), and the one whose controls are laid out.
    int32_t m_shownExternal = 0;
    int32_t m_laidOutExternal = 0;
    /// Where the area puts the controls that grow to show the whole of their text, by id.
    std::map<int32_t, ScreenRect> m_areaPlaces;
    int m_currentLine = 0;
    bool m_textMode = false;
    bool m_parameterAreaHidden = false;
    bool m_showMethodList = true;
    bool m_busy = false;
    bool m_saveDue = true;
    bool m_saveMode = true;
    bool m_createdDisabled = false;
    bool m_debugMode = false;
    /// The class's ownership and the menus were given back.
    bool m_released = false;
    int m_savedMethod = editor_limits::kNoMethod;
    int m_savedLine = 0;
    std::vector<int32_t> m_savedMethodSelection;
    std::vector<int32_t> m_savedLineSelection;
    std::optional<ItemRef> m_pendingItem;
    bool m_upperCaseNames = false;
    /// The class's marks as the debugger last gave them, and the copy taken with the undo copy.
    EditedMarks m_marks;
    std::optional<EditedMarks> m_savedMarks;
    SearchState m_search;
    int m_widthInPixels = 0;
    int m_heightInPixels = 0;
};

/// The debugger's opening: the editor of the class at a method and line offset, in debug mode when asked; the
/// class's attributes are not checked. Null when no window could be made.
MethodEditorWindow* openMethodEditorAt(Library& library, ClassNumber number, int method, int lineOffset, bool debug);

/// Opens the editor on a method of a class (-1 for method 0), or brings the open one to the front at that method.
/// A class whose attributes hide it shows message 1551 and opens nothing. 0, or 1 when no editor could be made.
int16_t openMethodEditor(Library& library, ClassNumber number, int method);

}  // namespace pardo
