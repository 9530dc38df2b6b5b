/*
 * Edits the terms of a search class with two windows working as a pair: the editor lists the lines
 * and owns the line table and the undo snapshot, while the term window shows the current line as
 * controls. A change in a control goes through applyControl() into the table row and from there
 * into the list text. The term window reaches the table through the editor it is bound to, and
 * showLine(), applyControl() and tidyLine() do nothing while it has none. Both windows move the
 * table's current row, so code sets the row before it works on it.
 */
#include "runtime/builtin/searchterms/SearchTermEditor.h"

#include <algorithm>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/options/OptionsWindows.h"
#include "runtime/builtin/picklist/ItemPickList.h"
#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/builtin/searchlines/SearchLineClipboard.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Headings.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/methods/compiler/CalcEntryField.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

constexpr int32_t kTermTemplate = 600;
constexpr int32_t kTermWindowTemplate = 601;
constexpr int32_t kTemplateLabel = 901;

// Texts.
constexpr TextId kPrefixedHeadings{6011};
constexpr TextId kPrefixedMarks{6012};
constexpr TextId kPlainHeadings{6013};
constexpr TextId kPlainMarks{6014};
constexpr TextId kValueLabelText{6002};
constexpr TextId kCalculationLabelText{6003};
constexpr TextId kMenuTitle{6050};
constexpr int32_t kFirstEditItemText = 6080;
constexpr int32_t kHiddenClassMessage = 1551;
constexpr int32_t kRevertQuestion = 4002;
constexpr int32_t kNoClipboard = 4065;
constexpr int32_t kLastLineUsed = 8232;
constexpr int kShownMessage = 101;

/// A line whose list text is shorter than this holds no term.
constexpr size_t kUsedLineLength = 4;
constexpr size_t kColumnCount = 4;
constexpr std::string_view kDigitTemplate = "000000000000000";

/// Notifications the editor acts on.
constexpr int32_t kSaveNotification = 9;
constexpr int32_t kSnapshotNotification = 10;
constexpr int32_t kReloadNotification = 27;

constexpr int32_t kKindButtons[] = {SearchTermWindow::kCompare, SearchTermWindow::kCalculationTerm,
                                    SearchTermWindow::kAnd, SearchTermWindow::kOr};
constexpr int32_t kComparisonButtons[] = {20, 21, 22, 23, 24, 25, 26, 27};

/// The term window is at least this wide, in dialog units; its height is the caption's and this.
constexpr int kMinimumWidthUnits = 344;
constexpr int kMinimumHeightUnits = 80;
constexpr int kUnitsPerWidth = 4;
constexpr int kUnitsPerHeight = 8;
/// The editor shows at least the heading and this many lines, and its columns up to the calculation's.
constexpr int kLeastLinesShown = 3;
constexpr size_t kCalculationColumn = 3;
constexpr int kCalculationGap = 4;
constexpr int kRestoreGap = 2;
constexpr int32_t kTermWindowPlacement = 5;
constexpr int32_t kEditorPlacement = 3;

constexpr BuiltInWindowRow kTermWindowRow{
    .windowId = SearchTermWindow::kWindowId, .templateId = kTermWindowTemplate, .owner = OwnerRule::None};

// The comparison buttons and the comparison kinds run in the same order, so the button
// kFirstComparison + 3 gives the kind kEqual + 3. kCompare stands for no single kind and must not
// be passed; applyControl() passes the checked comparison button in its place.
int32_t kindOfButton(int32_t button) {
    switch (button) {
        case SearchTermWindow::kCalculationTerm: return row_line::kText;
        case SearchTermWindow::kAnd: return row_line::kAnd;
        case SearchTermWindow::kOr: return row_line::kOr;
        default: return row_line::kEqual + (button - SearchTermWindow::kFirstComparison);
    }
}

}  // namespace

// The editor.

SearchTermEditor::SearchTermEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line)
    : ClassWindow(row, library, number), m_firstLine(line) {}

// Covers an editor that goes without windowClosing(); after that call the class is already
// released and nothing happens here.
SearchTermEditor::~SearchTermEditor() {
    holdClass(false);
}

