#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/fields/FieldObject.h"
#include "runtime/fields/TextEngine.h"

namespace pardo {

class ListValue;
class NativeDrawing;
class WindowObject;

/// The base of the fields that show the rows of a list variable, one line a row: the list that their item names is
/// read in place, and only the lines in view are drawn, so that a page costs the same wherever it lies in the list.
/// A click or an arrow key makes a row the list's current line and its only selected row.
class ListViewField : public FieldObject {
public:
    ListViewField(int32_t objectKind, const FieldDefinition& definition);
    ~ListViewField() override = default;

    /// The list of the field's item; null when the item holds none.
    virtual ListValue* list() const;
    int lineHeight() const { return m_lineHeight; }
    /// The first row in view, from 1.
    int32_t firstVisibleRow() const;
    /// Makes the row current and its only selected row, and scrolls it into view.
    void chooseRow(int32_t row);

    void redisplayValue() override;
    bool canEnter() const override { return FieldObject::canEnter(); }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int kLineGap = 2;
    static constexpr int kTextInset = 2;
    static constexpr ColourValue kSelectionColour = 0xD77800;

protected:
    /// Draws one row's line across `line`, its text in `ink`.
    virtual void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                          ColourValue ink) = 0;
    /// The text of one column of a row: the column named by the field's parameter, else the row's text.
    std::string cellText(ListValue& list, int32_t row, int column) const;

private:
    int m_lineHeight = 0;
    int32_t m_shownRows = 0;
};

/// The list field (object kind 1027): one column of text a row.
class ListField : public ListViewField {
public:
    explicit ListField(const FieldDefinition& definition);
    static std::unique_ptr<FieldObject> make(const FieldDefinition& definition, WindowObject& window);

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    int m_column = 0;
};

/// The grid field (object kind 1035): the rows of a list by the columns that its column fields give, each column
/// field showing the list column of its own item. A cell is edited in place: typing into the current row's chosen
/// cell replaces its text, and Tab or Return stores it in the list.
class GridField : public ListViewField {
public:
    explicit GridField(const FieldDefinition& definition);
    static std::unique_ptr<FieldObject> make(const FieldDefinition& definition, WindowObject& window);

    bool adoptColumn(const FieldDefinition& column) override;
    size_t columnCount() const { return m_columns.size(); }
    /// The column whose cell the user edits, from 0.
    size_t editedColumn() const { return m_editedColumn; }
    FieldCommit commit() override;
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    struct Column {
        FieldDefinition definition;
        int listColumn = 0;  ///< the list's column of the field's item, 0 for none
    };
    int listColumnOf(const Column& column) const;

    std::vector<Column> m_columns;
    size_t m_editedColumn = 0;
    TextEngine m_editor;
    bool m_editing = false;
};

}  // namespace pardo
