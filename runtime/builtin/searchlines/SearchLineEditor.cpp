#include "runtime/builtin/searchlines/SearchLineEditor.h"

#include <algorithm>

#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Headings.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/FunctionNames.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

// The texts of the part.
constexpr TextId kNormalHeading{22001};
constexpr TextId kTextsHeading{22024};
constexpr TextId kVariablesHeading{22039};
constexpr TextId kAndLine{22015};
constexpr TextId kOrLine{22016};
constexpr TextId kLinesOfGroup{22018};
constexpr TextId kOneLineOfGroup{22019};
constexpr TextId kSettingsNumberItem{22038};
constexpr int32_t kOperatorMenuText = 23500;
constexpr int32_t kTextOperatorMenuText = 23520;
constexpr int32_t kFormatTextBase = 16050;
constexpr TextId kAlignmentMarks{716};
constexpr int kAlignmentMarkAt[] = {20, 0, 1};  ///< characters 21, 1 and 2 of the marks text

/// The heading's template follows each heading text.
constexpr int32_t kMarksAfterHeading = 1;
constexpr size_t kColumns = 9;
constexpr int kIndentPerLevel = 3;
/// What the widest column of item names is measured against.
constexpr std::string_view kDigitTemplate = "000000000000000";

/// The menus of the part and the text of each title; an item's text number is its command's plus the offset.
constexpr int32_t kLineMenu = 7200;
constexpr int32_t kSortMenu = 7300;
constexpr int32_t kViewMenu = 7400;
constexpr int32_t kOperatorMenu = 7500;
constexpr int32_t kFormatMenu = 23800;
constexpr int32_t kMenuTextOffset = 16000;

/// Icon numbers of the marks that the line list draws.
namespace mark {
constexpr int32_t kAscending = 140;
constexpr int32_t kDescending = 141;
constexpr int32_t kFourthOption = 142;
constexpr int32_t kSecondOption = 143;
constexpr int32_t kThirdOption = 144;
constexpr int32_t kFirstFlag = 145;
constexpr int32_t kSecondFlag = 146;
constexpr int32_t kOrderBase = 150;
}  // namespace mark

/// The operator that each of buttons 101 to 108 inserts (103 inserts none), and those of the operator menu.
constexpr uint8_t kButtonOperators[] = {20, 14, 0, 21, 10, 11, 13, 12};
constexpr uint8_t kMenuOperators[] = {21, 15, 24, 23, 22, 16, 1, 3, 2, 4, 25, 26, 27, 28, 29};
/// On a connector line these buttons move its level.
constexpr int32_t kDeeperButton = 105;
constexpr int32_t kShallowerButton = 108;

constexpr int32_t kViewButtons[] = {SearchLineEditor::kNormalView, SearchLineEditor::kTextsView,
                                    SearchLineEditor::kVariablesView};
constexpr int32_t kEmbeddedControls[] = {11, 12, 13, 14, 22, 23};
constexpr int32_t kMovedControls[] = {31, 32, 33, 161, 162, 163};

/// The longest calculation the field takes.
constexpr size_t kCalculationLength = 32000;

Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string operatorText(uint8_t code) {
    if (code == text_scan::op::kUnaryMinus) return "-";
    if (code >= 1 && code <= text_scan::op::kLast) {
        std::string_view entry = text_scan::kOperatorTable.substr((code - 1) * 2, 2);
        if (entry.back() == ' ') entry.remove_suffix(1);
        return std::string(entry);
    }
    return std::string(functionName(code)) + "(";
}

/// A button shows "&" as the mark of its key; a doubled one stands for itself.
std::string buttonText(std::string_view text) {
    std::string shown;
    for (const char c : text) shown.append(c == '&' ? "&&" : std::string(1, c));
    return shown;
}

bool isItemKind(int32_t kind) {
    return kind == row_line::kField || kind == row_line::kText;
}

}  // namespace