// Acts only when the state changes, so repeated calls register or release the editor once. Without
// a library the state stays as it is.
void SearchTermEditor::holdClass(bool held) {
    if (held == m_holdsClass || !library()) return;
    m_holdsClass = held;
    if (held)
        (void)library()->setClassOwner(classNumber(), OwnerRole::First, this);
    else
        (void)library()->clearClassOwner(classNumber(), OwnerRole::First, this);
}

// Text still in the term window's controls is not in the table yet, so it is saved into the row
// before the table notifies its owner. Until build() has made the table there is nothing to store.
void SearchTermEditor::storePendingChanges(Library& /*library*/, ClassNumber /*number*/) {
    if (!m_table) return;
    saveCurrentLine();
    m_table->notifyOwner(true);
    m_table->setCurrentRow(m_currentLine);
}

void SearchTermEditor::minimumSize(int& width, int& height) const {
    ClassWindow::minimumSize(width, height);
    const auto* lines = dynamic_cast<const SearchLinesList*>(findChild(kList, true));
    if (!lines) return;
    const ScreenRect around = lines->rect();
    const int heading = lines->getContentRect().top - around.top;
    const int frame = around.width() - lines->getContentRect().width();
    width = std::max(width, lines->columnStop(kCalculationColumn) + frame);
    height = std::max(height, heading + kLeastLinesShown * lines->lineHeight() + frame);
}

std::unique_ptr<ScreenObject> SearchTermEditor::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                     const ScreenRect& rect) {
    // The template's list covers the window.
    return std::make_unique<SearchLinesList>(placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll));
}

// The result is not checked, so this may be called only once the template's placeholder has become
// the list. minimumSize() looks the list up by itself and copes with its absence.
SearchLinesList& SearchTermEditor::list() const {
    return *dynamic_cast<SearchLinesList*>(findChild(kList, true));
}

// One term window, found by its id, serves the editors in turn, and the editor it is bound to
// decides whose it is. Null means that none is open or that it is not bound to this editor.
SearchTermWindow* SearchTermEditor::lineWindow() const {
    SearchTermWindow* shown = find<SearchTermWindow>(SearchTermWindow::kWindowId);
    return shown && shown->editor() == this ? shown : nullptr;
}

void SearchTermEditor::build() {
    showClassName();
    m_table = std::make_unique<RowTableSource>(*library(), classNumber());
    holdClass(true);
    if (ScreenObject* label = findChild(kTemplateLabel)) (void)unlinkChild(*label);
    // The list covers the window at every size.
    list().setRect(getContentRect());
    list().setFloatFlags({.stretchRight = true, .stretchDown = true});
    if (NativeWindow* native = nativeWindow()) BuiltInServices::placeByCode(*native, kEditorPlacement);
    layoutColumns(true, true);
    selectLineIfValid(m_firstLine >= 1 && m_firstLine <= kMaxLines ? m_firstLine : 1);
}

// The stops stay in m_columns between calls; the starts from the resource are taken only the first
// time. With stops 0, 4, 20 and 30 and a widest name of 20 characters the shift is 4 + 20 + 2 - 20
// = 6, giving 0, 4, 26 and 36. A second call with the same names shifts by 0.
void SearchTermEditor::layoutColumns(bool heading, bool redisplay) {
    const bool prefixed = applicationLayer().hasPreference(library(), LibraryPreference::PrefixNames);
    const ColumnHeading shown = columnHeading(resourceText(prefixed ? kPrefixedHeadings : kPlainHeadings),
                                              resourceText(prefixed ? kPrefixedMarks : kPlainMarks), kColumnCount);
    if (m_columns.empty()) m_columns = shown.starts;
    size_t widest = kDigitTemplate.size();
    const int last = m_table->lastUsedRow(false);
    for (int line = 1; line <= last; ++line) {
        m_table->setCurrentRow(line);
        if (search_term::hasName(m_table->kind()))
            widest = std::max(widest, itemNames().getItemName(m_table->getName()).view().size());
    }
    m_table->setCurrentRow(m_currentLine);
    // The kind's column starts as far after the names' column as the widest name needs; the others keep their widths.
    constexpr size_t kName = 1, kKind = 2;
    if (m_columns.size() > kKind) {
        const int shift = m_columns[kName] + static_cast<int>(widest) + 2 - m_columns[kKind];
        for (size_t column = kKind; column < m_columns.size(); ++column) m_columns[column] += shift;
    }
    list().setStops(m_columns);
    if (heading) list().setHeading(shown.text);
    if (redisplay) redisplayAll();
}

