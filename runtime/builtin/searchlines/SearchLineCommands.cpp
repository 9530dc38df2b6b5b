/*
 * Turns clicks, keys, menu choices and change notices into work on the line table and the
 * calculation field. Menu choices and the view buttons meet in doCommand, which handles single
 * codes in a switch and passes ranges of codes on to the order, operator and format handlers.
 * Commands that alter lines take a snapshot first, so that undo can put the table back, and then
 * show the result with rebuildList or updateLevels. Menus are filled afresh for each popup, and
 * prepareMenu sets their marks from the current line and the view settings.
 */
#include "runtime/builtin/searchlines/SearchLineEditor.h"

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/searchlines/SearchLineEditorParts.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

// The texts of the commands and menus.
constexpr TextId kSettingsNumberItem{22038};
constexpr int32_t kTextOperatorMenuText = 23520;
// Added to a format command's code, this gives the number of the text that holds the format.
constexpr int32_t kFormatTextBase = 16050;
constexpr TextId kAlignmentMarks{716};
// An entry's position plus one is the alignment's number, so the order must follow the commands
// after kNoAlignment.
constexpr int kAlignmentMarkAt[] = {20, 0, 1};  ///< characters 21, 1 and 2 of the marks text

// setMode indexes this with the mode's value, so the order must match that of LineViewMode.
constexpr int32_t kViewButtons[] = {SearchLineEditor::kNormalView, SearchLineEditor::kTextsView,
                                    SearchLineEditor::kVariablesView};

}  // namespace

using namespace search_line_parts;

// Events.

bool SearchLineEditor::handleAction(const WindowAction& action) {
    const int32_t id = action.control;
    switch (action.kind) {
        case WindowAction::Kind::Click:
            if (id == kList && linesList().marker() != 0) {
                // The press placed the marker: no line is edited, and showing the lines again keeps it.
                m_rememberedRow = 0;
                if (m_currentLine != 0) selectLine(0);
                return true;
            }
            if (id == kList) {
                // The field follows the list only while at most one line is selected, so widening
                // a selection leaves the edited line alone.
                const HeadedListField& lines = list();
                int selected = 0;
                for (int32_t line = 1; line <= lines.lineCount(); ++line) selected += lines.isLineSelected(line);
                const int32_t line = lines.currentLine();
                if (selected <= 1 && line != 0 && line != m_currentLine) {
                    // Even a plain move to another line replaces the single snapshot, so a later
                    // undo goes back to the state at this move and no further.
                    takeSnapshot();
                    selectLine(line);
                }
                return true;
            }
            // An And or Or line has no calculation to write into, so of these buttons just the two
            // level buttons act there, one step in or out. On other lines the button's place in
            // the range picks the operator: id kFirstOperator + 2 inserts kButtonOperators[2].
            if (id >= kFirstOperator && id <= kLastOperator && id != kUnusedOperator) {
                if (id == kOperatorPane) {
                    popupMenu(id);
                } else if (m_lineKind == row_line::kAnd || m_lineKind == row_line::kOr) {
                    if (id == kDeeperButton || id == kShallowerButton) {
                        takeSnapshot();
                        // When the line cannot move, the user hears a beep. Otherwise only indents
                        // change, so updateLevels redraws the lines whose level differs and the
                        // list need not be rebuilt.
                        if (!m_lines.moveLevel(currentRow(), id == kDeeperButton ? 1 : -1))
                            beep();
                        else
                            updateLevels();
                    }
                } else {
                    insertOperatorText(kButtonOperators[id - kFirstOperator]);
                }
                return true;
            }
            // Restoring puts m_savedText back before storeField compares the field with the loaded
            // text. After a character typed over the calculation, m_savedText is the calculation
            // as it stood before that key. When the text is refused, the focus does not go to the
            // list.
            if (id == kReturnToList || id == kRestoreAndReturn) {
                if (id == kRestoreAndReturn) (void)calculationField().setText(m_savedText, false);
                if (storeField()) setCurrentField(&list());
                return true;
            }
            if (id == kLineMenu || id == kSortMenu || id == kViewMenu) {
                popupMenu(id);
                return true;
            }
            if (id >= kNormalView && id <= kVariablesView) {
                // This holds only while the ids of the view buttons and the mode commands run in
                // the same order without gaps.
                doCommand(kNormalMode + (id - kNormalView));
                return true;
            }
            return false;
        case WindowAction::Kind::Edited:
            if (id != kCalculation) return false;
            // The result is not needed here: storeField gives its own alert for a refused text,
            // and the text stays in the field.
            storeField();
            return true;
        case WindowAction::Kind::LeftForwards:
            // Tab goes on to the next field once the calculation is stored; a text that does not read keeps it.
            return id == kCalculation && !storeField();
        case WindowAction::Kind::DoubleClick:
            if (id == kHeadingStrip) {
                m_host.headingCommand(false);
                return true;
            }
            if (id != kList) return false;
            if (linesList().marker() != 0)
                doCommand(kAddFields);
            else if (m_lineKind == row_line::kField)
                doCommand(kChangeField);
            else
                beep();
            return true;
        default: return false;
    }
}

