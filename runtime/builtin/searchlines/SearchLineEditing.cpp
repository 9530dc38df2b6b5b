/*
 * Deletes, copies, pastes, inserts and renames search lines and keeps the one-step undo. The list
 * counts lines and the table counts rows; a line's datum is its row, and edits work on rows. After
 * an edit the host hears of it through reportChange and rebuildList shows the table again. Edits
 * that move rows set m_currentLine to 0 first, so that storeField cannot write the field's text
 * into a row that has shifted, and rebuildList then goes by m_rememberedRow.
 */
#include "runtime/builtin/searchlines/SearchLineEditor.h"

#include <algorithm>

#include "runtime/builtin/searchlines/SearchLineClipboard.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

// Selections, deleting and the clipboard.

std::vector<int> SearchLineEditor::selectedRows() const {
    const HeadedListField& lines = list();
    std::vector<int> rows;
    for (int32_t line = 1; line <= lines.lineCount(); ++line)
        if (lines.isLineSelected(line)) rows.push_back(lines.getLineDatum(line));
    // Without a selection the current line counts as selected, so the result is empty only when
    // there is no current line either.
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
    if (rows.empty() || !queueClipboardData(copied.bytes())) alertMessage(kNoClipboard);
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
    const auto copied = readClipboardData();
    if (!copied) return;
    takeSnapshot();
    storeField();
    int at = currentRow();
    // The marker comes first, and then nothing is deleted. Otherwise the pasted lines replace the
    // selected rows, or the current one when none is selected: with rows 2, 4 and 7 they go in at
    // 2. With none of these, the place is 0.
    if (const int marked = markerRow(); marked != kNoMarker) {
        at = marked;
    } else if (!selectedRows().empty()) {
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
    // Lines are selected only after the rebuild, which makes them anew. A row without a line, such
    // as a comment row in compact view, is passed over.
    for (const int row : made)
        if (const int32_t line = lines.findLineByDatum(row); line != 0) lines.selectLine(line, true);
}

// Uses the snapshot up, so a second undo does nothing until another one is taken.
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
    // Numbers 1 to 99 and from 256 up are taken; 100 to 255 are not.
    if (fileClass < 1 || (fileClass > kLastLowNumber && fileClass < kFirstHighNumber)) return;
    if (m_library.isLibraryLocked()) return;
    m_source->addListedName(static_cast<int32_t>(fileClass));
}

// Inserts one line and sets m_seriesRow one past it, so that calls with first false lay lines one
// after another: when one becomes row 5, the next is asked for at 6. A marker overrides the
// series, and a failed insertion ends it.
void SearchLineEditor::insertRow(int32_t kind, const ItemRef& item, bool first) {
    storeField();
    const bool atMarker = markerRow() != kNoMarker;
    const bool follows = !first && !atMarker && m_seriesRow != 0;
    const int made = m_lines.insertLine(kind, follows ? m_seriesRow : insertionRow(), item);
    m_seriesRow = made == 0 ? 0 : made + 1;
    if (made == 0) return beep();
    // At the marker the new line goes in before it, and the marker stays after the line for the next.
    m_rememberedRow = atMarker ? 0 : made;
    m_currentLine = 0;
    rebuildList();
    if (atMarker) linesList().setMarker(list().findLineByDatum(made) + 1);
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
    // setName takes no row and works on the source's current one, so that is set first.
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