SearchLineEditor::SearchLineEditor(Library& library, ClassNumber number, SearchLineHost& host, bool embedded)
    : m_library(library),
      m_number(number),
      m_host(host),
      m_source(std::make_unique<RowTableSource>(library, number)),
      m_lines(*m_source),
      m_embedded(embedded),
      m_textCalculations(host.textCalculations().value_or(false)) {}

SearchLineEditor::~SearchLineEditor() = default;

HeadedListField& SearchLineEditor::list() const {
    return *dynamic_cast<HeadedListField*>(m_host.partWindow().findChild(kList, true));
}

TextField& SearchLineEditor::calculationField() const {
    return *dynamic_cast<TextField*>(m_host.partWindow().findChild(kCalculation, true));
}

static SearchLinesList& linesList(const SearchLineEditor& editor) {
    return dynamic_cast<SearchLinesList&>(editor.list());
}

int SearchLineEditor::currentRow() const {
    if (m_currentLine == 0) return 0;
    return list().getLineDatum(m_currentLine);
}

// Building.

void SearchLineEditor::build(int xOffset, int yOffset, int row) {
    addTemplateFields(m_host.partWindow(), kTemplateId, xOffset, yOffset, 0, true);
    replacePlaceholders();
    WindowObject& window = m_host.partWindow();
    if (ScreenObject* unused = window.findChild(kUnusedOperator)) {
        unused->setDisabled(true);
        fieldCheckState().setChecked(*unused, true);
    }
    for (int32_t id = kFirstOperator; id <= kLastOperator; ++id)
        if (const uint8_t code = kButtonOperators[id - kFirstOperator]; code != 0 && id != kOperatorPane)
            if (ScreenObject* button = window.findChild(id))
                (void)button->setText(buttonText(operatorText(code)), false);
    if (ScreenObject* variables = window.findChild(kVariablesView)) variables->setDisabled(!hasVariables());
    fieldCheckState().setChecked(*window.findChild(kNormalView, true), true);
    arrangeLayout();
    m_rememberedRow = row;
    rebuildList();
    if (m_currentLine == 0 && list().lineCount() > 0) selectLine(1);
    updateButtons();
}

void SearchLineEditor::replacePlaceholders() {
    WindowObject& window = m_host.partWindow();
    ScreenObject& listPlace = *window.findChild(kList, true);
    ControlFieldRequest request;
    request.kind = ControlFieldKind::List;
    request.id = kList;
    request.rect = listPlace.rect();
    request.border = true;
    request.verticalScroll = true;
    auto made = std::make_unique<SearchLinesList>(request);
    made->setNumber(kList);
    (void)window.replaceChild(std::move(made), listPlace);

    ScreenObject& fieldPlace = *window.findChild(kCalculation, true);
    ControlFieldRequest entry;
    entry.kind = ControlFieldKind::Text;
    entry.id = kCalculation;
    entry.rect = fieldPlace.rect();
    entry.border = true;
    auto field = std::make_unique<TextField>(entry);
    field->setNumber(kCalculation);
    field->setMaxLength(kCalculationLength);
    (void)window.replaceChild(std::move(field), fieldPlace);
}

void SearchLineEditor::arrangeLayout() {
    WindowObject& window = m_host.partWindow();
    for (const int32_t id : kEmbeddedControls)
        if (ScreenObject* control = window.findChild(id)) control->setVisible(m_embedded);
    if (m_embedded) {
        if (ScreenObject* first = window.findChild(kFirstEmbedded)) fieldCheckState().setChecked(*first, true);
        return;
    }
    const ScreenObject* first = window.findChild(kFirstEmbedded);
    const ScreenObject* menu = window.findChild(kLineMenu);
    if (!first || !menu) return;
    const int shift = menu->rect().left - first->rect().left;
    for (const int32_t id : kMovedControls) {
        ScreenObject* control = window.findChild(id);
        if (!control) continue;
        ScreenRect rect = control->rect();
        rect.left -= shift;
        rect.right -= shift;
        control->setRect(rect);
    }
}

bool SearchLineEditor::hasVariables() const {
    return m_source->classVariables().count() > 0;
}