// Starts a new calculation from a character that reaches the editor: it replaces the whole text,
// the caret goes after it and the field takes the focus, so that typing goes on there. The old
// text is kept for kRestoreAndReturn. Other keys, and lines whose field is disabled, are left to
// the caller by returning false.
bool SearchLineEditor::handleKey(KeyCode key) {
    TextField& field = calculationField();
    if (!key.isCharacterKey() || field.isDisabled()) return false;
    m_savedText = std::string(field.text());
    const std::string typed(1, key.character());
    (void)field.setText(typed, false);
    field.setSelection(typed.size(), typed.size());
    field.invalidate();
    setCurrentField(&field);
    return true;
}

void SearchLineEditor::notify(int32_t code, int32_t argument) {
    if (code != kListChanged) return;
    // Whether the Variables view can be chosen depends on the class having variables. The lines
    // are drawn again only in that view, as the others do not show the definitions.
    if (argument == kVariablesChanged) {
        if (ScreenObject* variables = m_host.partWindow().findChild(kVariablesView))
            variables->setDisabled(!hasVariables());
        if (m_mode == LineViewMode::Variables) rebuildList();
        return;
    }
    rebuildList();
}

void SearchLineEditor::activationChanged(bool active) {
    // The snapshot lasts only while the editor is active, so undo never reaches back to a state
    // from before the last activation.
    if (active)
        takeSnapshot();
    else
        m_snapshot = MemHandle();
}

// Commands.

