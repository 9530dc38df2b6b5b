#pragma once

#include <cstdint>
#include <optional>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/fieldkinds/ColumnListField.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The text field of a value window: a long value wraps at the field's width instead of scrolling across.
class ValueTextField final : public TextField {
public:
    ValueTextField(const ControlFieldRequest& request, ItemRef item);

    /// The second button opens the window's own item menu.
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

private:
    ItemRef m_item;
};

class ValueWindow;

/// The list field of a value window whose item is a list: a column a list column, each cell's value as text.
/// Cells are not edited in place; a double click opens the cell's own value window.
class ValueListField final : public ColumnListField {
public:
    ValueListField(const ControlFieldRequest& request, ValueWindow& window);

private:
    ValueWindow& m_window;
};

/// Window 1940: the current value of one variable or field, which the developer may change. Values that read as
/// text (characters, numbers, dates, integers, booleans) show in a text field; a text that leaves the field is
/// converted to the item's type and stored, and shown again as stored; one that does not convert beeps and stays for
/// correction. The window follows changes of the value that it hears of, and closes once its item is gone.
class ValueWindow final : public BuiltInWindow, public GridCallbacks {
public:
    static constexpr int32_t kWindowId = 1940;
    static constexpr int32_t kValueField = 1;
    /// Object kinds of the value field: a text field, a list field, or none for a value that cannot be shown.
    static constexpr int16_t kTextKind = 1025;
    static constexpr int16_t kListKind = 1027;
    static constexpr int16_t kNoField = 0;
    /// Windows hear that a value changed, and that libraries or items may have gone.
    static constexpr int32_t kValueChanged = 16;
    static constexpr int32_t kLibrariesChanged = 18;
    static constexpr int32_t kItemsChanged = 28;

    ValueWindow(const BuiltInWindowRow& row, Library* library, ItemRef item);
    /// The window of one cell of the list that `parent` shows: row from 1, column from 1.
    ValueWindow(const BuiltInWindowRow& row, Library* library, ValueWindow& parent, int32_t cellRow,
                int16_t cellColumn);
    ValueWindow(const ValueWindow&) = delete;
    ValueWindow& operator=(const ValueWindow&) = delete;
    ~ValueWindow() override;

    /// Whether any value window exists, also one that is closing: a change of any value asks this.
    static bool anyExists() { return s_count > 0; }

    /// Whether values of the type show, and are edited, as text.
    static bool showsAsText(DataType type);
    /// The text that a value shows as.
    static std::string shownText(const Value& value);

    /// Brings the value window of the item to the front, or makes one.
    static ValueWindow* openValueWindow(const ItemRef& item);
    /// A cell of the list that `parent` shows, in a window of its own; one that shows the cell already goes first.
    static ValueWindow* openListCellWindow(ValueWindow& parent, int32_t cellRow, int16_t cellColumn);
    /// A new window of a cell of the list that `parent` shows, titled after the item, the row and the column.
    static ValueWindow* forListCell(ValueWindow& parent, int32_t cellRow, int16_t cellColumn);

    const ItemRef& item() const { return m_item; }
    int16_t fieldKind() const { return m_fieldKind; }
    /// For a cell's window: the window whose list holds the cell; null for an item's.
    ValueWindow* parentWindow() const { return m_parent; }
    int32_t cellRow() const { return m_row; }
    int16_t cellColumn() const { return m_column; }
    /// The list that the window shows, when its field is a list; null otherwise.
    ListValue* parentList() const;

    /// Shows the item's value again; with `force` the field is made anew.
    void rebuild(bool force);
    /// Stores the field's text into the item: unless forced only while this window is the active one. False when
    /// the text does not convert.
    bool storeValue(bool force);
    /// The field's text as a value of the item's type; nothing when it does not convert.
    std::optional<Value> textToValue() const;
    /// A text as a value of the type: trimmed, the null text giving null; nothing when it does not convert.
    static std::optional<Value> valueOfText(std::string_view text, const TypeDesc& type);

    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;

    // The cells of a list value, as its list field shows them.
    std::string cellText(int32_t line, size_t column) override;
    FieldCommit storeCell(int32_t line, size_t column, std::string_view text) override;
    bool isColumnLocked(size_t /*column*/) override { return true; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    TextField* textField() const;
    ValueListField* listField() const;
    bool itemExists() const;
    bool isListCell() const { return m_parent != nullptr; }
    /// The list that holds the cell of a cell's window; null when the parent shows no list now.
    ListValue* cellList() const;
    int16_t kindOf(const TypeDesc& type) const;
    void replaceField(int16_t kind);
    /// The value that the window shows: the item's, or the cell's.
    void readValue(Value& value) const;
    void writeValue(const Value& value);
    void fillList();
    /// The item's list itself, while the field shows a list.
    ListValue* liveList() const;
    /// A cell of the list changed in its own window: the list shows it.
    void cellChanged();
    void closeCellWindows();
    std::string cellTitle() const;

    static inline int s_count = 0;
    ItemRef m_item;
    ValueWindow* m_parent = nullptr;
    int32_t m_row = 0;
    int16_t m_column = 0;
    /// The item's list as the item lends it, read again before each use: a method may replace it meanwhile.
    mutable Value m_list;
    TypeDesc m_type;
    int16_t m_fieldKind = kNoField;
    bool m_active = false;
};

}  // namespace pardo
