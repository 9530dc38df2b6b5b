/*
 * Edits a grid's stored layout in place, as one big-endian byte buffer, without unpacking it into
 * objects. Offsets are worked out again on demand, because the second split-line table begins
 * wherever the entries of the first end. The line and pane operations first go through lineCount
 * or paneSize, which answer only for a record whose two tables fit, and then read or write bytes
 * without further bounds checks. The free functions build on this: two convert a table to columns
 * and back, and gridSplitLines turns numbered collection calls into line operations.
 */
#include "runtime/widgets/attributes/GridLayout.h"

#include <algorithm>

#include "runtime/foundation/system/AttrValue.h"

namespace pardo {

namespace {

constexpr size_t kCodes = 18;
constexpr size_t kBoundaries = 30;
constexpr size_t kFirstTable = 36;
constexpr size_t kEntryPosition = 12;
constexpr size_t kEntryKind = 14;
constexpr size_t kEntryPattern = 0;
constexpr size_t kEntryColour = 4;
constexpr size_t kEntryFlagB = 15;
constexpr uint8_t kFirstTableKind = 2;
constexpr uint8_t kFlaggedKind = 0;
constexpr uint8_t kPlainKind = 1;
constexpr int32_t kLayoutPatterns = 16;

// The word is read as signed, so a count stored as 0xFFFF comes out as -1 and fails the tests for
// a negative count. The offset is the caller's to check.
int16_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<int16_t>(loadBig<uint16_t>(Bytes(bytes), offset));
}

// Only the low 16 bits are kept; a value outside the range of a signed word reads back as a
// different number.
void putWord(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    storeBig<uint16_t>(MutableBytes(bytes), offset, static_cast<uint16_t>(value));
}

}  // namespace

// Table 0 starts at byte 36; with 3 lines in it, table 1 starts at 36 + 2 + 3 * 16 = 86. Success
// proves only that the count word of the requested table fits, not its entries, which is why
// isUsable checks those separately.
std::optional<size_t> GridLayout::tableOffset(int table) const {
    size_t offset = kFirstTable;
    for (int t = 0; t <= table; ++t) {
        if (offset + 2 > m_record.size()) return std::nullopt;
        if (t == table) return offset;
        const int count = wordAt(m_record, offset);
        if (count < 0) return std::nullopt;
        offset += 2 + static_cast<size_t>(count) * kEntrySize;
    }
    return std::nullopt;
}

// The shortest record that passes has 40 bytes: the fixed 36 and two counts of zero. An empty
// record fails at the first table.
bool GridLayout::isUsable() const {
    for (int table = 0; table < 2; ++table) {
        const std::optional<size_t> offset = tableOffset(table);
        if (!offset) return false;
        const int count = wordAt(m_record, *offset);
        if (count < 0 || *offset + 2 + static_cast<size_t>(count) * kEntrySize > m_record.size()) return false;
    }
    return true;
}

std::optional<int> GridLayout::lineCount(int table) const {
    if (!isUsable() || table < 0 || table > 1) return std::nullopt;
    return wordAt(m_record, *tableOffset(table));
}

// Gives the position as stored. For table 0 that includes the origin which addLine added: with the
// second boundary at 250, a line added at 40 reads back as 290.
std::optional<int16_t> GridLayout::linePosition(int table, int line) const {
    const std::optional<int> count = lineCount(table);
    if (!count || line < 1 || line > *count) return std::nullopt;
    return wordAt(m_record, entryOffset(*tableOffset(table), line) + kEntryPosition);
}

std::optional<int> GridLayout::addLine(int table, int32_t position, bool flag) {
    const std::optional<int> count = lineCount(table);
    if (!count) return std::nullopt;
    if (table == 0) position += boundary(1);
    position = std::clamp(position, 0, kLongestPosition);
    const size_t start = *tableOffset(table);
    int line = 1;
    while (line <= *count && wordAt(m_record, entryOffset(start, line) + kEntryPosition) <= position) ++line;
    std::vector<uint8_t> entry(kEntrySize, 0);
    putWord(entry, kEntryPosition, position);
    // The flag counts only for table 1; a line of table 0 gets the same kind whatever the flag is.
    entry[kEntryKind] = table == 0 ? kFirstTableKind : (flag ? kFlaggedKind : kPlainKind);
    const auto at = m_record.begin() + static_cast<std::ptrdiff_t>(entryOffset(start, line));
    m_record.insert(at, entry.begin(), entry.end());
    // `start` is a byte offset, so it still holds after the insertion, which invalidates iterators
    // such as `at`. The count must grow with the entries, because table 1 is located from table
    // 0's count.
    putWord(m_record, start, *count + 1);
    return line;
}

