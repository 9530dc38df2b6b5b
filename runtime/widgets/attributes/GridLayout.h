#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// An entry of a table seen as a column of the grid's section: packed pattern and colour codes (appearance kinds 4
/// and 1), its width (the line's position) and two flag bytes. Table 1 holds the first section's columns, table 0
/// the second's.
struct GridColumn {
    uint32_t pattern = 0;
    uint32_t colour = 0;
    int16_t width = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;

    bool operator==(const GridColumn&) const = default;
};

/// The stored layout record of a grid field, as far as its panes and split lines go. Fields are big-endian: three
/// 32-bit appearance codes at bytes 18, 22 and 26, three 16-bit pane boundaries at 30, 32 and 34, then two tables
/// of split lines, each a 16-bit count followed by 16-byte entries (the line's position at entry byte 12, its kind
/// at 14, a zero byte at 15). A table whose count does not fit in the record makes the record unusable: every
/// question then gives nothing and every change is refused.
class GridLayout {
public:
    explicit GridLayout(std::vector<uint8_t> record) : m_record(std::move(record)) {}

    const std::vector<uint8_t>& record() const { return m_record; }
    bool isUsable() const;

    // Split lines, numbered from 1 within each table (0 or 1).
    std::optional<int> lineCount(int table) const;
    std::optional<int16_t> linePosition(int table, int line) const;
    /// Adds a line at `position` (from the second boundary for table 0), kept within 0 to kLongestPosition, after
    /// every line at the same place. Its number, or nothing when the record is unusable.
    std::optional<int> addLine(int table, int32_t position, bool flag);
    bool removeLine(int table, int line);
    /// The line after `line`, nothing after the last.
    std::optional<int> lineAfter(int table, int line) const;

    // Appearance codes 0 to 2 as pattern numbers from 1.
    std::optional<int32_t> pattern(int code) const;
    bool setPattern(int code, int32_t number);

    /// Pane sizes, from pane 0: the first boundary, then the distance from it to the second, and from the second to the
    /// third.
    std::optional<int32_t> paneSize(int pane) const;
    /// Sets a pane's size by moving its boundary: whatever lies at or below the old boundary (boundaries, lines of
    /// the first table, and the grid's items through `moveItems`) moves by the change.
    bool setPaneSize(int pane, int32_t size, const std::function<void(int32_t from, int32_t by)>& moveItems);

    /// Where the positions of table 0 are measured from: the second pane boundary.
    int16_t tableZeroOrigin() const { return boundary(1); }

    static constexpr int kPanes = 3;
    static constexpr int32_t kLongestPosition = 30000;
    static constexpr int kEntrySize = 16;

private:
    /// Where a table starts (its count), or nothing when the record is too short for it.
    std::optional<size_t> tableOffset(int table) const;
    int16_t boundary(int index) const;
    void setBoundary(int index, int32_t value);
    size_t entryOffset(size_t table, int line) const { return table + 2 + static_cast<size_t>(line - 1) * kEntrySize; }

    friend std::optional<std::vector<GridColumn>> readGridColumns(const GridLayout&, int);
    friend bool writeGridColumns(GridLayout&, int, std::span<const GridColumn>);

    std::vector<uint8_t> m_record;
};

/// The columns of a table, a copy; nothing when the record is unusable.
std::optional<std::vector<GridColumn>> readGridColumns(const GridLayout& layout, int table);
/// Puts the columns back over the table's entries; false, changing nothing, when their count differs from the
/// table's or the record is unusable.
bool writeGridColumns(GridLayout& layout, int table, std::span<const GridColumn> columns);

/// The methods of a grid's collections (its pane objects and its split lines), by their codes.
enum class CollectionMethod : int32_t {
    ByNumber = 41,
    First = 42,
    Add = 44,
    AddBefore = 45,
    AddAfter = 46,
    MemberAfter = 47,
    Remove = 49,
};

/// A method of the split lines of one table: the arguments are the line for by-number, member-after and remove (and
/// the neighbour before the position for the relative adds), then the position and the flag for the adds. Gives
/// the line that the method answers, 1 for a line removed, nothing when there is none or the arguments do not fit.
std::optional<int> gridSplitLines(GridLayout& layout, int table, CollectionMethod method,
                                  std::span<const int32_t> arguments);

}  // namespace pardo