// The list.

void SearchLineEditor::computeStops() {
    const TextId heading = m_mode == LineViewMode::Texts       ? kTextsHeading
                           : m_mode == LineViewMode::Variables ? kVariablesHeading
                                                               : kNormalHeading;
    ColumnHeading shown = columnHeading(resourceText(heading), resourceText(heading + kMarksAfterHeading), kColumns);
    size_t widest = kDigitTemplate.size();
    const std::vector<int32_t> levels = m_lines.levels(m_flat);
    for (int row = 1; row <= m_lines.rowCount(); ++row)
        if (isItemKind(m_lines.kindAt(row)))
            widest = std::max(widest, itemNames().getItemName(m_lines.itemAt(row)).view().size() +
                                          static_cast<size_t>(levels[static_cast<size_t>(row - 1)] * kIndentPerLevel));
    // The names' column is as wide as the widest name; the columns after it move along.
    std::vector<int>& stops = shown.starts;
    if (stops.size() > 1) {
        const int shift = std::max(0, static_cast<int>(widest) + 2 - (stops[1] - stops[0]));
        for (size_t n = 1; n < stops.size(); ++n) stops[n] += shift;
    }
    m_stops = stops;
    linesList(*this).setStops(m_stops);
    list().setHeading(shown.text);
}

void SearchLineEditor::rebuildList() {
    HeadedListField& lines = list();
    const int keptRow = m_currentLine != 0 ? currentRow() : m_rememberedRow;
    computeStops();
    m_levels = m_lines.levels(m_flat);
    lines.setUpdateMode(false);
    lines.clear();
    bool inConnectorRun = false;
    for (int row = 1; row <= m_lines.rowCount(); ++row) {
        const int32_t kind = m_lines.kindAt(row);
        if (m_compact && kind == row_line::kComment) continue;
        const bool connector = kind == row_line::kAnd || kind == row_line::kOr;
        if (m_compact && connector && inConnectorRun) continue;
        inConnectorRun = connector;
        (void)lines.insertLine(0, renderLine(row, m_levels[static_cast<size_t>(row - 1)]), row);
    }
    lines.setUpdateMode(true);
    m_currentLine = 0;
    if (const int32_t line = keptRow != 0 ? lines.findLineByDatum(keptRow) : 0; line != 0)
        selectLine(line);
    else
        loadField();
}

void SearchLineEditor::updateLevels() {
    const std::vector<int32_t> levels = m_lines.levels(m_flat);
    HeadedListField& lines = list();
    for (int32_t line = 1; line <= lines.lineCount(); ++line) {
        const int row = lines.getLineDatum(line);
        const auto index = static_cast<size_t>(row - 1);
        if (index < levels.size() && (index >= m_levels.size() || levels[index] != m_levels[index]))
            (void)lines.setLine(line, renderLine(row, levels[index]), row);
    }
    m_levels = levels;
    computeStops();
}

std::string SearchLineEditor::renderLine(int row, int32_t level) {
    std::string text(static_cast<size_t>(std::max(level, 0) * kIndentPerLevel), ' ');
    const int32_t kind = m_lines.kindAt(row);
    if (kind == row_line::kComment) return text + m_source->text8();
    if (kind == row_line::kAnd) return text + std::string(resourceText(kAndLine));
    if (kind == row_line::kOr) return text + std::string(resourceText(kOrLine));
    if (m_compact) {
        int first = row;
        int last = row;
        while (first > 1 && isItemKind(m_lines.kindAt(first - 1))) --first;
        while (last < m_lines.rowCount() && isItemKind(m_lines.kindAt(last + 1))) ++last;
        const int count = last - first + 1;
        text += count == 1 ? std::string(resourceText(kOneLineOfGroup))
                           : std::string(fillText(kLinesOfGroup, std::to_string(count)).view());
    } else {
        text += itemNames().getItemName(m_lines.itemAt(row)).view();
    }
    return text + lineMarks(row) + HeadedListField::kColumnSeparator + modeText(row);
}

