#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/datafiles/context/ListLineText.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class Library;
class ListValue;

/// The state of one combo box of a toolbar: the list whose lines it offers, found by the data name of its item,
/// and the calculation that gives each line's text, worked out in the toolbar's library with that line as the
/// list's current line. Its current line is the list's, so that a method reads the choice from the list itself.
class ToolbarCombo {
public:
    /// Finds the list by its name in the library and shows the item behind its first column.
    void setListName(std::string_view name, Library* library);
    /// Takes the text, or for an empty one the name of the item behind the list's first column, as the calculation
    /// of each line. False, with the choice as it was, when the combo has no list or the text is no calculation.
    bool loadChoice(std::string_view text);
    /// The calculation's text as it was chosen; empty until a choice was loaded.
    const std::string& choice() const { return m_choice; }
    /// The data name that it found its list by.
    const std::string& listName() const { return m_listName; }

    /// Null when the name found no list.
    ListValue* list() const;
    int32_t lineCount() const;
    /// The calculation's value for the line; until a choice is loaded, the line's first column.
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
    Library* m_library = nullptr;
    std::string m_listName;
    std::string m_choice;
    ListLineText m_lines;
};

}  // namespace pardo
