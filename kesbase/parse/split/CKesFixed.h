#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/split/CKesSplitter.h"
#include "kesbase/parse/split/FixedLayout.h"

/// The splitter for fixed-width text: its fields are the columns that were added or, when the option "linelength" is
/// above 0, pieces of that many characters one after another. A field is shortened to the end of the data; one that
/// starts beyond it is none, and starts the splitter over. Fields are written padded with blanks or cut to their width.
class KES_API CKesFixed final : public CKesSplitter {
public:
    CKesFixed();

    /// Positions count from 0 and are both included. Columns outlive the source. Always true.
    bool addColumn(size_t first, size_t last);
    /// Removes all columns. Always true.
    bool clear();
    /// Whether every column has been read or written.
    bool EOD() const { return m_fieldIndex >= m_columns.size(); }

    /// With a line length, lines far behind the current one are dropped, and getAt() no longer finds them.
    using CKesSplitter::getNext;
    bool getNext(std::u16string_view& field) override;
    bool getAt(size_t index, KesString& field) override;
    using CKesSplitter::writeNext;
    bool writeNext(std::u16string_view field) override;

private:
    std::optional<kes::TextRange> rangeOf(size_t index) const;
    bool cut(size_t index, std::u16string_view& field);
    void dropLinesBefore(size_t index);
    bool startOver();

    int m_lineLength = 0;
    std::vector<kes::TextRange> m_columns;
    std::u16string m_piece;
};
