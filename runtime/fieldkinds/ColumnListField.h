#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/TextEngine.h"

namespace pardo {

/// One column of a column list: the identifier its owner knows it by, its width in pixels and two option bytes.
struct ColumnDescriptor {
    int32_t identifier = 0;
    int16_t width = 0;
    uint8_t options = 0;
    uint8_t moreOptions = 0;

    /// In `options`: the column's cells are shown but never edited.
    static constexpr uint8_t kLocked = 1;
};

/// What an owner gives a column list in place of the texts of its own lines. Lines count from 1, columns from 0.
class GridCallbacks {
public:
    virtual ~GridCallbacks() = default;
    virtual std::string cellText(int32_t line, size_t column) = 0;
    /// The text that editing a cell starts from; by default the text it shows.
    virtual std::string cellValue(int32_t line, size_t column) { return cellText(line, column); }
    /// Stores an edited cell; a refusal keeps the cell in editing.
    virtual FieldCommit storeCell(int32_t line, size_t column, std::string_view text) = 0;
    virtual bool isColumnLocked(size_t /*column*/) { return false; }
    /// A press of the second button on a cell.
    virtual void contextClick(int32_t /*line*/, size_t /*column*/, ScreenPoint /*point*/) {}
};

/// A list field (object kind 1027) of several columns, each described by a `ColumnDescriptor`, and whose cells are
/// edited in place: a press on the current line's cell, or a key typed on it, starts editing; Return or Tab stores
/// the cell, Escape leaves it as it was. A line of its own holds its cells between tabs; a subclass or an owner's
/// `GridCallbacks` supplies them instead, through the five cell hooks.
class ColumnListField : public ListField {
public:
    explicit ColumnListField(const ControlFieldRequest& request);
    ~ColumnListField() override;

    /// False when the list has its most columns already.
    bool addColumn(const ColumnDescriptor& column);
    const std::vector<ColumnDescriptor>& columns() const { return m_columns; }
    /// The column at a distance from the left of the lines; the last one beyond them all.
    size_t columnAt(int x) const;
    /// Where the column begins, in pixels from the left of the lines.
    int columnLeft(size_t column) const;
    void setCallbacks(GridCallbacks* owner) { m_owner = owner; }

    size_t currentColumn() const { return m_currentColumn; }
    bool isEditing() const { return m_editing; }
    /// Starts editing the current line's cell of the column; false when the cell is locked or there is no line.
    bool beginEditing(size_t column);
    /// Stores the cell being edited; nothing to store counts as stored.
    FieldCommit commitEdit();
    /// Leaves the cell being edited as it was.
    void cancelEdit();

    FieldCommit commit() override { return commitEdit(); }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void lostFocus() override;

    static constexpr size_t kMostColumns = 400;

protected:
    // The cell hooks.
    virtual bool isCellLocked(int32_t line, size_t column);
    virtual std::string editValue(int32_t line, size_t column);
    virtual std::string cellText(int32_t line, size_t column);
    virtual FieldCommit storeValue(int32_t line, size_t column, std::string_view text);
    /// A press on a cell; the base chooses the line and edits a cell of the current line.
    virtual void mousePress(ScreenPoint point, int32_t line, size_t column, bool secondButton);

    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    /// The columns of a line of its own.
    std::vector<std::string> ownCells(int32_t line) const;

    std::vector<ColumnDescriptor> m_columns;
    GridCallbacks* m_owner = nullptr;
    TextEngine m_editor;
    size_t m_currentColumn = 0;
    bool m_editing = false;
};

}  // namespace pardo
