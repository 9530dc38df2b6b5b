/*
 * Builds the editor's controls in the host's window, draws the search lines as a list and keeps
 * the calculation field in step with the current line. A row reaches the list through renderLine,
 * where modeText picks the text for the view mode; loadField shows that text in the field, and
 * storeField writes it back by the same mode. selectLine stores the old line before it loads the
 * new one. m_currentLine counts list lines, and currentRow turns it into a table row; 0 means none
 * in both.
 */
#include "runtime/builtin/searchlines/SearchLineEditor.h"

#include <algorithm>
#include <utility>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/searchlines/SearchLineEditorParts.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/calculation/FunctionNames.h"
#include "runtime/methods/calculation/TextScan.h"
#include "runtime/shell/app/Alerts.h"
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

/// The heading's template follows each heading text.
constexpr int32_t kMarksAfterHeading = 1;
// The name, the seven marks of lineMarks and the text of the view mode: 1 + 7 + 1.
constexpr size_t kColumns = 9;
constexpr int kIndentPerLevel = 3;
/// What the widest column of item names is measured against.
constexpr std::string_view kDigitTemplate = "000000000000000";

/// Icon numbers of the marks that the line list draws.
namespace mark {
constexpr int32_t kAscending = 140;
constexpr int32_t kDescending = 141;
constexpr int32_t kFourthOption = 142;
constexpr int32_t kSecondOption = 143;
constexpr int32_t kThirdOption = 144;
constexpr int32_t kFirstFlag = 145;
constexpr int32_t kSecondFlag = 146;
// An order's icon is this plus its number, so order 3 shows icon 153.
constexpr int32_t kOrderBase = 150;
}  // namespace mark

constexpr int32_t kEmbeddedControls[] = {11, 12, 13, 14, 22, 23};
constexpr int32_t kMovedControls[] = {31, 32, 33, 161, 162, 163};

/// The longest calculation the field takes.
constexpr size_t kCalculationLength = 32000;

Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool isItemKind(int32_t kind) {
    return kind == row_line::kField || kind == row_line::kText;
}

/// The library setting that names the data file a library opens beside itself; a name that begins with a tab marks
/// a library whose searches are written as text, as a server takes them.
constexpr int kDataFileSetting = 1;
constexpr char kTextCalculationMark = '\t';

// The current library's setting decides, and the editor's own library is asked only when there is
// no current one. An empty setting means that calculations are kept as tokens.
bool libraryWritesTextCalculations(Library& own) {
    Library* current = currentLibrary();
    const Value setting = (current ? *current : own).libraryProperty(kDataFileSetting);
    const CountedString text = setting.toText();
    return !text.view().empty() && text.view().front() == kTextCalculationMark;
}

}  // namespace

using namespace search_line_parts;

// Gives the text that an operator code stands for. The table packs two characters for each code
// from 1 on, so code 3 takes those at 4 and 5, and the space that pads a one-character operator is
// cut off. Codes past kLast are functions and get an opening bracket.
std::string search_line_parts::operatorText(uint8_t code) {
    if (code == text_scan::op::kUnaryMinus) return "-";
    if (code >= 1 && code <= text_scan::op::kLast) {
        std::string_view entry = text_scan::kOperatorTable.substr((code - 1) * 2, 2);
        if (entry.back() == ' ') entry.remove_suffix(1);
        return std::string(entry);
    }
    return std::string(functionName(code)) + "(";
}

// Button and menu texts take a single ampersand as the mark of a shortcut letter, so each is
// doubled to be seen: A&B becomes A&&B.
std::string search_line_parts::buttonText(std::string_view text) {
    std::string shown;
    for (const char c : text) shown.append(c == '&' ? "&&" : std::string(1, c));
    return shown;
}