std::string SearchLineEditor::lineMarks(int row) {
    const int32_t record = m_lines.orderRecordAt(row);
    const int32_t order = line_order::number(record);
    const auto column = [](bool shown, int32_t icon) {
        return std::string(1, HeadedListField::kColumnSeparator) + (shown ? std::to_string(icon) : std::string());
    };
    std::string marks = column(m_lines.hasFlag(row, LineFlag::First), mark::kFirstFlag) +
                        column(m_lines.hasFlag(row, LineFlag::Second), mark::kSecondFlag);
    const bool sorted = order != line_order::kNone;
    marks += column(sorted, mark::kOrderBase + order);
    marks += column(sorted, line_order::hasOption(record, 1) ? mark::kDescending : mark::kAscending);
    marks += column(sorted && line_order::hasOption(record, 2), mark::kSecondOption);
    marks += column(sorted && line_order::hasOption(record, 3), mark::kThirdOption);
    marks += column(sorted && line_order::hasOption(record, 4), mark::kFourthOption);
    return marks;
}

std::string SearchLineEditor::modeText(int row) {
    switch (m_mode) {
        case LineViewMode::Texts: return m_lines.labelAndFormat(row);
        case LineViewMode::Variables: {
            const ItemRef item = m_lines.itemAt(row);
            if (item.groupCode() != item_group::kClassVariables) return {};
            const DefinitionList variables = m_source->classVariables();
            return std::string(
                calculationText()
                    .detokenizeText(m_source->classScope(), variables.getExtraParameter(item.itemNumber()))
                    .text());
        }
        case LineViewMode::Normal: break;
    }
    m_source->setCurrentRow(row);
    return std::string(calculationText().detokenizeText(m_source->classScope(), m_source->calculation()).text());
}

// The current line and its field.

void SearchLineEditor::selectLine(int32_t line) {
    storeField();
    HeadedListField& lines = list();
    m_currentLine = line >= 1 && line <= lines.lineCount() ? line : 0;
    if (m_currentLine != 0) {
        lines.setCurrentLine(m_currentLine);
        m_rememberedRow = currentRow();
    }
    loadField();
}

void SearchLineEditor::selectRow(int row) {
    if (const int32_t line = list().findLineByDatum(row); line != 0) selectLine(line);
}

void SearchLineEditor::loadField() {
    TextField& field = calculationField();
    const int row = currentRow();
    m_lineKind = row != 0 ? m_lines.kindAt(row) : row_line::kEmpty;
    std::string text;
    const bool editable = row != 0 && m_lineKind != row_line::kAnd && m_lineKind != row_line::kOr;
    if (editable)
        text = m_lineKind == row_line::kComment ? (m_source->setCurrentRow(row), m_source->text8()) : modeText(row);
    m_loadedText = text;
    m_savedText = text;
    (void)field.setText(text, false);
    field.invalidate();
    field.setDisabled(!editable);
    updateButtons();
}

void SearchLineEditor::storeField() {
    const int row = currentRow();
    if (row == 0) return;
    const std::string text(calculationField().text());
    if (text == m_loadedText) return;
    takeSnapshot();
    m_source->setCurrentRow(row);
    if (m_lineKind == row_line::kComment) {
        m_source->setText8(text);
    } else if (m_mode == LineViewMode::Texts) {
        m_lines.setLabelAndFormat(row, text);
    } else if (m_mode == LineViewMode::Variables) {
        const ItemRef item = m_lines.itemAt(row);
        if (item.groupCode() != item_group::kClassVariables) return;
        MemHandle tokens;
        const CalculationKind kind = m_textCalculations ? CalculationKind::None : CalculationKind::Tokens;
        if (kind == CalculationKind::Tokens &&
            calculationText().tokenizeText(m_source->classScope(), kind, text, tokens).code != ErrorCode::None)
            return;
        DefinitionList variables = m_source->classVariables();
        variables.setExtraParameter(item.itemNumber(),
                                    {kind, kind == CalculationKind::Tokens ? tokens.bytes() : bytesOf(text)});
        m_source->storeClassVariables(variables, true);
    } else {
        MemHandle stored;
        const CalculationKind kind = m_textCalculations ? CalculationKind::None : CalculationKind::Tokens;
        MemHandle tokens;
        if (kind == CalculationKind::Tokens && !text.empty() &&
            calculationText().tokenizeText(m_source->classScope(), kind, text, tokens).code != ErrorCode::None)
            return;
        std::vector<uint8_t> bytes{static_cast<uint8_t>(kind)};
        const Bytes body = kind == CalculationKind::Tokens ? tokens.bytes() : bytesOf(text);
        bytes.insert(bytes.end(), body.begin(), body.end());
        m_source->setCurrentRow(row);
        m_source->setBinary(text.empty() ? Bytes() : Bytes(bytes));
    }
    m_loadedText = text;
    reportChange(LineChange::Edited, row);
    if (m_currentLine != 0)
        (void)list().setLine(m_currentLine, renderLine(row, m_levels[static_cast<size_t>(row - 1)]), row);
}