// Moves the table to the line and back to the current line before it returns, so callers in a loop
// need not restore the row. A line past the last used row is formatted from an empty record
// instead of being read.
std::string SearchTermEditor::formatLine(int32_t line) {
    m_table->setCurrentRow(line);
    const RowRecord record = line <= m_table->lastUsedRow(false) ? m_table->readRow() : initRowRecord();
    std::string text = std::to_string(line);
    text += HeadedListField::kColumnSeparator;
    if (search_term::hasName(record.kind)) text += itemNames().getItemName(record.name).view();
    text += HeadedListField::kColumnSeparator;
    text += lineKindName(record);
    text += HeadedListField::kColumnSeparator;
    if (search_term::hasCalculation(record.kind)) text += record.text;
    m_table->setCurrentRow(m_currentLine);
    // A line without a term shows its number alone, which lastLineFree() relies on.
    while (!text.empty() && text.back() == HeadedListField::kColumnSeparator) text.pop_back();
    return text;
}

// Lines past the end of the list are added and the others replaced, so the same call fills an
// empty list and refreshes part of a full one. A `select` of 0 or out of range leaves the list's
// current line alone.
void SearchTermEditor::redisplayLines(int32_t first, int32_t last, int32_t select) {
    SearchLinesList& lines = list();
    const bool many = last > first;
    if (many) lines.setUpdateMode(false);
    for (int32_t line = first; line <= last; ++line) {
        const std::string text = formatLine(line);
        if (line > lines.lineCount())
            (void)lines.insertLine(0, text, line);
        else
            (void)lines.setLine(line, text, line);
    }
    if (many) lines.setUpdateMode(true);
    if (select >= 1 && select <= lines.lineCount()) lines.setCurrentLine(select);
}

void SearchTermEditor::refreshCurrentLine() {
    if (m_currentLine != 0) redisplayLines(m_currentLine, m_currentLine, m_currentLine);
}

// This reads the list and not the table, so the list must already show line kMaxLines. The number
// alone stays under kUsedLineLength as long as it has at most three digits; a term adds separators
// and texts to it.
bool SearchTermEditor::lastLineFree() const {
    return list().lineText(kMaxLines).size() < kUsedLineLength;
}

void SearchTermEditor::setCurrentLine(int32_t line) {
    if (m_currentLine != 0)
        if (SearchTermWindow* window = lineWindow()) window->tidyLine();
    if (line == m_currentLine) return;
    m_currentLine = line;
    m_table->setCurrentRow(line);
    if (line != 0) list().setCurrentLine(line);
    if (SearchTermWindow* window = lineWindow()) window->showLine(true);
}

void SearchTermEditor::selectLineIfValid(int32_t line) {
    if (line >= 1 && line <= kMaxLines) setCurrentLine(line);
}

// The controls are applied without alerts, so a name or calculation that is refused leaves the row
// as it was, and no sound is made.
void SearchTermEditor::saveCurrentLine() {
    if (SearchTermWindow* window = lineWindow())
        for (const int32_t control : {int32_t{SearchTermWindow::kName}, int32_t{SearchTermWindow::kCalculation}})
            if (window->applyControl(control, false) == SearchTermWindow::kLineChanged) refreshCurrentLine();
}

void SearchTermEditor::clearLine(bool refresh) {
    if (m_currentLine == 0) return;
    m_table->setCurrentRow(m_currentLine);
    (void)m_table->writeRow(initRowRecord());
    if (refresh) {
        refreshCurrentLine();
        if (SearchTermWindow* window = lineWindow()) window->showLine(true);
    }
}

// The controls are saved first, so the snapshot holds what has been typed so far. There is a
// single snapshot and each call replaces it, which means that undo reaches back to the latest call
// only. Commands therefore call this before they touch the table.
void SearchTermEditor::takeUndoSnapshot() {
    saveCurrentLine();
    m_snapshot = m_table->packedRow();
}