// m_lines is built on *m_source, so the source has to be declared before it in the class. The
// host's answer about text calculations goes before the library's setting.
SearchLineEditor::SearchLineEditor(Library& library, ClassNumber number, SearchLineHost& host, bool embedded)
    : m_library(library),
      m_number(number),
      m_host(host),
      m_source(std::make_unique<RowTableSource>(library, number)),
      m_lines(*m_source),
      m_embedded(embedded),
      m_textCalculations(host.textCalculations().value_or(libraryWritesTextCalculations(library))) {}

SearchLineEditor::~SearchLineEditor() = default;

HeadedListField& SearchLineEditor::list() const {
    return *dynamic_cast<HeadedListField*>(m_host.partWindow().findChild(kList, true));
}

TextField& SearchLineEditor::calculationField() const {
    return *dynamic_cast<TextField*>(m_host.partWindow().findChild(kCalculation, true));
}

// A list that the host makes must be a SearchLinesList too; for another type this cast throws
// std::bad_cast, at the latest when build first fills the list.
SearchLinesList& SearchLineEditor::linesList() const {
    return dynamic_cast<SearchLinesList&>(list());
}

// Gives kNoMarker without a marker, 0 when the marker stands after the last line, and otherwise
// the row of the line it stands before. In a list of 4 lines a marker of 5 gives 0.
int SearchLineEditor::markerRow() const {
    const SearchLinesList& lines = linesList();
    if (lines.marker() == 0) return kNoMarker;
    return lines.marker() > lines.lineCount() ? 0 : lines.getLineDatum(lines.marker());
}

int SearchLineEditor::insertionRow() const {
    const int marked = markerRow();
    return marked != kNoMarker ? marked : currentRow();
}

int SearchLineEditor::currentRow() const {
    if (m_currentLine == 0) return 0;
    return list().getLineDatum(m_currentLine);
}

// Building.

void SearchLineEditor::build(int xOffset, int yOffset, int row) {
    // The order matters: the placeholders must give way to the real controls before list() or
    // calculationField() is used, as both cast to the final types. The row to begin with travels
    // in m_rememberedRow, where rebuildList finds it.
    addTemplateFields(m_host.partWindow(), kTemplateId, xOffset, yOffset, 0, true);
    replacePlaceholders();
    WindowObject& window = m_host.partWindow();
    if (ScreenObject* unused = window.findChild(kUnusedOperator)) {
        unused->setDisabled(true);
        fieldCheckState().setChecked(*unused, true);
    }
    // The captions come from the same operatorText that the buttons insert, so the two agree. A
    // button whose code is 0 keeps the caption of the template.
    for (int32_t id = kFirstOperator; id <= kLastOperator; ++id)
        if (const uint8_t code = kButtonOperators[id - kFirstOperator]; code != 0 && id != kOperatorPane)
            if (ScreenObject* button = window.findChild(id))
                (void)button->setText(buttonText(operatorText(code)), false);
    if (ScreenObject* variables = window.findChild(kVariablesView)) variables->setDisabled(!hasVariables());
    fieldCheckState().setChecked(*window.findChild(kNormalView, true), true);
    arrangeLayout();
    m_rememberedRow = row;
    rebuildList();
    // When the row asked for has no line, the first line is taken, so that the field has something
    // to edit.
    if (m_currentLine == 0 && list().lineCount() > 0) selectLine(1);
    updateButtons();
}

