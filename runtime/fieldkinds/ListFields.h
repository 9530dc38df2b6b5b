#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/context/ListLineText.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/fields/TextEngine.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class ListValue;
struct ControlFieldRequest;
class NativeDrawing;
class WindowObject;

/// The base of the fields that show the rows of a list variable, one line a row: the list that their item names is
/// read in place, and only the lines in view are drawn, so that a page costs the same wherever it lies in the list.
/// A click or an arrow key makes a row the list's current line and its only selected row. The current line and the
/// selection are the list's: every field that shows the list shows them, the current line framed and the selected
/// rows filled, and a choice made in one field shows at once in the others. A vertical scroll bar shows while the
/// rows do not fit.
class ListViewField : public FieldObject {
public:
    ListViewField(int32_t objectKind, FieldDefinition definition);
    ~ListViewField() override = default;

    /// The list of the field's item; null when the item holds none.
    virtual ListValue* list() const;
    ListValue* shownList() const override { return list(); }
    int lineHeight() const { return m_lineHeight; }
    /// The first row in view, from 1.
    int32_t firstVisibleRow() const;
    /// Makes the row current and its only selected row, and scrolls it into view; the fields that follow the list
    /// show the new line.
    void chooseRow(int32_t row);
    void scrollRowIntoView(int32_t row);
    /// The rows that the field shows at once, at least 1.
    int32_t rowsInView() const;
    /// The row that a key which moves through the list leads to from the current line, a page at a time for Page Up
    /// and Page Down, to the first or last row for Home and End, and stopping at either end; none for another key or
    /// an empty list.
    std::optional<int32_t> rowAfterKey(KeyNumber key) const;
    /// Whether the key moves to another row; while a cell is edited, Home and End move its caret instead.
    bool leavesRow(KeyNumber key, bool editing) const;

    void redisplayValue() override;
    /// A field opens with its list's current line in view.
    void open() override;
    bool canEnter() const override { return FieldObject::canEnter(); }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// The lines lie beside the scroll bar while it shows.
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    void rectChanged(const ScreenRect& rect, const ScreenRect& content) override;
    /// Another field showing the same list chose a row or changed a cell: the field draws the list again, its
    /// current line in view.
    void listChangedElsewhere();

    static constexpr int kLineGap = 2;
    static constexpr int kTextInset = 2;
    static constexpr ColourValue kSelectionColour = 0xD77800;

protected:
    /// Lines of another height than the standard one.
    void setLineHeight(int height);
    /// Draws one row's line across `line`, its text in `ink`.
    virtual void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                          ColourValue ink) = 0;
    /// What the focus mark surrounds while the field has the keyboard, its current line drawn across `line`: the
    /// whole line.
    virtual ScreenRect focusMarkOf(const ScreenRect& line) const { return line; }
    /// The text of one column of a row: the column named by the field's parameter, else the row's text.
    std::string cellText(ListValue& list, int32_t row, int column) const;
    /// The other fields of open windows that show this field's list draw it again.
    void tellOtherViews();

private:
    /// Gives the field its scroll bar while its rows do not fit, and takes it away when they do.
    void showScrollBarWhenNeeded();
    /// Marks the field that has the keyboard, as a button shows it: the focus rectangle just inside the current
    /// line's frame, or where the current line is not among the rows in view (`first` to `last`), on the first line.
    void paintFocusMark(NativeDrawing& record, const ListValue& list, const ScreenRect& inside, int32_t first,
                        int32_t last) const;

    int m_lineHeight = 0;
    int32_t m_shownRows = 0;
};

/// Makes the row the list's current line and its only selected row, as a user's choice does.
void chooseOnlyRow(ListValue& list, int32_t row);
/// The fields of open windows, other than the one that chose a row, that show the list draw it again: lists and
/// grids with their current line in view, pop-up lists their current line.
void showListChangedElsewhere(const ListValue& list, const FieldObject& changer);

/// Gives the lines of a field bound to a list its text (its data parameter) as what each line shows, worked out in
/// the scope of the field's window. A text that is no calculation is told to the user once, and the lines then show
/// their own text; the field's definition keeps the text as it was.
void takeLineText(FieldObject& field, ListLineText& lines);

/// The list field (object kind 1027): one line of text a row. Bound to an item it shows that item's list, each line's
/// text worked out by the field's text (see ListLineText); made for a template control it holds lines of its own, each
/// a text with a 32-bit datum, which its owner fills and reads through the line operations. Lines count from 1; 0
/// means none.
class ListField : public ListViewField {
public:
    explicit ListField(FieldDefinition definition);
    /// The field of a template control, with lines of its own.
    explicit ListField(const ControlFieldRequest& request);
    ~ListField() override;
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    ListValue* list() const override;
    /// Works out what its lines show from its text.
    void open() override;
    /// Typing goes to the line whose text begins with what was typed (see typeAhead()).
    void processEvent(Event& event, EventSlot& slot) override;
    /// Finds the column that its text names once for all the lines that it draws.
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// Another list, or another text for its lines, shows at once from its current line.
    bool handleAttribute(int16_t property, const FieldDefinition& changed) override;

