#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/builtin/WindowAction.h"
#include "runtime/builtin/searchlines/SearchLineTable.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

class HeadedListField;
class Library;
class MenuRef;
class ScreenObject;
struct ControlFieldRequest;
class TextField;
class WindowObject;
class SearchLinesList;
class SearchLineEditor;

/// What the editor shows of each line after the item: its selection calculation, its label and format texts, or
/// the initial calculations of the class's variables.
enum class LineViewMode : uint8_t { Normal, Texts, Variables };

/// What a line editor reports to its host.
enum class LineChange : uint8_t {
    Edited,     ///< the row's calculation or texts changed
    ItemAdded,  ///< a pasted row names an item
    ItemLeft,   ///< the last row of an item went
    Refreshed,  ///< the frames that show the class should show it again
};

/// The window that shows a line editor's fields, and what the editor asks of it. The defaults answer for the
/// stand-alone window: no report settings, no panes of the design tools (their commands beep).
class SearchLineHost {
public:
    virtual ~SearchLineHost() = default;
    virtual WindowObject& partWindow() = 0;
    virtual void lineChanged(LineChange /*change*/, int /*row*/) {}
    /// The heading's double click, with the Shift state.
    virtual void headingCommand(bool /*shift*/) {}
    /// The report settings' choice of text calculations; none without report settings.
    virtual std::optional<bool> textCalculations() const { return std::nullopt; }
    /// Opens pane 7201 in a mode, or pane 7210; false when there is none to open.
    virtual bool openDesignPane(int32_t /*pane*/, int32_t /*mode*/) { return false; }
    /// Asks for the number of the settings (dialog 7404): 0 when it was changed, an error number of 100 or more, or
    /// kNoDialog.
    virtual int32_t askSettingsNumber(double& /*number*/) { return kNoDialog; }
    /// The field that takes the place of the template's list (1, a list of search lines), entry field (2, a text
    /// field) or operator button (104); none keeps the editor's own. Such a button drops the operator menu itself and
    /// hands the command chosen to the host.
    virtual std::unique_ptr<ScreenObject> makeControl(int32_t /*control*/, const ControlFieldRequest& /*request*/) {
        return nullptr;
    }

    static constexpr int32_t kNoDialog = -1;
    /// Answers from this number on are errors to be shown.
    static constexpr int32_t kFirstError = 100;
    /// What askSettingsNumber() answers when the dialog writes the number itself.
    static constexpr int32_t kDialogWrites = 1;
};

/// The panes of design mode that the stand-alone search class window opens; without design mode there are none.
class SearchLinePanes {
public:
    virtual ~SearchLinePanes() = default;
    /// Opens dialog 7404 on the number of the class's settings, which the dialog writes when it is accepted; false
    /// when there is no dialog to open.
    virtual bool openSettingsNumber(Library& /*library*/, ClassNumber /*number*/) { return false; }
    /// Opens pane 7201 in a mode (0 adds fields as lines, 1 changes the current line's field) or pane 7210 (the
    /// class's variables) over the editor that fills the window; false when there is none to open.
    virtual bool openLinePane(WindowObject& /*window*/, SearchLineEditor& /*editor*/, int32_t /*pane*/,
                              int32_t /*mode*/) {
        return false;
    }
    /// The window closes: the panes that work on its editor close with it, as long as it is there to hear them.
    virtual void closeLinePanes(WindowObject& /*window*/) {}
};

inline SearchLinePanes& searchLinePanes() {
    return Service<SearchLinePanes>::get();
}

/// The editor of the lines of a search class (part 7101): a list of the lines with their items, marks and
/// calculations or texts, the field in which the current line's calculation or texts are edited, the operator
/// buttons and the menus of line, sort and view commands. It lives in a host window, the stand-alone search class
/// window or the class editor frame of the design tools, whose events it is given first. It edits the class data
/// in place; every change is preceded by a snapshot that undo restores.
class SearchLineEditor {
public:
    static constexpr int32_t kPartId = 7101;
    static constexpr int32_t kTemplateId = 2210;

    /// The controls of the part's template.
    enum Control : int32_t {
        kList = 1,
        kCalculation = 2,
        kHeadingStrip = 3,
        kFirstEmbedded = 11,
        kLineMenu = 31,
        kSortMenu = 32,
        kViewMenu = 33,
        kFirstOperator = 101,
        kUnusedOperator = 103,
        kOperatorPane = 104,
        kLastOperator = 108,
        kReturnToList = 109,
        kRestoreAndReturn = 110,
        kNormalView = 161,
        kTextsView = 162,
        kVariablesView = 163,
    };

    /// The commands of the part's menus and buttons.
    enum Command : int32_t {
        kAddFields = 7201,
        kChangeField = 7202,
        kToggleFirstFlag = 7205,
        kToggleSecondFlag = 7206,
        kInsertAnd = 7207,
        kInsertOr = 7208,
        kInsertCalculation = 7209,
        kVariablesPane = 7210,
        kNormalMode = 7251,
        kTextsMode = 7252,
        kVariablesMode = 7253,
        kToggleCompact = 7254,
        kToggleFlat = 7255,
        kModeFromArgument = 7299,
        kFirstOrder = 7301,
        kLastOrder = 7302,
        kNoOrder = 7303,
        kFirstOrderOption = 7304,
        kLastOrderOption = 7307,
        kClearOrders = 7308,
        kRenest = 7401,
        kToggleOptionB = 7402,
        kToggleOptionA = 7403,
        kSettingsNumber = 7404,
        kClearCalculations = 7405,
        kFirstInsertOperator = 7501,
        kLastInsertOperator = 7515,
        kFirstFormat = 7801,
        kLastFormat = 7840,
        kNoAlignment = 7841,
        kLastAlignment = 7844,
    };