// The template's controls only hold the places. For the list and the calculation field the host
// may supply a control, and otherwise a SearchLinesList or a TextField goes into the same
// rectangle. The operator button stays as the template made it unless the host supplies another.
void SearchLineEditor::replacePlaceholders() {
    WindowObject& window = m_host.partWindow();
    ScreenObject& listPlace = *window.findChild(kList, true);
    ControlFieldRequest request;
    request.kind = ControlFieldKind::List;
    request.id = kList;
    request.rect = listPlace.rect();
    request.border = true;
    request.verticalScroll = true;
    std::unique_ptr<ScreenObject> made = m_host.makeControl(kList, request);
    if (!made) made = std::make_unique<SearchLinesList>(request);
    // The number is set in either case, because later lookups go by it, whatever number a host's
    // control came with.
    made->setNumber(kList);
    (void)window.replaceChild(std::move(made), listPlace);

    ScreenObject& fieldPlace = *window.findChild(kCalculation, true);
    ControlFieldRequest entry;
    entry.kind = ControlFieldKind::Text;
    entry.id = kCalculation;
    entry.rect = fieldPlace.rect();
    entry.border = true;
    std::unique_ptr<ScreenObject> field = m_host.makeControl(kCalculation, entry);
    if (!field) field = std::make_unique<TextField>(entry);
    field->setNumber(kCalculation);
    dynamic_cast<TextField&>(*field).setMaxLength(kCalculationLength);
    (void)window.replaceChild(std::move(field), fieldPlace);

    if (ScreenObject* buttonPlace = window.findChild(kOperatorPane)) {
        ControlFieldRequest button;
        button.kind = ControlFieldKind::Button;
        button.id = kOperatorPane;
        button.rect = buttonPlace->rect();
        button.text = std::string(buttonPlace->text());
        if (std::unique_ptr<ScreenObject> made = m_host.makeControl(kOperatorPane, button)) {
            made->setNumber(kOperatorPane);
            (void)window.replaceChild(std::move(made), *buttonPlace);
        }
    }
}

// Shows the extra controls of an embedded editor, or hides them and moves the remaining ones into
// their place. With the first hidden control at 10 and the line menu at 90, the shift is 80, and a
// control from 90 to 130 goes to 10 to 50.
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
    // Names are measured in characters with their indent: 10 characters at level 2 count as 10 + 2
    // * 3 = 16. Levels are indexed from 0 and rows from 1.
    for (int row = 1; row <= m_lines.rowCount(); ++row)
        if (isItemKind(m_lines.kindAt(row)))
            widest = std::max(widest, itemNames().getItemName(m_lines.itemAt(row)).view().size() +
                                          static_cast<size_t>(levels[static_cast<size_t>(row - 1)] * kIndentPerLevel));
    // The names' column is as wide as the widest name; the columns after it move along.
    std::vector<int>& stops = shown.starts;
    if (stops.size() > 1) {
        // Two characters stay free after the widest name. With widest 20 and a column of 18, the
        // shift is 20 + 2 - 18 = 4 for each later stop. A column that is wide enough gives a
        // negative value, which becomes 0, so it never gets narrower.
        const int shift = std::max(0, static_cast<int>(widest) + 2 - (stops[1] - stops[0]));
        for (size_t n = 1; n < stops.size(); ++n) stops[n] += shift;
    }
    m_stops = stops;
    linesList().setStops(m_stops);
    list().setHeading(shown.text);
}

// Fills the list from the table and goes back to the row that was current, or to m_rememberedRow
// when there was none. The field is loaded again too, so typed text that should survive has to be
// stored before the call.
void SearchLineEditor::rebuildList() {
    HeadedListField& lines = list();
    const int keptRow = m_currentLine != 0 ? currentRow() : m_rememberedRow;
    computeStops();
    m_levels = m_lines.levels(m_flat);
    lines.setUpdateMode(false);
    linesList().resetLines();
    bool inConnectorRun = false;
    for (int row = 1; row <= m_lines.rowCount(); ++row) {
        const int32_t kind = m_lines.kindAt(row);
        // Comment rows are passed over before inConnectorRun changes, so And, comment, Or still
        // counts as one run, of which compact view shows only the first connector.
        if (m_compact && kind == row_line::kComment) continue;
        const bool connector = kind == row_line::kAnd || kind == row_line::kOr;
        if (m_compact && connector && inConnectorRun) continue;
        inConnectorRun = connector;
        (void)lines.insertLine(0, renderLine(row, m_levels[static_cast<size_t>(row - 1)]), row);
    }
    lines.setUpdateMode(true);
    // One past the last line is the furthest place for the marker, meaning the end of the list;
    // after the list has shrunk it is brought back there.
    if (SearchLinesList& listed = linesList(); listed.marker() > lines.lineCount() + 1)
        listed.setMarker(lines.lineCount() + 1);
    // With no current line, the selectLine below has nothing to store. Otherwise it would write
    // the field's old text into whichever row now has that line number.
    m_currentLine = 0;
    if (const int32_t line = keptRow != 0 ? lines.findLineByDatum(keptRow) : 0; line != 0)
        selectLine(line);
    else
        loadField();
}