    /// Inserts a line before `position`; 0 appends, or in a sorted list finds the line's place. Gives the line.
    int32_t insertLine(int32_t position, std::string_view text, int32_t datum = 0);
    /// False for a line that the list lacks.
    bool setLine(int32_t line, std::string_view text, int32_t datum);
    bool deleteLine(int32_t line);
    void clear();
    /// Makes the line current and scrolls it into view; with `only` it is also the only selected line.
    void setCurrentLine(int32_t line, bool only = true);
    void selectLine(int32_t line, bool on);
    bool isLineSelected(int32_t line) const;
    int32_t lineCount() const;
    int32_t currentLine() const;
    int32_t getLineDatum(int32_t line) const;
    /// The text that the line shows.
    std::string lineText(int32_t line) const;
    /// The first line with the datum, or the text; 0 for none.
    int32_t findLineByDatum(int32_t datum) const;
    int32_t findLineByText(std::string_view text) const;
    void setSorted(bool on) { m_sorted = on; }
    /// Lets several lines be selected at once: a press with Control turns its line's selection on or off, one with
    /// Shift selects the lines from the line last pressed to it; a plain press still chooses its line alone.
    void setSeveralSelectable(bool on) { m_severalSelectable = on; }
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    /// Type-ahead: characters typed without a pause longer than `kTypingPause` make a text, and the first line from
    /// the current one on, round to the top, whose text begins with it in any case becomes current. A text that no
    /// line begins with starts again from the last character, which then looks from the line after the current one,
    /// so that typing one letter again and again steps through the lines that begin with it. False, with nothing
    /// chosen, when no line begins with the character either.
    bool typeAhead(char typed);

    /// Ticks (1/60 s) between two characters that type one text.
    static constexpr uint32_t kTypingPause = 60;
    /// While held, changes to the lines draw nothing; releasing the hold draws the list once.
    void setUpdateMode(bool drawing);
    /// Takes a new count of lines, keeping the current line in view, and draws.
    void refresh();

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;
    /// The lines changed: draws unless drawing is held.
    void linesChanged();

private:
    /// The first line from `from`, round to the top, whose text begins with `prefix` in any case; 0 for none.
    int32_t lineBeginningWith(std::string_view prefix, int32_t from) const;

    std::unique_ptr<ListValue> m_ownLines;
    ListLineText m_lineText;
    std::string m_typed;
    uint32_t m_typedAt = 0;
    /// The lines of the list being drawn, while they are.
    const ListLineText::Lines* m_drawnLines = nullptr;
    bool m_sorted = false;
    bool m_holdDrawing = false;
    bool m_severalSelectable = false;
    /// The line that a Shift press selects from: the one pressed last.
    int32_t m_anchor = 0;
    /// The press was one with Control or Shift, whose release chooses nothing more.
    bool m_extending = false;
};

/// A list field of a template control with a heading line above its lines. The heading's columns, and those of
/// each line, are separated by tabs; the columns share the field's width equally, each at its own stop.
class HeadedListField : public ListField {
public:
    explicit HeadedListField(const ControlFieldRequest& request);

    /// Takes a new heading and draws the field again.
    void setHeading(std::string_view heading);
    const std::vector<std::string>& heading() const { return m_heading; }
    /// Where a column's text begins, in pixels from the left of the field's lines.
    virtual int columnStop(size_t column) const;

    /// The lines lie below the heading.
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    /// The heading lies outside the lines' pane, with the frame.
    void paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) override;

    static constexpr char kColumnSeparator = '\t';

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    /// Draws the columns of a text at their stops along `line`.
    void paintColumns(NativeDrawing& record, std::string_view text, const ScreenRect& line, ColourValue ink);
    size_t columnCount() const { return std::max<size_t>(m_heading.size(), 1); }

    std::vector<std::string> m_heading;
};

/// The parts of a text between its tabs: the columns of a line of a headed or column list.
std::vector<std::string_view> tabColumns(std::string_view text);

