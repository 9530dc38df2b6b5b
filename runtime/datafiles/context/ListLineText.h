#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

class ListValue;

/// What each line of a list shows in a field or a combo box that offers the list: a calculation, worked out with the
/// line as the list's current line, so that the variables behind the list's columns stand for the line's cells; the
/// list's own current line comes back after. The calculation is tokenised once, when it is given, and every line is
/// read in place. A text that names the item behind one of the list's columns reads that column's cells straight, and
/// an empty text gives each line its own text (its first column).
class ListLineText {
public:
    /// Takes a new text, tokenised in the scope. A text that is no calculation gives what is wrong with it and leaves
    /// the text as it was.
    Notation::TextError setText(const ItemScope& scope, std::string_view text);
    /// Each line shows its own text again.
    void clear();
    /// The text as it was given; empty when the lines show their own.
    const std::string& text() const { return m_text; }

    /// The lines of one list through the calculation, for as long as neither changes; which column a plain name
    /// names is found once, so that drawing a page of lines costs what reading them does.
    class Lines {
    public:
        /// A line's text; empty for a line that the list lacks.
        std::string text(int32_t line) const;

    private:
        friend class ListLineText;
        Lines(const ListLineText& shown, ListValue& list, int column)
            : m_shown(shown), m_list(list), m_column(column) {}
        std::string calculated(int32_t line) const;

        const ListLineText& m_shown;
        ListValue& m_list;
        int m_column;
    };
    Lines linesOf(ListValue& list) const;
    /// The text of one line of the list.
    std::string lineText(ListValue& list, int32_t line) const { return linesOf(list).text(line); }

private:
    ItemScope m_scope;
    std::string m_text;
    MemHandle m_tokens;
};

}  // namespace pardo
