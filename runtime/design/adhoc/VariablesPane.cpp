/*
 * Edits a query class's variables in a working copy, m_variables, which is written back as a
 * whole. Each list line carries the number of its definition, 0 for the new-variable line, and
 * m_currentLine tells which line the name, type and calculation boxes belong to. storeLine() takes
 * the boxes into the copy, showLine() fills them from it, and selectLine() calls the two in that
 * order, so typed text is stored before it is replaced. writeVariables() stores the copy in the
 * class and notifies the query part.
 */
#include "runtime/design/adhoc/VariablesPane.h"

#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/adhoc/PaneOpening.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

using Variables = VariablesPane;

constexpr PlaceholderRow kPlaceholders[] = {{Variables::kType, ControlFieldKind::List}};
constexpr BuiltInWindowRow kVariablesRow{.windowId = Variables::kWindowId,
                                         .templateId = Variables::kTemplate,
                                         .opener = OpenerRule::Fresh,
                                         .owner = OwnerRule::ActiveWindow,
                                         .placeholders = kPlaceholders};

constexpr TextId kNewVariable{22020};
/// The query row of a variable.
constexpr int32_t kVariableRow = 1;
/// The notification that tells the query part that the class's variables changed.
constexpr int32_t kListChanged = 11;
constexpr int32_t kVariablesChanged = 1;
/// The type that the new-variable line starts with.
constexpr TypeDesc kNewVariableType{DataType::Character, 0, 0};

Bytes textBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

VariablesPane::VariablesPane(const BuiltInWindowRow& row, Library* library, ClassNumber queryClass,
                             EditorPartWindow& queryPart, bool sqlMode)
    : BuiltInWindow(row, library),
      m_queryClass(queryClass),
      m_scope(makeScopeRef(library, static_cast<int32_t>(queryClass))),
      m_queryPart(handleOf(&queryPart)),
      m_sqlMode(sqlMode),
      m_variables(RowTableSource(*library, queryClass).classVariables()) {}

std::unique_ptr<ScreenObject> VariablesPane::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                  const ScreenRect& rect) {
    return std::make_unique<DataTypeList>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
}

// Null when the handle yields no object or one of another type, so the methods that call the part
// test it first.
EditorPartWindow* VariablesPane::queryPart() const {
    return dynamic_cast<EditorPartWindow*>(m_queryPart.get());
}

void VariablesPane::build() {
    showControl(kFrame, false);
    fillList();
    m_currentLine = 0;
    (void)selectLine(1);
}

void VariablesPane::fillList() {
    auto& list = dynamic_cast<ListField&>(control(kVariables));
    list.clear();
    // Unnamed definitions get no line, so line and definition numbers can differ; the datum links
    // them. With three definitions, the second unnamed, the lines carry 1, 3 and 0.
    for (int n = 1; n <= m_variables.count(); ++n)
        if (!m_variables.isUnnamed(n)) (void)list.insertLine(0, m_variables.getName(n).view(), n);
    (void)list.insertLine(0, resourceText(kNewVariable), 0);
}

// Stores the boxes in the working copy, not yet in the class. The checks come before the first
// write, so an error leaves the copy as it was. 0 means stored, or nothing to store.
int16_t VariablesPane::storeLine() {
    auto& list = dynamic_cast<ListField&>(control(kVariables));
    if (m_currentLine < 1 || m_currentLine > list.lineCount()) return 0;
    int32_t definition = list.getLineDatum(m_currentLine);
    const std::string name = controlText(kName);
    // Emptying the name of an existing variable is refused; on the new-variable line an empty name
    // means that no variable was begun, and the other boxes are ignored.
    if (name.empty()) return definition >= 1 ? kNameEmptied : 0;
    const bool ignoreCase = libraryFieldNamesIgnoreCase(library());
    // A variable may keep its own name. A new one has definition 0, so a match with an existing
    // name is refused.
    if (const int found = m_variables.findByName(name, ignoreCase); found > 0 && found != definition) return kNameTaken;
    MemHandle tokens;
    const std::string text = controlText(kCalculation);
    // In SQL mode the calculation is kept as the typed text; otherwise it is stored as tokens, and
    // text that does not tokenize ends the store with its error code.
    const CalculationKind kind = m_sqlMode ? CalculationKind::None : CalculationKind::Tokens;
    if (kind == CalculationKind::Tokens && !text.empty())
        if (const auto error = calculationText().tokenizeText(m_scope, kind, text, tokens);
            error.code != ErrorCode::None)
            return static_cast<int16_t>(error.code);
    // The next number after the last: with 3 definitions the new one is 4. The count includes
    // unnamed ones, so their numbers are not taken again.
    if (definition == 0) definition = m_variables.count() + 1;
    m_variables.setName(definition, name);
    // When the list has no type chosen, the definition's type is left alone.
    if (const auto* chooser = dynamic_cast<DataTypeList*>(&control(kType)))
        if (const auto type = chooser->chosenType()) m_variables.setType(definition, {*type, 0, 0});
    m_variables.setCalculation(definition, {kind, kind == CalculationKind::Tokens ? tokens.bytes() : textBytes(text)});
    (void)list.setLine(m_currentLine, name, definition);
    // Naming the new-variable line has just given it a definition number, so a fresh line with
    // datum 0 is added for the next one.
    if (list.findLineByDatum(0) == 0) (void)list.insertLine(0, resourceText(kNewVariable), 0);
    return 0;
}