void SearchLineEditor::doCommand(int32_t command, int32_t argument) {
    switch (command) {
        case kAddFields:
        case kChangeField:
            takeSnapshot();
            // Both commands open the same pane, and the mode tells adding (0) from changing (1).
            if (!m_host.openDesignPane(kAddFields, command == kAddFields ? 0 : 1)) beep();
            return;
        case kToggleFirstFlag:
        case kToggleSecondFlag:
            takeSnapshot();
            m_lines.toggleFlag(selectedItemRows(), command == kToggleFirstFlag ? LineFlag::First : LineFlag::Second);
            rebuildList();
            return;
        case kInsertAnd:
        case kInsertOr:
        case kInsertCalculation: {
            takeSnapshot();
            // The last argument starts a new series: the line goes in at the marker or the current
            // row, not after the line inserted before it. kInsertCalculation makes a kComment row,
            // the kind whose text the source keeps through setText8.
            insertRow(command == kInsertAnd  ? row_line::kAnd
                      : command == kInsertOr ? row_line::kOr
                                             : row_line::kComment,
                      {}, true);
            return;
        }
        case kVariablesPane:
            takeSnapshot();
            if (!m_host.openDesignPane(kVariablesPane, 0)) beep();
            return;
        case kNormalMode:
        case kTextsMode:
        case kVariablesMode: return setMode(static_cast<LineViewMode>(command - kNormalMode));
        case kModeFromArgument:
            // A number outside the modes, such as -1, is ignored, as casting it would give a mode
            // without a button.
            if (argument >= 0 && argument <= static_cast<int32_t>(LineViewMode::Variables))
                setMode(static_cast<LineViewMode>(argument));
            return;
        case kToggleCompact:
            // Stored first, because the rebuild below loads the field from the table again and
            // would drop what was typed.
            storeField();
            m_compact = !m_compact;
            // Compact and flat exclude each other, and compact exists only in the Normal view, so
            // the three states change together before the one rebuild. setMode and kToggleFlat
            // keep the same rule from their side.
            if (m_compact) {
                m_flat = false;
                m_mode = LineViewMode::Normal;
                fieldCheckState().setChecked(*m_host.partWindow().findChild(kNormalView, true), true);
            }
            rebuildList();
            return;
        case kToggleFlat:
            storeField();
            m_flat = !m_flat;
            if (m_flat) m_compact = false;
            rebuildList();
            return;
        case kRenest:
            takeSnapshot();
            m_lines.renest();
            updateLevels();
            return;
        case kToggleOptionA:
        case kToggleOptionB: {
            // The settings are read, changed and written back as a whole, so those not toggled
            // keep their values.
            RowTableSettings settings = m_source->readSettings();
            if (command == kToggleOptionA)
                settings.first = !settings.first;
            else
                settings.second = !settings.second;
            m_source->writeSettings(settings);
            reportChange(LineChange::Refreshed, 0);
            return;
        }
        case kSettingsNumber: {
            RowTableSettings settings = m_source->readSettings();
            // The host changes the number in place, and its result decides what follows: kNoDialog
            // beeps, a code from kFirstError up is shown as an alert, 0 writes the settings, and
            // other codes leave them as they were.
            const int32_t error = m_host.askSettingsNumber(settings.number);
            if (error == SearchLineHost::kNoDialog) return beep();
            if (error >= SearchLineHost::kFirstError) return alertMessage(error);
            if (error == 0) m_source->writeSettings(settings);
            return;
        }
        case kClearCalculations:
            takeSnapshot();
            m_lines.clearCalculations();
            reportChange(LineChange::Refreshed, 0);
            rebuildList();
            return;
        default: break;
    }
    // The remaining commands come in ranges, where the distance from the first code picks the
    // entry: kFirstInsertOperator + 1 inserts kMenuOperators[1]. A code in none of the ranges does
    // nothing.
    if (command >= kFirstOrder && command <= kClearOrders) return changeOrder(command);
    if (command >= kFirstInsertOperator && command <= kLastInsertOperator)
        return insertOperatorText(kMenuOperators[command - kFirstInsertOperator]);
    if (command >= kFirstFormat && command <= kLastAlignment) return setFormatForSelected(command);
}

void SearchLineEditor::setMode(LineViewMode mode) {
    if (mode == m_mode) return;
    // This must come before m_mode changes, because storeField goes by the mode to decide whether
    // the text is a calculation, a label with its format or the definition of a variable.
    storeField();
    m_mode = mode;
    if (mode != LineViewMode::Normal) m_compact = false;
    WindowObject& window = m_host.partWindow();
    for (const int32_t id : kViewButtons)
        fieldCheckState().setChecked(*window.findChild(id, true), id == kViewButtons[static_cast<int>(mode)]);
    if (ScreenObject* variables = window.findChild(kVariablesView)) variables->setDisabled(!hasVariables());
    rebuildList();
}

// Applies an order command to the current field line. Making a first or last order can fail; then
// the alert kNineOrders is shown and nothing is reported or drawn again.
void SearchLineEditor::changeOrder(int32_t command) {
    if (!usableLine()) return beep();
    const int row = currentRow();
    takeSnapshot();
    bool done = true;
    switch (command) {
        case kFirstOrder: done = m_lines.makeFirstOrder(row); break;
        case kLastOrder: done = m_lines.makeLastOrder(row); break;
        case kNoOrder: m_lines.removeOrder(row); break;
        case kClearOrders: m_lines.clearOrders(); break;
        // Options count from 1: kFirstOrderOption toggles option 1, which lineMarks shows as
        // descending, and the next command toggles option 2.
        default: m_lines.toggleOrderOption(row, command - kFirstOrderOption + 1); break;
    }
    if (!done) return alertMessage(kNineOrders);
    reportChange(LineChange::Edited, row);
    rebuildList();
}