void SearchTermEditor::undo() {
    if (!hasSnapshot()) return;
    m_table->loadPackedRow(m_snapshot.bytes());
    invalidate();
    redisplayAll();
    if (SearchTermWindow* window = lineWindow()) window->showLine(true);
}

// The controls go into the table before the owner is notified and the class data written, so the
// text typed last is included. With `current` the class also becomes the current file class;
// losing the activation and closing the window save without that.
void SearchTermEditor::save(bool current) {
    if (!nativeWindow() || !m_table) return;
    saveCurrentLine();
    m_table->notifyOwner(true);
    (void)library()->writeClassData(classNumber(), std::nullopt);
    if (current) classOperationHost().setCurrentFileClass({library(), classNumber()});
    m_table->setCurrentRow(m_currentLine);
}

// Commands and events.

void SearchTermEditor::runOwnCommand(int32_t command) {
    switch (command) {
        case kSave: return save(true);
        case kRevert:
            if (askYesNo(kRevertQuestion)) notify(kReloadNotification, 0, 0);
            return;
        case kInsertLine:
            if (m_currentLine == 0) return;
            // Inserting pushes the following lines down by one, so line kMaxLines has to be free.
            // The check comes before the snapshot, so a refusal keeps the earlier undo state.
            if (!lastLineFree()) return alertMessage(kLastLineUsed);
            takeUndoSnapshot();
            m_table->setCurrentRow(m_currentLine);
            m_table->insertRow(row_line::kEmpty, kMaxLines);
            redisplayLines(m_currentLine, kMaxLines, m_currentLine);
            if (SearchTermWindow* window = lineWindow()) window->showLine(true);
            return;
        case kDeleteLine:
            if (m_currentLine == 0) return;
            takeUndoSnapshot();
            m_table->setCurrentRow(m_currentLine);
            m_table->deleteRow();
            m_table->setCurrentRow(m_currentLine);
            redisplayLines(m_currentLine, kMaxLines, m_currentLine);
            if (SearchTermWindow* window = lineWindow()) window->showLine(true);
            return;
        case kClearLines:
            takeUndoSnapshot();
            m_table->clearRows();
            // If the current line were still 1, setCurrentLine(1) would return early and leave the
            // old term in the term window. Setting 0 makes it a change, and also keeps tidyLine()
            // from running on the cleared rows.
            m_currentLine = 0;
            redisplayLines(1, kMaxLines, 0);
            setCurrentLine(1);
            return;
        case kNextLine:
            if (m_currentLine < 1 || m_currentLine >= kMaxLines) return beep();
            takeUndoSnapshot();
            setCurrentLine(m_currentLine + 1);
            focusTermWindow(false);
            return;
        default: return;
    }
}

// True means that the command belongs to the editor, even when no line is current and nothing was
// done. Cut copies before it clears, since the copy is read from the table row.
bool SearchTermEditor::editCommand(int32_t code) {
    switch (code) {
        case kCut:
            if (m_currentLine == 0) return true;
            copyLine();
            takeUndoSnapshot();
            clearLine(true);
            return true;
        case kCopy: copyLine(); return true;
        case kPaste: pasteLine(); return true;
        case kClear:
            takeUndoSnapshot();
            clearLine(true);
            return true;
        case kUndo: undo(); return true;
        default: return false;
    }
}

bool SearchTermEditor::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (!m_table) return false;
    if (action.isClickOn(kList)) {
        const int32_t line = list().currentLine();
        if (line != 0 && line != m_currentLine) {
            takeUndoSnapshot();
            setCurrentLine(line);
        }
        return true;
    }
    if (action.is(WindowAction::Kind::LeftWindow)) {
        focusTermWindow(action.leftBackwards());
        return true;
    }
    if (action.is(WindowAction::Kind::Edited) && editCommand(action.described.eventNumber)) return true;
    return false;
}

void SearchTermEditor::focusTermWindow(bool backwards) {
    SearchTermWindow* window = lineWindow();
    if (ScreenObject* field = window ? window->findFocusable(true, backwards) : nullptr) postFocusTo(*field);
}