// Draws again only the lines whose level has changed, and leaves the other lines, the selection
// and the field as they are. It needs the rows to be the same as at the last rebuild, since each
// line's datum is taken as its row.
void SearchLineEditor::updateLevels() {
    const std::vector<int32_t> levels = m_lines.levels(m_flat);
    HeadedListField& lines = list();
    for (int32_t line = 1; line <= lines.lineCount(); ++line) {
        const int row = lines.getLineDatum(line);
        const auto index = static_cast<size_t>(row - 1);
        // A row past the end of m_levels has no earlier level to compare with and counts as
        // changed.
        if (index < levels.size() && (index >= m_levels.size() || levels[index] != m_levels[index]))
            (void)lines.setLine(line, renderLine(row, levels[index]), row);
    }
    m_levels = levels;
    computeStops();
}

// Joins the columns of one list line: the name with three spaces for each level, the marks and the
// text of the view mode. Comment, And and Or lines have just their own text. A negative level
// gives no indent.
std::string SearchLineEditor::renderLine(int row, int32_t level) {
    std::string text(static_cast<size_t>(std::max(level, 0) * kIndentPerLevel), ' ');
    const int32_t kind = m_lines.kindAt(row);
    if (kind == row_line::kComment) return text + m_source->text8();
    if (kind == row_line::kAnd) return text + std::string(resourceText(kAndLine));
    if (kind == row_line::kOr) return text + std::string(resourceText(kOrLine));
    if (m_compact) {
        // Counts the unbroken run of item rows around this one: rows 4 to 6 between two connectors
        // give 6 - 4 + 1 = 3. A comment row ends a run as well.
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

// Each mark gets its separator even when it is not shown, or the columns after it would slide to
// the left. An unflagged line with order 2 and option 1 gives two empty columns, 152, 141 and
// three empty ones.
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
            // Only lines that show a class variable have a definition; for others the column and
            // the field stay empty.
            if (item.groupCode() != item_group::kClassVariables) return {};
            const DefinitionList variables = m_source->classVariables();
            return std::string(
                calculationText()
                    .detokenizeText(m_source->classScope(), variables.getExtraParameter(item.itemNumber()))
                    .text());
        }
        case LineViewMode::Normal: break;
    }
    // calculation() answers for the source's current row, so the row is set just before.
    m_source->setCurrentRow(row);
    return std::string(calculationText().detokenizeText(m_source->classScope(), m_source->calculation()).text());
}

// The current line and its field.