// Gives the selected field lines a format or an alignment. The alignment is a mark character
// inside the format text. Commands from kNoAlignment up change the mark and keep the rest of the
// format, while lower ones replace the format and keep the mark.
void SearchLineEditor::setFormatForSelected(int32_t command) {
    const std::vector<int> rows = selectedItemRows();
    if (rows.empty()) return;
    takeSnapshot();
    const std::string_view marks = resourceText(kAlignmentMarks);
    // Gives the number of the first mark found in the order of kAlignmentMarkAt, 1 to 3, or 0 for
    // none. A mark is passed over when the marks text is too short to hold it.
    const auto alignmentOf = [&](std::string_view format) -> size_t {
        for (size_t n = 0; n < std::size(kAlignmentMarkAt); ++n)
            if (static_cast<size_t>(kAlignmentMarkAt[n]) < marks.size() &&
                format.find(marks[static_cast<size_t>(kAlignmentMarkAt[n])]) != std::string_view::npos)
                return n + 1;
        return 0;
    };
    for (const int row : rows) {
        std::string format = m_lines.formatAt(row);
        // The alignment mark goes, and the one chosen (if any) is put first.
        for (const int at : kAlignmentMarkAt)
            if (static_cast<size_t>(at) < marks.size()) std::erase(format, marks[static_cast<size_t>(at)]);
        if (command >= kNoAlignment) {
            // kNoAlignment + 2 gives 2, so marks[kAlignmentMarkAt[1]], the first character of the
            // marks text, goes in front. kNoAlignment itself gives 0 and adds nothing.
            const int chosen = command - kNoAlignment;
            if (chosen > 0 && static_cast<size_t>(kAlignmentMarkAt[chosen - 1]) < marks.size())
                format.insert(format.begin(), marks[static_cast<size_t>(kAlignmentMarkAt[chosen - 1])]);
        } else {
            // The old mark is read from the table, since it is already erased from the local copy.
            // A new format that brings its own mark wins over it.
            const size_t kept = alignmentOf(m_lines.formatAt(row));
            format = resourceText(TextId{kFormatTextBase + command});
            if (kept != 0 && alignmentOf(format) == 0)
                format.insert(format.begin(), marks[static_cast<size_t>(kAlignmentMarkAt[kept - 1])]);
        }
        m_lines.setFormat(row, format);
        reportChange(LineChange::Edited, row);
    }
    rebuildList();
}

// Menus.

void SearchLineEditor::buildMenu(MenuRef& menu, int32_t number) {
    // A menu's title is the text at its number plus kMenuTextOffset, and its item texts begin one
    // text later. With text calculations the operator menu has a title of its own.
    const int32_t title =
        number == kOperatorMenu && m_textCalculations ? kTextOperatorMenuText : number + kMenuTextOffset;
    if (!menu.find(number)) menu.create(number, resourceText(TextId{title}));
    // A menu found by its number is used again, so its old items must go or they would appear
    // twice.
    menu.clearItems();
    if (number == kOperatorMenu) {
        // The items show the operators that they insert.
        for (size_t n = 0; n < std::size(kMenuOperators); ++n)
            menu.addItem(kFirstInsertOperator + static_cast<int32_t>(n), buttonText(operatorText(kMenuOperators[n])));
        return;
    }
    menu.buildFromTexts(title + 1, false);
    // kFormatMenu serves as the submenu's number, as the number of its title text and as the
    // command of the item that opens it. The submenu is prepared here because the call at the end
    // handles only the outer menu.
    if (number == kLineMenuNumber) {
        MenuRef formats;
        if (!formats.find(kFormatMenu)) formats.create(kFormatMenu, resourceText(TextId{kFormatMenu}));
        formats.clearItems();
        formats.buildFromTexts(kFormatMenu + 1, false);
        menu.addItem(kFormatMenu, resourceText(TextId{kFormatMenu}));
        menu.setItemSubmenu(kFormatMenu, formats);
        prepareMenu(formats);
    }
    prepareMenu(menu);
}

// True when the current line is a field whose order, flags and format can be shown or changed. In
// compact view a line shows the size of its group and not its item, so there it is false.
bool SearchLineEditor::usableLine() {
    return !m_compact && currentRow() != 0 && m_lineKind == row_line::kField;
}