bool GridLayout::removeLine(int table, int line) {
    const std::optional<int> count = lineCount(table);
    if (!count || line < 1 || line > *count) return false;
    const size_t start = *tableOffset(table);
    const auto at = m_record.begin() + static_cast<std::ptrdiff_t>(entryOffset(start, line));
    // Later lines of the table each drop by one in number, and a removal from table 0 also brings
    // table 1 forward by 16 bytes.
    m_record.erase(at, at + kEntrySize);
    putWord(m_record, start, *count - 1);
    return true;
}

std::optional<int> GridLayout::lineAfter(int table, int line) const {
    const std::optional<int> count = lineCount(table);
    if (!count || line < 1 || line >= *count) return std::nullopt;
    return line + 1;
}

std::optional<int32_t> GridLayout::pattern(int code) const {
    if (code < 0 || code >= kPanes || kCodes + 4 * (code + 1) > m_record.size()) return std::nullopt;
    AttrValue value;
    value.set(AttrValue::Kind::Pattern, loadBig<uint32_t>(Bytes(m_record), kCodes + 4 * code));
    return static_cast<int32_t>(value.payload()) + 1;
}

bool GridLayout::setPattern(int code, int32_t number) {
    // Calling pattern() serves here as the test that the index is valid and that its four bytes
    // lie inside the record.
    if (!pattern(code) || number < 1 || number > kLayoutPatterns) return false;
    const size_t at = kCodes + 4 * code;
    const AttrValue value(AttrValue::Kind::Pattern, static_cast<uint32_t>(number - 1));
    const uint32_t merged = value.mergeInto(AttrValue::Kind::Pattern, loadBig<uint32_t>(Bytes(m_record), at));
    storeBig<uint32_t>(MutableBytes(m_record), at, merged);
    return true;
}

int16_t GridLayout::boundary(int index) const {
    return wordAt(m_record, kBoundaries + 2 * index);
}

void GridLayout::setBoundary(int index, int32_t value) {
    putWord(m_record, kBoundaries + 2 * index, value);
}

// Boundaries are running totals: 100, 250 and 400 mean panes of 100, 150 and 150.
std::optional<int32_t> GridLayout::paneSize(int pane) const {
    if (!isUsable() || pane < 0 || pane >= kPanes) return std::nullopt;
    return pane == 0 ? boundary(0) : boundary(pane) - boundary(pane - 1);
}

// Growing pane 1 from 150 to 200 with boundaries 100, 250 and 400 gives an old boundary of 250 and
// a change of 50. The boundaries become 100, 300 and 450, a table 0 line at 260 moves to 310 and
// one at 240 stays. The third pane keeps its size of 150 and only shifts. Table 1 is not touched.
bool GridLayout::setPaneSize(int pane, int32_t size, const std::function<void(int32_t from, int32_t by)>& moveItems) {
    if (!paneSize(pane) || size < 0) return false;
    const int32_t old = boundary(pane);
    const int32_t wanted = pane == 0 ? size : boundary(pane - 1) + size;
    const int32_t change = wanted - old;
    if (change == 0) return true;
    // The boundaries that move must stay positions; a 16-bit word past the longest one would wrap.
    for (int index = 0; index < kPanes; ++index)
        if (boundary(index) >= old && boundary(index) + change > kLongestPosition) return false;
    // Everything is compared with the saved `old`, since the pane's own boundary changes in this
    // loop. The refusals all lie above, so a refused size leaves the record as it was.
    for (int index = 0; index < kPanes; ++index)
        if (boundary(index) >= old) setBoundary(index, boundary(index) + change);
    const size_t start = *tableOffset(0);
    for (int line = 1; line <= *lineCount(0); ++line) {
        const size_t at = entryOffset(start, line) + kEntryPosition;
        if (wordAt(m_record, at) >= old) putWord(m_record, at, wordAt(m_record, at) + change);
    }
    // The callback gets the boundary's former place, because the items' tops have not moved yet.
    // It is not called when the size stays the same.
    if (moveItems) moveItems(old, change);
    return true;
}