void VariablesPane::showLine() {
    auto& list = dynamic_cast<ListField&>(control(kVariables));
    const int32_t definition = list.getLineDatum(m_currentLine);
    auto* chooser = dynamic_cast<DataTypeList*>(&control(kType));
    // The new-variable line has no definition to read, so the boxes are emptied and the starting
    // type is chosen.
    if (definition <= 0) {
        setControlText(kName, "");
        setControlText(kCalculation, "");
        if (chooser) chooser->selectType(kNewVariableType.type);
        return;
    }
    setControlText(kName, m_variables.getName(definition).view());
    if (chooser) chooser->selectType(m_variables.getType(definition).type);
    const Calculation calculation = m_variables.getCalculation(definition);
    // The stored kind decides here, not m_sqlMode, so a calculation is shown in the form in which
    // it was saved.
    if (calculation.kind == CalculationKind::Tokens)
        setControlText(kCalculation, calculationText().detokenizeText(m_scope, calculation).text());
    else
        setControlText(kCalculation, std::string_view(reinterpret_cast<const char*>(calculation.tokens.data()),
                                                      calculation.tokens.size()));
}

int16_t VariablesPane::selectLine(int32_t line) {
    // The line being left is stored first; when that is refused, the selection and the boxes stay,
    // so the user can correct them. The range is tested afterwards, against a line count that
    // storing may have raised.
    if (const int16_t error = storeLine(); error != 0) return error;
    auto& list = dynamic_cast<ListField&>(control(kVariables));
    if (line == m_currentLine || line < 1 || line > list.lineCount()) return 0;
    m_currentLine = line;
    list.setCurrentLine(line);
    showLine();
    return 0;
}

void VariablesPane::addToQuery() {
    setCursorShape(CursorShape::Busy);
    const auto& list = dynamic_cast<ListField&>(control(kVariables));
    const int32_t definition = m_currentLine > 0 ? list.getLineDatum(m_currentLine) : 0;
    EditorPartWindow* part = queryPart();
    // The new-variable line has nothing to add. Once a name was typed there, the storeLine() that
    // handleAction() runs before this call has given it a number.
    if (definition <= 0 || !part) return;
    // Written before the row is inserted, because the row names the variable by its definition
    // number in the class.
    writeVariables();
    part->insertRow(kVariableRow, {part->scope(), item_group::kClassVariables, static_cast<int16_t>(definition)}, true);
}

void VariablesPane::writeVariables() {
    RowTableSource(*library(), m_queryClass).storeClassVariables(m_variables, true);
    library()->markClassDataChanged(m_queryClass, true);
    if (EditorPartWindow* part = queryPart()) part->notify(kListChanged, kVariablesChanged, 0);
}

bool VariablesPane::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    const auto refuse = [this](int16_t error, int32_t focus) {
        alertMessage(error);
        setCurrentField(&control(focus));
        return true;
    };
    // Cancel stores and writes just as Accept and the close button do; Revert is the action that
    // drops changes.
    if (action.is(WindowAction::Kind::Cancel) || action.is(WindowAction::Kind::Accept) || action.isClickOn(kClose)) {
        if (const int16_t error = storeLine(); error != 0) return refuse(error, kName);
        writeVariables();
        closeWindow();
        return true;
    }
    // The name is stored as its box is left, by Tab too; a refused one keeps the focus.
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    if (left && action.control == kName) {
        const int16_t error = storeLine();
        // False for a stored name; refuse() runs only on an error and makes the result true.
        return error != 0 && refuse(error, kName);
    }
    if (action.isClickOn(kVariables)) {
        auto& list = dynamic_cast<ListField&>(control(kVariables));
        const int32_t chosen = list.currentLine();
        // The list has already moved to the clicked line while m_currentLine still names the old
        // one. If the old line is refused, the list is set back to it, so that the highlight and
        // the boxes agree.
        if (chosen == m_currentLine) return true;
        if (const int16_t error = selectLine(chosen); error != 0) {
            list.setCurrentLine(m_currentLine);
            return refuse(error, kName);
        }
        return true;
    }
    if (action.isClickOn(kAdd) || action.isClickOn(kAddAndClose)) {
        if (const int16_t error = storeLine(); error != 0) return refuse(error, kName);
        addToQuery();
        if (action.control == kAddAndClose) closeWindow();
        return true;
    }
    if (action.isClickOn(kRevert)) {
        // Without this, selectLine() below would store the boxes' old text into the reloaded copy.
        // The snapshot goes back before the class is read, so the copy holds what the class has
        // afterwards.
        m_currentLine = 0;
        if (EditorPartWindow* part = queryPart()) part->restoreSnapshot();
        m_variables = RowTableSource(*library(), m_queryClass).classVariables();
        fillList();
        (void)selectLine(1);
        return true;
    }
    return false;
}

// Runs when the pane gains and when it loses activation. A refused line raises no alert here; the
// copy is written without it.
void VariablesPane::activationChanged(bool /*active*/) {
    (void)storeLine();
    writeVariables();
}

void openVariablesPane(Library& library, ClassNumber queryClass, EditorPartWindow& queryPart, bool sqlMode) {
    closeMarkedWindows();
    // A pane open on the same query part is brought forward instead of a second one being opened.
    if (bringServingPaneForward<VariablesPane>(
            VariablesPane::kWindowId, [&](const VariablesPane& open) { return open.queryPart() == &queryPart; }))
        return;
    (void)BuiltInWindow::openWindow<VariablesPane>(kVariablesRow, &library, queryClass, queryPart, sqlMode);
}

}  // namespace pardo