// The clipboard carries a complete line table with this one row, the same form that pasteLine()
// unpacks.
void SearchTermEditor::copyLine() {
    if (m_currentLine == 0) return;
    m_table->setCurrentRow(m_currentLine);
    RowTableSource copy(newClassData(LibraryClassKind::RowTable), library());
    copy.insertRow(row_line::kEmpty);
    (void)copy.writeRow(m_table->readRow());
    const MemHandle packed = copy.packedRow();
    if (!queueClipboardData(packed.bytes())) alertMessage(kNoClipboard);
}

// Only row 1 of the copied table is used, whatever else it holds. The snapshot is taken after the
// data has proved to have a row, so a paste that finds nothing keeps the earlier undo state.
void SearchTermEditor::pasteLine() {
    if (m_currentLine == 0) return;
    const auto copied = readClipboardData();
    if (!copied || copied->empty()) return;
    RowTableSource pasted(newClassData(LibraryClassKind::RowTable), library());
    pasted.loadPackedRow(*copied);
    if (pasted.lastUsedRow(false) < 1) return;
    takeUndoSnapshot();
    pasted.setCurrentRow(1);
    const RowRecord record = pasted.readRow();
    m_table->setCurrentRow(m_currentLine);
    (void)m_table->writeRow(initRowRecord());
    (void)m_table->writeRow(record);
    refreshCurrentLine();
    if (SearchTermWindow* window = lineWindow()) window->showLine(true);
}

void SearchTermEditor::notify(int32_t code, int32_t a, int32_t b) {
    if (m_table) {
        switch (code) {
            case kSaveNotification: save(true); break;
            case kSnapshotNotification: takeUndoSnapshot(); break;
            case kReloadNotification:
                // From here to setCurrentLine(1) no line is current, so applyControl() and
                // tidyLine() return at once and nothing from the controls reaches the table that
                // is made anew.
                m_currentLine = 0;
                library()->markClassDataChanged(classNumber(), false);
                m_table.reset();
                m_table = std::make_unique<RowTableSource>(*library(), classNumber());
                // Registered once more, not released first: letting go would write the changes being discarded.
                m_holdsClass = false;
                // This takes effect only because the flag was cleared by hand; holdClass() returns
                // at once when the state asked for is the one it has.
                holdClass(true);
                m_currentLine = 0;
                redisplayLines(1, kMaxLines, 0);
                setCurrentLine(1);
                break;
            default: break;
        }
    }
    BuiltInWindow::notify(code, a, b);
}

void SearchTermEditor::activationChanged(bool active) {
    if (!m_table) return;
    if (active) {
        if (SearchTermWindow* window = openSearchTermWindow(*this))
            if (NativeWindow* native = window->nativeWindow()) showSinglePopup(native, this);
        redisplayAll();
        installMenu(true, kMenuTitle, kFirstEditItemText);
        takeUndoSnapshot();
        return;
    }
    SearchTermWindow* companion = lineWindow();
    // The term window in front is the editor's own; the editor stays the one it serves.
    if (companion && companion->nativeWindow() && frontWindow() == companion->nativeWindow()) return;
    // Undo ends with the activation, and the next activation takes a new snapshot. The save must
    // come before the unbinding below: it reaches the controls through lineWindow(), which finds
    // the term window only while it is bound to this editor.
    m_snapshot = MemHandle();
    save(false);
    if (SearchTermWindow* window = lineWindow()) {
        window->bindTo(nullptr);
        if (NativeWindow* native = window->nativeWindow(); native && shownPopup() == native)
            showSinglePopup(nullptr, nullptr);
    }
    installMenu(false, kMenuTitle, kFirstEditItemText);
}

// The save runs while the term window is still open and bound, since its controls may hold text
// that the table lacks.
void SearchTermEditor::windowClosing() {
    save(false);
    holdClass(false);
    if (SearchTermWindow* window = lineWindow()) window->closeWindow();
    installMenu(false, kMenuTitle, kFirstEditItemText);
}

// The term window.