    /// The notification of a changed list, and its argument for a change of the class's variables.
    static constexpr int32_t kListChanged = 11;
    static constexpr int32_t kVariablesChanged = 1;

    /// The alerts it shows.
    static constexpr int32_t kNineOrders = 22059;
    static constexpr int32_t kNoClipboard = 4065;

    SearchLineEditor(Library& library, ClassNumber number, SearchLineHost& host, bool embedded);
    ~SearchLineEditor();
    SearchLineEditor(const SearchLineEditor&) = delete;
    SearchLineEditor& operator=(const SearchLineEditor&) = delete;

    /// Adds the part's fields to the host window with their top-left at the offset, and shows the lines with
    /// `row` current (the first when it is none).
    void build(int xOffset, int yOffset, int row);

    Library& library() const { return m_library; }
    ClassNumber classNumber() const { return m_number; }
    SearchLineTable& lines() { return m_lines; }
    LineViewMode mode() const { return m_mode; }
    bool isCompact() const { return m_compact; }
    bool isFlat() const { return m_flat; }
    bool usesTextCalculations() const { return m_textCalculations; }
    /// The list line that is current, 0 for none; and the table row it shows.
    int32_t currentLine() const { return m_currentLine; }
    int currentRow() const;
    bool hasSnapshot() const { return !m_snapshot.empty(); }
    HeadedListField& list() const;
    /// The table row before which the list's insertion marker stands: 0 for the end, -1 when there is no marker.
    int markerRow() const;
    static constexpr int kNoMarker = -1;
    TextField& calculationField() const;

    /// The user's action in the host window; true when the part dealt with it.
    bool handleAction(const WindowAction& action);
    /// A typed character or a navigation key that reached the part; true when it took it.
    bool handleKey(KeyCode key);
    /// A command of the part's menus, buttons or host. 7299 takes the view mode as its argument.
    void doCommand(int32_t command, int32_t argument = 0);
    /// Gives the items of one of the part's menus their states.
    void prepareMenu(MenuRef& menu);
    /// Fills the part's menu `number` (7200, 7300, 7400 or the operators' 7500) with its items and their states,
    /// making the menu when there is none.
    void buildMenu(MenuRef& menu, int32_t number);
    /// Notification 11: 0 shows the lines again, 1 follows a change of the class's variables.
    void notify(int32_t code, int32_t argument);
    /// The host came to the front (a snapshot is taken) or left it (the snapshot goes).
    void activationChanged(bool active);

    // Edit commands.
    void cut();
    void copy();
    void paste();
    void clear();
    void undo();

    /// Writes the calculation field back into the current line. A calculation that does not read is alerted and
    /// left in the field, with the focus there; false then, and the line keeps what it held.
    bool storeField();
    /// Makes the list line current, writing the field back first.
    void selectLine(int32_t line);
    /// Makes the line that shows the table row current; nothing when none shows it.
    void selectRow(int row);
    /// The list shown again, the current line kept.
    void rebuildList();
    /// The levels of the lines computed again; the lines whose level changed are shown again.
    void updateLevels();

    // The row operations that the panes and the frame call.
    void addFileClass(ClassNumber fileClass);
    /// Inserts a line before the current one, or at the insertion marker. The lines of a series (every one after
    /// the `first`) follow one another in the order they come.
    void insertRow(int32_t kind, const ItemRef& item, bool first);
    void removeFileClass(ClassNumber fileClass);
    bool nextUsedFileClass(int& iterator, int32_t& fileClass);
    bool hasCurrentRow() const { return currentRow() != 0; }
    bool moveToFieldRow(bool forward);
    bool currentRowName(ItemRef& name);
    void setCurrentRowName(const ItemRef& name);
    void takeSnapshot();
    void restoreSnapshot();

private:
    class Rows;

    /// The calculation's tokens; a text that does not read is alerted, with the focus left in the field.
    bool tokenize(std::string_view text, MemHandle& tokens);

    void replacePlaceholders();
    void arrangeLayout();
    void computeStops();
    std::string renderLine(int row, int32_t level);
    std::string lineMarks(int row);
    std::string modeText(int row);
    void loadField();
    void updateButtons();
    void insertOperatorText(int32_t code);
    void setMode(LineViewMode mode);
    void changeOrder(int32_t command);
    void popupMenu(int32_t control);
    void setFormatForSelected(int32_t command);
    std::vector<int> selectedRows() const;
    std::vector<int> selectedItemRows() const;
    void deleteSelected(bool rebuild);
    bool usableLine();
    bool hasVariables() const;
    void reportChange(LineChange change, int row);
    SearchLinesList& linesList() const;
    /// Where an inserted line goes: at the marker, else before the current line (0, the end, without one).
    int insertionRow() const;
    void beep() const;

    Library& m_library;
    ClassNumber m_number;
    SearchLineHost& m_host;
    std::unique_ptr<RowTableSource> m_source;
    SearchLineTable m_lines;
    int32_t m_currentLine = 0;
    int m_rememberedRow = 0;
    /// Where the next line of a series of inserted lines goes: the row after the last one inserted.
    int m_seriesRow = 0;
    int32_t m_lineKind = 0;
    MemHandle m_snapshot;
    std::vector<int32_t> m_levels;
    std::vector<int> m_stops;
    LineViewMode m_mode = LineViewMode::Normal;
    bool m_compact = false;
    bool m_flat = false;
    bool m_embedded = false;
    bool m_textCalculations = false;
    /// The field's text as it was loaded, and as it was when the user began to edit it.
    std::string m_loadedText;
    std::string m_savedText;
    /// The last calculation refused, which is alerted once.
    std::string m_refusedText;
};

}  // namespace pardo