void SearchLineEditor::selectLine(int32_t line) {
    // A refused text stops the move before anything changes, so the line and its text stay there
    // to be corrected. A number outside the list means no line, and loadField then empties and
    // disables the field.
    if (!storeField()) return;
    HeadedListField& lines = list();
    m_currentLine = line >= 1 && line <= lines.lineCount() ? line : 0;
    if (m_currentLine != 0) {
        // A marker and a current line exclude each other, so choosing a line takes the marker
        // away.
        linesList().setMarker(0);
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
    // Commands and menus go by m_lineKind without asking the table, so it has to be set whenever
    // the field is loaded.
    m_lineKind = row != 0 ? m_lines.kindAt(row) : row_line::kEmpty;
    std::string text;
    const bool editable = row != 0 && m_lineKind != row_line::kAnd && m_lineKind != row_line::kOr;
    if (editable)
        text = m_lineKind == row_line::kComment ? (m_source->setCurrentRow(row), m_source->text8()) : modeText(row);
    // The text is kept twice: storeField compares with m_loadedText to see an edit, while
    // m_savedText is what kRestoreAndReturn puts back. Clearing m_refusedText lets a text refused
    // earlier bring its alert again.
    m_loadedText = text;
    m_savedText = text;
    m_refusedText.clear();
    (void)field.setText(text, false);
    field.invalidate();
    field.setDisabled(!editable);
    updateButtons();
}

// Writes the field back when it differs from what was loaded. True also means that there was
// nothing to store; false comes only from a text that tokenize refuses, and then m_loadedText
// stays, so that the next call tries again.
bool SearchLineEditor::storeField() {
    const int row = currentRow();
    if (row == 0) return true;
    const std::string text(calculationField().text());
    if (text == m_loadedText) return true;
    takeSnapshot();
    m_source->setCurrentRow(row);
    if (m_lineKind == row_line::kComment) {
        m_source->setText8(text);
    } else if (m_mode == LineViewMode::Texts) {
        m_lines.setLabelAndFormat(row, text);
    } else if (m_mode == LineViewMode::Variables) {
        const ItemRef item = m_lines.itemAt(row);
        if (item.groupCode() != item_group::kClassVariables) return true;
        MemHandle tokens;
        // Text calculations are stored as typed; otherwise the text has to read as tokens before
        // anything is written.
        const CalculationKind kind = m_textCalculations ? CalculationKind::None : CalculationKind::Tokens;
        if (kind == CalculationKind::Tokens && !tokenize(text, tokens)) return false;
        DefinitionList variables = m_source->classVariables();
        variables.setExtraParameter(item.itemNumber(),
                                    {kind, kind == CalculationKind::Tokens ? tokens.bytes() : bytesOf(text)});
        m_source->storeClassVariables(variables, true);
    } else {
        MemHandle stored;
        const CalculationKind kind = m_textCalculations ? CalculationKind::None : CalculationKind::Tokens;
        MemHandle tokens;
        if (kind == CalculationKind::Tokens && !text.empty() && !tokenize(text, tokens)) return false;
        // A stored calculation begins with one byte for its kind, followed by the tokens or the
        // characters. An empty text stores no bytes at all, not even the kind.
        std::vector<uint8_t> bytes{static_cast<uint8_t>(kind)};
        const Bytes body = kind == CalculationKind::Tokens ? tokens.bytes() : bytesOf(text);
        bytes.insert(bytes.end(), body.begin(), body.end());
        m_source->setCurrentRow(row);
        m_source->setBinary(text.empty() ? Bytes() : Bytes(bytes));
    }
    m_loadedText = text;
    reportChange(LineChange::Edited, row);
    // There was a current line on entry; the check covers the calls since then, reportChange among
    // them, which may have cleared it. The list line is read back from the table, while the field
    // keeps the text as typed.
    if (m_currentLine != 0)
        (void)list().setLine(m_currentLine, renderLine(row, m_levels[static_cast<size_t>(row - 1)]), row);
    return true;
}

// Turns text into tokens in the scope of the class. On failure it shows the error and brings the
// focus back to the field. The same text refused again gives false without an alert, until
// loadField clears m_refusedText or another text is refused.
bool SearchLineEditor::tokenize(std::string_view text, MemHandle& tokens) {
    const auto error = calculationText().tokenizeText(m_source->classScope(), CalculationKind::Tokens, text, tokens);
    if (error.code == ErrorCode::None) return true;
    // The alert takes the activation, which stores the field again: that text has had its alert.
    if (std::exchange(m_refusedText, std::string(text)) == text) return false;
    alertMessage(static_cast<int16_t>(error.code));
    setCurrentField(&calculationField());
    return false;
}

// On a connector only the two level buttons work, and not in flat view; on other lines the
// operator buttons work, and without a current line none of them do. The two return buttons follow
// the field, so loadField must enable or disable the field before it calls this.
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

// Puts the operator and a space in place of the selection and sets the caret after them: in "ab"
// with the caret at 1, a minus gives "a- b" with the caret at 3. Nothing is stored yet; that is
// left to storeField.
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

}  // namespace pardo