SearchTermWindow::SearchTermWindow(const BuiltInWindowRow& row, Library* library, SearchTermEditor* editor)
    : BuiltInWindow(row, library), m_editor(editor) {}

// The name field moves to kRestoreGap after its label and keeps its width. The other two follow
// the minimum width: with a unitWidth of 8 that is 344 * 8 / 4 = 688, so the calculation ends at
// 684 and the restore button at 682.
void SearchTermWindow::build() {
    if (PickingItemNameField* name = PickingItemNameField::replacePlaceholder(control(kName))) {
        const ScreenRect label = control(kNameLabel).rect();
        ScreenRect rect = name->rect();
        const int width = rect.right - rect.left;
        rect.left = label.right + kRestoreGap;
        rect.right = rect.left + width;
        name->setRect(rect);
    }
    ScreenObject& calculation = control(kCalculation);
    const int minimumWidth = kMinimumWidthUnits * DialogScale::current().unitWidth / kUnitsPerWidth;
    ScreenRect rect = calculation.rect();
    rect.right = minimumWidth - kCalculationGap;
    calculation.setRect(rect);
    ScreenObject& restore = control(kRestore);
    ScreenRect restoreRect = restore.rect();
    const int restoreWidth = restoreRect.right - restoreRect.left;
    restoreRect.right = rect.right - kRestoreGap;
    restoreRect.left = restoreRect.right - restoreWidth;
    restore.setRect(restoreRect);
    setChecked(kFirstComparison, true);
    followNameCase();
    if (NativeWindow* native = nativeWindow()) BuiltInServices::placeByCode(*native, kTermWindowPlacement);
    showLine(true);
}

void SearchTermWindow::minimumSize(int& width, int& height) const {
    BuiltInWindow::minimumSize(width, height);
    const DialogScale scale = DialogScale::current();
    width = std::max(width, kMinimumWidthUnits * scale.unitWidth / kUnitsPerWidth);
    height = std::max(height, kMinimumHeightUnits * scale.unitHeight / kUnitsPerHeight + 1);
}

// When the library has no preferences at hand they are read into `stored`, which must stay in
// scope while `preferences` points at it. notify() calls this again when the preference changes,
// so an open field follows it.
void SearchTermWindow::followNameCase() {
    auto* name = dynamic_cast<TextField*>(findChild(kName));
    if (!name || !library()) return;
    LibraryPreferences stored;
    const LibraryPreferences* preferences = preferencesOf(*library());
    if (!preferences) {
        stored.read(*library());
        preferences = &stored;
    }
    name->setUpperCase(preferences->flag(name_preference::kUpperCaseNames));
}

void SearchTermWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == name_preference::kNamesChangedCase) followNameCase();
    BuiltInWindow::notify(code, a, b);
}

// The editor shares the table and may have left it on another row, so the row is set on each call.
// A row past the last used one reads as an empty record.
RowRecord SearchTermWindow::currentRecord() {
    RowTableSource& table = m_editor->table();
    table.setCurrentRow(m_editor->currentLine());
    return table.currentRow() <= table.lastUsedRow(false) ? table.readRow() : initRowRecord();
}

void SearchTermWindow::writeRecord(const RowRecord& record) {
    RowTableSource& table = m_editor->table();
    table.setCurrentRow(m_editor->currentLine());
    (void)table.writeRow(record);
}

void SearchTermWindow::showLine(bool keep) {
    if (!m_editor || m_editor->currentLine() == 0) return;
    RowRecord record = currentRecord();
    // The default kind is written to the row and not just shown, so that buttons and table agree.
    // An untouched line thus holds a term without a name until tidyLine() empties it on leaving.
    if (record.kind == row_line::kEmpty) {
        record = initRowRecord();
        record.kind = search_term::kShownForEmpty;
        writeRecord(record);
    }
    for (const int32_t id : {kName, kCalculation}) showControl(record, id);
    for (const int32_t id : kKindButtons) showControl(record, id);
    for (const int32_t id : kComparisonButtons) showControl(record, id);
    // The record is kept only when a line is shown afresh. Redisplays after a change pass false,
    // so Restore still has the record from before the changes.
    if (keep) m_kept = record;
}