void SearchLineEditor::updateButtons() {
    WindowObject& window = m_host.partWindow();
    const bool connector = m_lineKind == row_line::kAnd || m_lineKind == row_line::kOr;
    const bool editing = currentRow() != 0 && !connector;
    for (int32_t id = kFirstOperator; id <= kRestoreAndReturn; ++id) {
        if (id == kUnusedOperator) continue;
        bool enabled = editing;
        if (connector) enabled = !m_flat && (id == kDeeperButton || id == kShallowerButton);
        if (id == kReturnToList || id == kRestoreAndReturn) enabled = !calculationField().isDisabled();
        if (ScreenObject* button = window.findChild(id)) button->setDisabled(!enabled);
    }
}

void SearchLineEditor::insertOperatorText(int32_t code) {
    TextField& field = calculationField();
    if (field.isDisabled()) return;
    const std::string text(field.text());
    const size_t start = field.editor().selectionStart();
    const size_t end = field.editor().selectionEnd();
    const std::string inserted = operatorText(static_cast<uint8_t>(code)) + " ";
    (void)field.setText(text.substr(0, start) + inserted + text.substr(end), false);
    field.setSelection(start + inserted.size(), start + inserted.size());
    field.invalidate();
}

// Events.

bool SearchLineEditor::handleAction(const WindowAction& action) {
    const int32_t id = action.control;
    switch (action.kind) {
        case WindowAction::Kind::Click:
            if (id == kList) {
                const HeadedListField& lines = list();
                int selected = 0;
                for (int32_t line = 1; line <= lines.lineCount(); ++line) selected += lines.isLineSelected(line);
                const int32_t line = lines.currentLine();
                if (selected <= 1 && line != 0 && line != m_currentLine) {
                    takeSnapshot();
                    selectLine(line);
                }
                return true;
            }
            if (id >= kFirstOperator && id <= kLastOperator && id != kUnusedOperator) {
                if (id == kOperatorPane) {
                    popupMenu(id);
                } else if (m_lineKind == row_line::kAnd || m_lineKind == row_line::kOr) {
                    if (id == kDeeperButton || id == kShallowerButton) {
                        takeSnapshot();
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
            if (id == kReturnToList || id == kRestoreAndReturn) {
                if (id == kRestoreAndReturn) (void)calculationField().setText(m_savedText, false);
                storeField();
                setCurrentField(&list());
                return true;
            }
            if (id == kLineMenu || id == kSortMenu || id == kViewMenu) {
                popupMenu(id);
                return true;
            }
            if (id >= kNormalView && id <= kVariablesView) {
                doCommand(kNormalMode + (id - kNormalView));
                return true;
            }
            return false;
        case WindowAction::Kind::Edited:
            if (id != kCalculation) return false;
            storeField();
            return true;
        case WindowAction::Kind::DoubleClick:
            if (id == kHeadingStrip) {
                m_host.headingCommand(false);
                return true;
            }
            if (id != kList) return false;
            if (m_lineKind == row_line::kField)
                doCommand(kChangeField);
            else
                beep();
            return true;
        default: return false;
    }
}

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
    if (argument == kVariablesChanged) {
        if (ScreenObject* variables = m_host.partWindow().findChild(kVariablesView))
            variables->setDisabled(!hasVariables());
        if (m_mode == LineViewMode::Variables) rebuildList();
        return;
    }
    rebuildList();
}

void SearchLineEditor::activationChanged(bool active) {
    if (active)
        takeSnapshot();
    else
        m_snapshot = MemHandle();
}

// Commands.

void SearchLineEditor::doCommand(int32_t command, int32_t argument) {
    const int row = currentRow();
    switch (command) {
        case kAddFields:
        case kChangeField:
            takeSnapshot();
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
            const int32_t kind = command == kInsertAnd  ? row_line::kAnd
                                 : command == kInsertOr ? row_line::kOr
                                                        : row_line::kComment;
            storeField();
            const int made = m_lines.insertLine(kind, row);
            if (made == 0) return beep();
            m_rememberedRow = made;
            m_currentLine = 0;
            rebuildList();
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
            if (argument >= 0 && argument <= static_cast<int32_t>(LineViewMode::Variables))
                setMode(static_cast<LineViewMode>(argument));
            return;
        case kToggleCompact:
            storeField();
            m_compact = !m_compact;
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
            const int32_t error = m_host.askSettingsNumber(settings.number);
            if (error >= SearchLineHost::kNoDialog) return alertMessage(error);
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
    if (command >= kFirstOrder && command <= kClearOrders) return changeOrder(command);
    if (command >= kFirstInsertOperator && command <= kLastInsertOperator)
        return insertOperatorText(kMenuOperators[command - kFirstInsertOperator]);
    if (command >= kFirstFormat && command <= kLastAlignment) return setFormatForSelected(command);
}

void SearchLineEditor::setMode(LineViewMode mode) {
    if (mode == m_mode) return;
    storeField();
    m_mode = mode;
    if (mode != LineViewMode::Normal) m_compact = false;
    WindowObject& window = m_host.partWindow();
    for (const int32_t id : kViewButtons)
        fieldCheckState().setChecked(*window.findChild(id, true), id == kViewButtons[static_cast<int>(mode)]);
    if (ScreenObject* variables = window.findChild(kVariablesView)) variables->setDisabled(!hasVariables());
    rebuildList();
}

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
        default: m_lines.toggleOrderOption(row, command - kFirstOrderOption + 1); break;
    }
    if (!done) return alertMessage(kNineOrders);
    reportChange(LineChange::Edited, row);
    rebuildList();
}

void SearchLineEditor::setFormatForSelected(int32_t command) {
    const std::vector<int> rows = selectedItemRows();
    if (rows.empty()) return;
    takeSnapshot();
    const std::string_view marks = resourceText(kAlignmentMarks);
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
            const int chosen = command - kNoAlignment;
            if (chosen > 0 && static_cast<size_t>(kAlignmentMarkAt[chosen - 1]) < marks.size())
                format.insert(format.begin(), marks[static_cast<size_t>(kAlignmentMarkAt[chosen - 1])]);
        } else {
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
    const int32_t title =
        number == kOperatorMenu && m_textCalculations ? kTextOperatorMenuText : number + kMenuTextOffset;
    if (!menu.find(number)) menu.create(number, resourceText(TextId{title}));
    menu.clearItems();
    menu.buildFromTexts(title + 1, false);
    if (number == kLineMenu) {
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

bool SearchLineEditor::usableLine() {
    return !m_compact && currentRow() != 0 && m_lineKind == row_line::kField;
}

void SearchLineEditor::prepareMenu(MenuRef& menu) {
    const bool usable = usableLine();
    const int row = currentRow();
    const int32_t record = usable ? m_lines.orderRecordAt(row) : 0;
    const bool sorted = line_order::number(record) != line_order::kNone;
    switch (menu.number()) {
        case kLineMenu:
            for (const int32_t command : {int32_t{kAddFields}, int32_t{kToggleFirstFlag}, int32_t{kToggleSecondFlag},
                                          int32_t{kInsertCalculation}, int32_t{kVariablesPane}, kFormatMenu})
                menu.enableItem(command, !m_compact);
            menu.enableItem(kChangeField, usable);
            menu.checkItem(kToggleFirstFlag, usable && m_lines.hasFlag(row, LineFlag::First));
            menu.checkItem(kToggleSecondFlag, usable && m_lines.hasFlag(row, LineFlag::Second));
            break;
        case kSortMenu:
            for (const int32_t command : {kFirstOrder, kLastOrder, kNoOrder}) menu.enableItem(command, usable);
            for (int option = 1; option <= line_order::kOptionCount; ++option) {
                const int32_t command = kFirstOrderOption + option - 1;
                menu.enableItem(command, usable && sorted && (option != 2 || !m_textCalculations));
                menu.checkItem(command, usable && line_order::hasOption(record, option));
            }
            menu.checkItem(kNoOrder, usable && !sorted);
            break;
        case kViewMenu: {
            const RowTableSettings settings = m_source->readSettings();
            menu.enableItem(kVariablesMode, hasVariables());
            menu.checkItem(kTextsMode, m_mode == LineViewMode::Texts);
            menu.checkItem(kVariablesMode, m_mode == LineViewMode::Variables);
            menu.checkItem(kToggleCompact, m_compact);
            menu.checkItem(kToggleFlat, m_flat);
            menu.checkItem(kToggleOptionA, settings.first);
            menu.enableItem(kToggleOptionB, !m_textCalculations);
            menu.checkItem(kToggleOptionB, !m_textCalculations && settings.second);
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
            for (int32_t command = kNoAlignment; command <= kLastAlignment; ++command) {
                menu.enableItem(command, !m_compact);
                menu.checkItem(command, usable && command - kNoAlignment == shown);
            }
            break;
        }
        default: break;
    }
}

void SearchLineEditor::popupMenu(int32_t control) {
    const int32_t number = control == kLineMenu   ? kLineMenu
                           : control == kSortMenu ? kSortMenu
                           : control == kViewMenu ? kViewMenu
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

// Selections, deleting and the clipboard.

std::vector<int> SearchLineEditor::selectedRows() const {
    const HeadedListField& lines = list();
    std::vector<int> rows;
    for (int32_t line = 1; line <= lines.lineCount(); ++line)
        if (lines.isLineSelected(line)) rows.push_back(lines.getLineDatum(line));
    if (rows.empty() && currentRow() != 0) rows.push_back(currentRow());
    return rows;
}

std::vector<int> SearchLineEditor::selectedItemRows() const {
    std::vector<int> rows = selectedRows();
    std::erase_if(rows, [&](int row) { return const_cast<SearchLineTable&>(m_lines).kindAt(row) != row_line::kField; });
    return rows;
}

void SearchLineEditor::deleteSelected(bool rebuild) {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    const int position = m_currentLine;
    m_currentLine = 0;
    m_lines.deleteRows(rows, [&](const ItemRef&) { reportChange(LineChange::ItemLeft, 0); });
    reportChange(LineChange::Refreshed, 0);
    if (!rebuild) return;
    m_rememberedRow = 0;
    rebuildList();
    selectLine(std::min(position, list().lineCount()));
}

void SearchLineEditor::copy() {
    const std::vector<int> rows = selectedRows();
    const MemHandle copied = m_lines.copyRows(rows);
    RuntimeClipboard clipboard;
    clipboard.openClipboardForWrite();
    if (rows.empty() || clipboard.putOnClipboard(static_cast<int>(ClipboardKind::SearchLines), copied.bytes()) != 0)
        return alertMessage(kNoClipboard);
    clipboard.closeClipboard();
}

void SearchLineEditor::cut() {
    if (selectedRows().empty()) return alertMessage(kNoClipboard);
    copy();
    takeSnapshot();
    deleteSelected(true);
}

void SearchLineEditor::clear() {
    takeSnapshot();
    deleteSelected(true);
}

void SearchLineEditor::paste() {
    const RuntimeClipboard clipboard;
    const auto copied = clipboard.getFromClipboard(static_cast<int>(ClipboardKind::SearchLines));
    if (!copied) return;
    takeSnapshot();
    storeField();
    int at = currentRow();
    if (!selectedRows().empty()) {
        const std::vector<int> rows = selectedRows();
        at = *std::ranges::min_element(rows);
        m_lines.deleteRows(rows, [&](const ItemRef&) { reportChange(LineChange::ItemLeft, 0); });
    }
    const std::vector<int> made = m_lines.pasteRows(*copied, at);
    for (const int row : made)
        if (!m_lines.itemAt(row).isEmpty()) reportChange(LineChange::ItemAdded, row);
    m_currentLine = 0;
    m_rememberedRow = made.size() == 1 ? made.front() : (made.empty() ? 0 : made.front());
    rebuildList();
    HeadedListField& lines = list();
    for (const int row : made)
        if (const int32_t line = lines.findLineByDatum(row); line != 0) lines.selectLine(line, true);
}

void SearchLineEditor::undo() {
    if (!hasSnapshot()) return;
    const MemHandle kept = std::move(m_snapshot);
    m_snapshot = MemHandle();
    m_lines.restore(kept.bytes());
    m_currentLine = 0;
    rebuildList();
    reportChange(LineChange::Refreshed, 0);
}

// Row operations.

void SearchLineEditor::addFileClass(ClassNumber fileClass) {
    constexpr ClassNumber kLastLowNumber = 99;
    constexpr ClassNumber kFirstHighNumber = 256;
    if (fileClass < 1 || (fileClass > kLastLowNumber && fileClass < kFirstHighNumber)) return;
    if (m_library.isLibraryLocked()) return;
    m_source->addListedName(static_cast<int32_t>(fileClass));
}

void SearchLineEditor::insertRow(int32_t kind, const ItemRef& item, bool /*first*/) {
    storeField();
    const int made = m_lines.insertLine(kind, currentRow(), item);
    if (made == 0) return beep();
    m_rememberedRow = made;
    m_currentLine = 0;
    rebuildList();
}

void SearchLineEditor::removeFileClass(ClassNumber fileClass) {
    m_source->removeListedName(static_cast<int32_t>(fileClass));
}

bool SearchLineEditor::nextUsedFileClass(int& iterator, int32_t& fileClass) {
    return m_source->nextListedGroup(iterator, fileClass);
}

bool SearchLineEditor::moveToFieldRow(bool forward) {
    const HeadedListField& lines = list();
    for (int32_t line = m_currentLine + (forward ? 1 : -1); line >= 1 && line <= lines.lineCount();
         line += forward ? 1 : -1) {
        if (m_lines.kindAt(lines.getLineDatum(line)) == row_line::kField) {
            selectLine(line);
            return true;
        }
    }
    return false;
}

bool SearchLineEditor::currentRowName(ItemRef& name) {
    name.clear();
    if (currentRow() == 0 || m_lineKind != row_line::kField) return false;
    name = m_lines.itemAt(currentRow());
    return true;
}

void SearchLineEditor::setCurrentRowName(const ItemRef& name) {
    if (currentRow() == 0 || m_lineKind != row_line::kField) return;
    takeSnapshot();
    m_source->setCurrentRow(currentRow());
    m_source->setName(name);
    reportChange(LineChange::ItemAdded, currentRow());
    rebuildList();
}

void SearchLineEditor::takeSnapshot() {
    m_snapshot = m_lines.snapshot();
}

void SearchLineEditor::restoreSnapshot() {
    undo();
}

void SearchLineEditor::reportChange(LineChange change, int row) {
    m_host.lineChanged(change, row);
}

void SearchLineEditor::beep() const {
    pardo::beep();
}

}  // namespace pardo