void SearchLineEditor::prepareMenu(MenuRef& menu) {
    const bool usable = usableLine();
    const int row = currentRow();
    // The table is asked about the row only when the line is usable. Otherwise the record stays 0
    // and the checks that depend on a line are off.
    const int32_t record = usable ? m_lines.orderRecordAt(row) : 0;
    const bool sorted = line_order::number(record) != line_order::kNone;
    switch (menu.number()) {
        case kLineMenuNumber:
            for (const int32_t command : {int32_t{kAddFields}, int32_t{kToggleFirstFlag}, int32_t{kToggleSecondFlag},
                                          int32_t{kInsertCalculation}, int32_t{kVariablesPane}, kFormatMenu})
                menu.enableItem(command, !m_compact);
            menu.enableItem(kChangeField, usable);
            menu.checkItem(kToggleFirstFlag, usable && m_lines.hasFlag(row, LineFlag::First));
            menu.checkItem(kToggleSecondFlag, usable && m_lines.hasFlag(row, LineFlag::Second));
            break;
        case kSortMenuNumber:
            for (const int32_t command : {kFirstOrder, kLastOrder, kNoOrder}) menu.enableItem(command, usable);
            for (int option = 1; option <= line_order::kOptionCount; ++option) {
                const int32_t command = kFirstOrderOption + option - 1;
                // The options describe an existing order, so they need a sorted line; option 2 is
                // also off with text calculations.
                menu.enableItem(command, usable && sorted && (option != 2 || !m_textCalculations));
                menu.checkItem(command, usable && line_order::hasOption(record, option));
            }
            menu.checkItem(kNoOrder, usable && !sorted);
            break;
        case kViewMenuNumber: {
            const RowTableSettings settings = m_source->readSettings();
            menu.enableItem(kVariablesMode, hasVariables());
            menu.checkItem(kTextsMode, m_mode == LineViewMode::Texts);
            menu.checkItem(kVariablesMode, m_mode == LineViewMode::Variables);
            menu.checkItem(kToggleCompact, m_compact);
            menu.checkItem(kToggleFlat, m_flat);
            menu.checkItem(kToggleOptionA, settings.first);
            menu.enableItem(kToggleOptionB, !m_textCalculations);
            menu.checkItem(kToggleOptionB, !m_textCalculations && settings.second);
            // The item shows the number without its fraction: 2.75 appears as 2.
            menu.setItemText(
                kSettingsNumber,
                fillText(kSettingsNumberItem, std::to_string(static_cast<int64_t>(settings.number))).view());
            break;
        }
        case kFormatMenu: {
            const std::string format = usable ? m_lines.formatAt(row) : std::string();
            const std::string_view marks = resourceText(kAlignmentMarks);
            int shown = 0;
            for (size_t n = 0; n < std::size(kAlignmentMarkAt); ++n)
                if (usable && static_cast<size_t>(kAlignmentMarkAt[n]) < marks.size() &&
                    format.find(marks[static_cast<size_t>(kAlignmentMarkAt[n])]) != std::string::npos)
                    shown = static_cast<int>(n) + 1;
            // At most one alignment is checked; shown is 0 for a format without a mark, which
            // checks kNoAlignment.
            for (int32_t command = kNoAlignment; command <= kLastAlignment; ++command) {
                menu.enableItem(command, !m_compact);
                menu.checkItem(command, usable && command - kNoAlignment == shown);
            }
            break;
        }
        default: break;
    }
}

// Opens the button's menu at its lower left corner and runs the choice; 0 means that nothing was
// chosen. The menu is released before the command runs, as the command may open a pane, a dialog
// or an alert.
void SearchLineEditor::popupMenu(int32_t control) {
    const int32_t number = control == kLineMenu   ? kLineMenuNumber
                           : control == kSortMenu ? kSortMenuNumber
                           : control == kViewMenu ? kViewMenuNumber
                                                  : kOperatorMenu;
    NativeWindow* native = m_host.partWindow().nativeWindow();
    ScreenObject* button = m_host.partWindow().findChild(control);
    if (!native || !button) return;
    MenuRef menu;
    buildMenu(menu, number);
    const ScreenRect rect = button->rect();
    const int32_t command = trackMenuCommand(menu, *native, {rect.left, rect.bottom});
    menu.release();
    if (command != 0) doCommand(command);
}

}  // namespace pardo