void SearchTermWindow::showControl(const RowRecord& record, int32_t id) {
    const int32_t kind = record.kind;
    // Whatever is not a calculation term, an "and" or an "or" counts as a comparison, so one of
    // the four kind buttons is checked for any record.
    const bool compare = kind != row_line::kText && kind != row_line::kAnd && kind != row_line::kOr;
    switch (id) {
        case kCompare: setChecked(id, compare); return;
        case kCalculationTerm: setChecked(id, kind == row_line::kText); return;
        case kAnd: setChecked(id, kind == row_line::kAnd); return;
        case kOr: setChecked(id, kind == row_line::kOr); return;
        case kName: {
            const bool named = search_term::hasName(kind);
            enableControl(kName, named);
            enableControl(kNameLabel, named);
            // A kind that takes no name shows an empty item; otherwise the name of the line shown
            // before would stay in the disabled field.
            if (auto* field = dynamic_cast<ItemNameField*>(findChild(kName)))
                field->setItem(m_editor->table().classScope(), named ? record.name : ItemRef(), false);
            return;
        }
        case kCalculation: {
            const bool calculated = search_term::hasCalculation(kind);
            enableControl(kCalculation, calculated);
            enableControl(kCalculationLabel, calculated);
            setControlText(kCalculation, calculated ? record.text : std::string());
            const bool tokenised = kind >= search_term::kFirstComparison && kind <= search_term::kLastComparison;
            setControlText(kCalculationLabel, resourceText(tokenised ? kCalculationLabelText : kValueLabelText));
            return;
        }
        default:
            if (id >= kFirstComparison && id <= kLastKind) {
                enableControl(id, compare);
                setChecked(id, kind == row_line::kEqual + (id - kFirstComparison));
            }
            return;
    }
}

// Takes one control into the current row. The result is kLineChanged when the row was written, 0
// when nothing changed or no line is current, and -1 when the entry was refused, with a beep if
// `alert` is set. Redrawing is left to the caller, which does it on kLineChanged.
int SearchTermWindow::applyControl(int32_t id, bool alert) {
    if (!m_editor || m_editor->currentLine() == 0) return 0;
    RowRecord record = currentRecord();
    const RowRecord before = record;
    if (id == kCompare) {
        const int32_t chosen = checkedButton(kComparisonButtons);
        // With no comparison button checked, as can happen after a line of another kind, the kind
        // becomes kEqual + 3.
        record.kind = kindOfButton(chosen != 0 ? chosen : kFirstComparison + 3);
    } else if (id == kCalculationTerm || id == kAnd || id == kOr || (id >= kFirstComparison && id <= kLastKind)) {
        record.kind = kindOfButton(id);
    } else if (id == kName) {
        auto* field = dynamic_cast<ItemNameField*>(findChild(kName));
        const std::optional<ItemRef> item = field ? field->getItem() : std::nullopt;
        if (!item) {
            if (alert) beep();
            return -1;
        }
        if (!item->sameItem(record.name) || item->isEmpty() != record.name.isEmpty()) record.name = *item;
    } else if (id == kCalculation) {
        const std::string text = controlText(kCalculation);
        // A scratch field checks the text within the scope of the class. Its converted result is
        // dropped, because the record keeps the text as typed. An empty text skips the check and
        // is accepted.
        CalcEntryField check;
        check.setContext(m_editor->table().classScope(), static_cast<uint8_t>(CalculationKind::Tokens));
        check.setText(text);
        std::string stored;
        if (!text.empty() && !check.getCalculation(stored)) {
            if (alert) beep();
            return -1;
        }
        record.text = text;
    } else {
        return 0;
    }
    const bool changed = record.kind != before.kind || record.text != before.text ||
                         !record.name.sameItem(before.name) || record.name.isEmpty() != before.name.isEmpty();
    if (!changed) return 0;
    // A change to a kind without a name or a calculation loses that part of the record; Restore or
    // undo can bring it back.
    if (!search_term::hasName(record.kind)) record.name = ItemRef();
    if (!search_term::hasCalculation(record.kind)) record.text.clear();
    writeRecord(record);
    return kLineChanged;
}

