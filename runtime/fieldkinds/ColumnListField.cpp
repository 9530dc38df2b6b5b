#include "runtime/fieldkinds/ColumnListField.h"

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {

ColumnListField::ColumnListField(const ControlFieldRequest& request) : ListField(request) {}

ColumnListField::~ColumnListField() = default;

bool ColumnListField::addColumn(const ColumnDescriptor& column) {
    if (m_columns.size() >= kMostColumns) return false;
    m_columns.push_back(column);
    if (isOpen()) invalidate(true, false);
    return true;
}

int ColumnListField::columnLeft(size_t column) const {
    int left = 0;
    for (size_t c = 0; c < column && c < m_columns.size(); ++c) left += m_columns[c].width;
    return left;
}

size_t ColumnListField::columnAt(int x) const {
    int right = 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        right += m_columns[c].width;
        if (x < right) return c;
    }
    return m_columns.empty() ? 0 : m_columns.size() - 1;
}

// --- the cell hooks ---

std::vector<std::string> ColumnListField::ownCells(int32_t line) const {
    std::vector<std::string> cells;
    const std::string text = lineText(line);
    for (const std::string_view part : tabColumns(text)) cells.emplace_back(part);
    if (cells.size() < m_columns.size()) cells.resize(m_columns.size());
    return cells;
}

bool ColumnListField::isCellLocked(int32_t /*line*/, size_t column) {
    if (m_owner && m_owner->isColumnLocked(column)) return true;
    return column >= m_columns.size() || (m_columns[column].options & ColumnDescriptor::kLocked) != 0;
}

std::string ColumnListField::editValue(int32_t line, size_t column) {
    return m_owner ? m_owner->cellValue(line, column) : cellText(line, column);
}

std::string ColumnListField::cellText(int32_t line, size_t column) {
    if (m_owner) return m_owner->cellText(line, column);
    const std::vector<std::string> cells = ownCells(line);
    return column < cells.size() ? cells[column] : std::string();
}

FieldCommit ColumnListField::storeValue(int32_t line, size_t column, std::string_view text) {
    if (m_owner) return m_owner->storeCell(line, column, text);
    std::vector<std::string> cells = ownCells(line);
    if (column >= cells.size()) return {};
    cells[column] = text;
    std::string joined;
    for (size_t c = 0; c < cells.size(); ++c) joined.append(c == 0 ? "" : "\t").append(cells[c]);
    (void)setLine(line, joined, getLineDatum(line));
    return {};
}

void ColumnListField::mousePress(ScreenPoint point, int32_t line, size_t column, bool secondButton) {
    if (secondButton) {
        if (m_owner) m_owner->contextClick(line, column, point);
        return;
    }
    const bool onCurrent = line == currentLine();
    chooseRow(line);
    if (onCurrent) (void)beginEditing(column);
    m_currentColumn = column;
}

// --- editing ---

bool ColumnListField::beginEditing(size_t column) {
    const int32_t line = currentLine();
    if (line == 0 || isCellLocked(line, column)) return false;
    m_currentColumn = column;
    m_editor.setText(editValue(line, column));
    m_editor.selectAll();
    m_editing = true;
    invalidate(true, false);
    return true;
}

FieldCommit ColumnListField::commitEdit() {
    if (!m_editing) return {};
    const int32_t line = currentLine();
    if (line == 0) {
        cancelEdit();
        return {};
    }
    FieldCommit stored = storeValue(line, m_currentColumn, m_editor.text());
    if (!stored.stored) return stored;
    m_editing = false;
    setModified(false);
    invalidate(true, false);
    return stored;
}

void ColumnListField::cancelEdit() {
    m_editing = false;
    setModified(false);
    invalidate(true, false);
}

void ColumnListField::lostFocus() {
    if (const FieldCommit stored = commitEdit(); !stored.stored) tellRefusal(stored);
    ListField::lostFocus();
}

void ColumnListField::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (!key || !slot.isEmpty() || currentLine() == 0 || m_columns.empty()) return ListField::processEvent(event, slot);
    const KeyNumber number = key->virtualKey();
    if (number == KeyNumber::Escape && m_editing) {
        cancelEdit();
        slot.setNull();
        return;
    }
    const bool leavesCell = number == KeyNumber::Enter || number == KeyNumber::Tab || leavesRow(number, m_editing);
    if (leavesCell) {
        if (const FieldCommit stored = commitEdit(); !stored.stored) {
            tellRefusal(stored);
            slot.setNull();
            return;
        }
        if (number == KeyNumber::Enter) {
            slot.setNull();
            return;
        }
        return ListField::processEvent(event, slot);
    }
    if (!m_editing && !beginEditing(m_currentColumn)) return ListField::processEvent(event, slot);
    if (m_editor.applyKey(*key)) {
        setModified(true);
        invalidate(true, false);
        slot.setNull();
        return;
    }
    ListField::processEvent(event, slot);
}

void ColumnListField::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                  bool secondButton, EventSlot& reply) {
    if (code != kPressed || m_columns.empty())
        return ListField::mouseAction(code, point, column, row, key, secondButton, reply);
    const int32_t line = row + 1;
    if (line != currentLine() || columnAt(point.x - getContentRect().left) != m_currentColumn) {
        if (const FieldCommit stored = commitEdit(); !stored.stored) {
            tellRefusal(stored);
            return;
        }
    }
    if (line > lineCount()) return;
    mousePress(point, line, columnAt(point.x - getContentRect().left), secondButton);
}

void ColumnListField::paintRow(NativeDrawing& record, ListValue& /*list*/, int32_t row, const ScreenRect& line,
                               ColourValue ink) {
    if (m_columns.empty()) return;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int left = line.left + columnLeft(c);
        const ScreenRect cell{left, line.top, left + m_columns[c].width, line.bottom};
        const bool edited = m_editing && c == m_currentColumn && row == currentLine();
        DrawingPass pass(record, cell);
        if (edited) record.fillRect(rect16(cell), kWhiteColour, kWhiteColour, 0, 0);
        record.drawText(cell.left + kTextInset, line.top + kLineGap / 2, edited ? m_editor.text() : cellText(row, c),
                        attributes().font, 0, edited ? kBlackColour : ink);
        if (edited) record.drawRectangle(rect16(cell), kBlackColour, PenSpec{}, 0);
    }
}

}  // namespace pardo