/// The grid field (object kind 1035): the rows of a list by the columns that its column fields give, each column
/// field showing the list column of its own item. The grid lays itself out by its stored panes: the header from its
/// top down to the first boundary holds its headings and the fields placed there, which show the current line; below
/// it each row repeats the first row's pane, every column field at its own place from the grid's left, and the split
/// lines stand over the rows where the layout's tables put them. A cell is edited in place: typing into the current
/// row's chosen cell replaces its text, Tab or Return stores it in the list and Escape leaves it as it was.
class GridField : public ListViewField {
public:
    explicit GridField(FieldDefinition definition);
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    bool adoptColumn(const FieldDefinition& column) override;
    bool adoptBackground(std::span<const BackgroundItem> items) override;
    size_t columnCount() const { return m_columns.size(); }
    /// The definition of the field that column c (from 0) shows.
    const FieldDefinition& columnDefinition(size_t c) const { return m_columns[c].definition; }
    /// The column whose cell the user edits, from 0.
    size_t editedColumn() const { return m_editedColumn; }
    /// The column, from 0, that shows the field of this number; none when no column does.
    std::optional<size_t> columnOfField(int32_t fieldNumber) const;
    /// The column that the event is aimed at, else the one under the event's point, else the edited one.
    int32_t cellFieldNumber(const UiEvent& event) const override;
    FieldCommit commit() override;
    /// Stores the cell being edited; a text that its column refuses is told of, and keeps the cell.
    bool mayLeave() override;
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    /// The rows lie below the header pane.
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    /// The header lies outside the rows' pane, with the frame.
    void paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    // The element list: settings of the objects of the grid's panes for one line, kept beside the class's own. An
    // object goes by its item number in the window's class (background objects from 0x4000); lines count from 1.
    // A line draws its cells with their foreground colour (416) and greys the cells that are not enabled (506).

    /// The setting of an object in a line; null when none was made.
    const Value* elementAttribute(int32_t item, int32_t line, int16_t attribute) const;
    void setElementAttribute(int32_t item, int32_t line, int16_t attribute, Value value);
    /// Forgets the settings of an object in a line; 0 for either stands for every one.
    void dropElementSettings(int32_t item, int32_t line);

    static constexpr int16_t kForegroundColour = 416;
    static constexpr int16_t kEnabled = 506;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;
    /// The cell that typing goes to: the edited column's in the current line.
    ScreenRect focusMarkOf(const ScreenRect& line) const override;

private:
    struct ElementKey {
        int32_t item = 0;
        int32_t line = 0;
        int16_t attribute = 0;
        auto operator<=>(const ElementKey&) const = default;
    };
    /// The ink of a column's cell in a line, by the line's settings of the column's field.
    ColourValue cellInk(const FieldDefinition& column, int32_t row, ColourValue ink) const;
    /// A column whose item gives its text a colour writes in it; one without takes the grid's text colour, as a text
    /// object inside a grid takes the grid's colours.
    ColourValue columnInk(const FieldDefinition& column) const;

    struct Column {
        FieldDefinition definition;
        int listColumn = 0;  ///< the list's column of the field's item, 0 for none
    };
    int listColumnOf(const Column& column) const;
    /// Whether the column's field stands in the header, where it shows the current line, rather than in each row.
    bool isHeaderColumn(const Column& column) const;
    /// The row column whose cell lies under a point of the grid, from 0; none in a gap or past the last.
    std::optional<size_t> columnAt(ScreenPoint point) const;
    /// The column that editing starts in: the chosen one, or the first of the rows when that stands in the header.
    std::optional<size_t> editableColumn() const;
    /// Where the cell of a column lies in the row drawn across `line`; the grid's left edge is at `left`.
    ScreenRect cellRect(const Column& column, const ScreenRect& line, int left) const;
    /// Draws a column's text in `cell` for the row, the edited cell as a box of its own.
    void paintCell(NativeDrawing& record, ListValue& list, size_t c, int32_t row, const ScreenRect& cell,
                   ColourValue ink);
    /// Draws the header's background items and fields, and the line that closes it, with the grid's top left corner
    /// at `origin`.
    void paintHeader(NativeDrawing& record, ScreenPoint origin, const ScreenRect& header);
    /// The column whose cell an event entering or pressing the grid is aimed at; none when it is aimed at none, or
    /// at a column of another grid, and while the grid is disabled, since then it is not entered.
    std::optional<size_t> aimedColumn(const UiEvent& event) const;
    /// Leaves the cell being edited as the list has it.
    void cancelEdit();
    /// Moves editing to the column, storing the cell being edited first; false when that is refused.
    bool moveEditTo(size_t column);
    /// Draws the split lines over the rows pane `rows`, the grid's top left corner at `origin`.
    void paintSplitLines(NativeDrawing& record, const ScreenRect& rows, ScreenPoint origin);
    /// How far the view draws the grid from where it lies: the pane's offset along the rows' left edge.
    int viewShift(const ScreenRect& line) const { return line.left - getContentRect().left; }

    std::vector<Column> m_columns;
    std::vector<BackgroundItem> m_background;
    size_t m_editedColumn = 0;
    std::map<ElementKey, Value> m_elements;
    TextEngine m_editor;
    bool m_editing = false;
};

}  // namespace pardo