// Takes back the default term that showLine() writes into an empty line: a term still without name
// and text becomes an empty record again, and the list is refreshed to match. Kinds that take no
// name are left alone, as they are complete without one.
void SearchTermWindow::tidyLine() {
    if (!m_editor || m_editor->currentLine() == 0) return;
    const RowRecord record = currentRecord();
    if (search_term::hasName(record.kind) && record.name.isEmpty() && record.text.empty()) {
        writeRecord(initRowRecord());
        m_editor->refreshCurrentLine();
    }
}

bool SearchTermWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (!m_editor) return false;
    const int32_t id = action.control;
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    const bool kindClicked = action.is(WindowAction::Kind::Click) &&
                             ((id >= kCompare && id <= kOr) || (id >= kFirstComparison && id <= kLastKind));
    if ((left && (id == kName || id == kCalculation)) || kindClicked) {
        // A click on a comparison also checks kCompare in the kind group, so that both groups
        // agree before applyControl() runs.
        if (kindClicked && id != kCompare) checkButton(kKindButtons, id >= kFirstComparison ? kCompare : id);
        if (kindClicked && id >= kFirstComparison) checkButton(kComparisonButtons, id);
        const int result = applyControl(id, true);
        if (result == kLineChanged) {
            showLine(false);
            m_editor->refreshCurrentLine();
        }
        return result >= 0;
    }
    if (action.is(WindowAction::Kind::LeftWindow)) {
        // The focus goes back to the editor's list.
        if (ScreenObject* list = m_editor->findChild(SearchTermEditor::kList, true)) postFocusTo(*list);
        return true;
    }
    if (action.isClickOn(kRestore) && m_kept) {
        // Restore swaps the two records: the one shown becomes the kept one, so a second press
        // brings the change back. The redisplay has to pass false, because true would overwrite
        // m_kept with the record just restored.
        const RowRecord shown = currentRecord();
        writeRecord(initRowRecord());
        writeRecord(*m_kept);
        m_kept = shown;
        showLine(false);
        m_editor->refreshCurrentLine();
        return true;
    }
    return false;
}

// Openers.

SearchTermWindow* openSearchTermWindow(SearchTermEditor& editor) {
    if (auto* shown = BuiltInWindow::find<SearchTermWindow>(SearchTermWindow::kWindowId)) {
        shown->bindTo(&editor);
        shown->showLine(true);
        return shown;
    }
    SearchTermWindow* made = BuiltInWindow::openWindow<SearchTermWindow>(kTermWindowRow, editor.library(), &editor);
    // The editor goes back in front of the window just opened, which only accompanies it.
    if (NativeWindow* native = editor.nativeWindow()) native->bringToFront(true);
    return made;
}

// Picks the window for the class: a table with the settings flag opens in the search class window,
// another one in this editor. The result is 0, also when an open editor was only brought to the
// front, or kShownMessage after the user was told that the class is hidden.
int openSearchClassEditor(Library& library, ClassNumber number, int line) {
    {
        // This table serves only to read the flag. Its own block ends its life before the editor
        // makes another table for the same class, and on the other path releaseOwned() is called
        // before the search class window opens.
        RowTableSource table(library, number);
        if (table.settingsFlag()) {
            table.releaseOwned();
            openSearchClassWindow(library, number, line);
            return 0;
        }
    }
    if ((library.classFlags(number) & class_flag::kHidden) != 0) {
        alertMessage(kHiddenClassMessage,
                     fillText(TextId{kHiddenClassMessage}, library.className(number).view()).view());
        return kShownMessage;
    }
    if (SearchTermEditor* open = SearchTermEditor::findFor(library, number)) {
        open->selectLineIfValid(line);
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return 0;
    }
    static constexpr PlaceholderRow kListPlaceholder[] = {{SearchTermEditor::kList, ControlFieldKind::List}};
    static constexpr BuiltInWindowRow kRow{
        .windowId = SearchTermEditor::kWindowId, .templateId = kTermTemplate, .placeholders = kListPlaceholder};
    (void)BuiltInWindow::openWindow<SearchTermEditor>(kRow, &library, number, line);
    return 0;
}

}  // namespace pardo