std::optional<std::vector<GridColumn>> readGridColumns(const GridLayout& layout, int table) {
    const std::optional<int> count = layout.lineCount(table);
    if (!count) return std::nullopt;
    const Bytes record(layout.m_record);
    const size_t start = *layout.tableOffset(table);
    std::vector<GridColumn> columns;
    columns.reserve(static_cast<size_t>(*count));
    for (int line = 1; line <= *count; ++line) {
        const size_t at = layout.entryOffset(start, line);
        columns.push_back({.pattern = loadBig<uint32_t>(record, at + kEntryPattern),
                           .colour = loadBig<uint32_t>(record, at + kEntryColour),
                           .width = wordAt(layout.m_record, at + kEntryPosition),
                           .flagA = layout.m_record[at + kEntryKind],
                           .flagB = layout.m_record[at + kEntryFlagB]});
    }
    return columns;
}

// The count has to match because entries are overwritten in place: the buffer keeps its length, so
// `record` stays a valid view throughout. Widths are stored as given, without the clamping and
// ordering that addLine applies.
bool writeGridColumns(GridLayout& layout, int table, std::span<const GridColumn> columns) {
    const std::optional<int> count = layout.lineCount(table);
    if (!count || static_cast<size_t>(*count) != columns.size()) return false;
    const MutableBytes record(layout.m_record);
    const size_t start = *layout.tableOffset(table);
    for (int line = 1; line <= *count; ++line) {
        const GridColumn& column = columns[static_cast<size_t>(line - 1)];
        const size_t at = layout.entryOffset(start, line);
        storeBig<uint32_t>(record, at + kEntryPattern, column.pattern);
        storeBig<uint32_t>(record, at + kEntryColour, column.colour);
        putWord(layout.m_record, at + kEntryPosition, column.width);
        layout.m_record[at + kEntryKind] = column.flagA;
        layout.m_record[at + kEntryFlagB] = column.flagB;
    }
    return true;
}

std::optional<int> gridSplitLines(GridLayout& layout, int table, CollectionMethod method,
                                  std::span<const int32_t> arguments) {
    auto argument = [&](size_t index) -> std::optional<int32_t> {
        return index < arguments.size() ? std::optional<int32_t>(arguments[index]) : std::nullopt;
    };
    // linePosition does the range check, so zero, negative and too large numbers give nothing, as
    // does any number on an unusable record.
    auto existing = [&](std::optional<int32_t> line) -> std::optional<int> {
        if (!line || !layout.linePosition(table, *line)) return std::nullopt;
        return *line;
    };
    switch (method) {
        case CollectionMethod::ByNumber: return existing(argument(0));
        case CollectionMethod::First: return existing(1);
        case CollectionMethod::Add:
        case CollectionMethod::AddBefore:
        case CollectionMethod::AddAfter: {
            // The relative adds name their neighbour first; the lines keep their order by position all the same.
            const size_t first = method == CollectionMethod::Add ? 0 : 1;
            if (method != CollectionMethod::Add && !existing(argument(0))) return std::nullopt;
            const std::optional<int32_t> position = argument(first);
            if (!position) return std::nullopt;
            return layout.addLine(table, *position, argument(first + 1).value_or(0) != 0);
        }
        case CollectionMethod::MemberAfter: {
            const std::optional<int> line = existing(argument(0));
            return line ? layout.lineAfter(table, *line) : std::nullopt;
        }
        case CollectionMethod::Remove: {
            const std::optional<int> line = existing(argument(0));
            if (!line || !layout.removeLine(table, *line)) return std::nullopt;
            return 1;
        }
    }
    // A method value that matches no case ends here, for instance a raw 43 cast to the
    // enumeration.
    return std::nullopt;
}

}  // namespace pardo
