#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class Library;
class ListValue;

/// The state of one combo box of a toolbar: the list whose lines it offers, found by the data name of its item,
/// and the column of that list which each line shows. Its current line is the list's, so that a method reads the
/// choice from the list itself.
class ToolbarCombo {
public:
    /// Finds the list by its name in the library and shows its first column.
    void setListName(std::string_view name, Library* library);
    /// Shows the list's column of that name, or its first column for an empty one; false, with the column as it was,
    /// when the combo has no list or the list no such column.
    bool loadChoice(std::string_view column);
    /// The name of the column that it was last told to show; empty for the first column.
    const std::string& choice() const { return m_choice; }
    /// The data name that it found its list by.
    const std::string& listName() const { return m_listName; }

    /// Null when the name found no list.
    ListValue* list() const;
    int32_t lineCount() const;
    std::string lineText(int32_t line) const;
    /// The list's current line; -1 when it has none.
    int32_t currentLine() const;
    /// The text that the closed combo box shows: its current line's.
    std::string shownText() const;
    /// The user chose a line: it becomes the list's current line. False for a line that the list lacks.
    bool choose(int32_t line);

    static constexpr int32_t kNoLine = -1;

private:
    ItemRef m_list;
    int m_column = 1;
    std::string m_listName;
    std::string m_choice;
};

}  // namespace pardo
