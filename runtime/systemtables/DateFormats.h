#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/systemtables/TableBlock.h"

namespace pardo {

/// A library's date display formats, "#DFORMS": up to 30 entries, each kept as stored, coded or not yet coded.
/// An entry's coded form is its text with one byte (1 to 20) for each date code, a byte of the date fields it shows
/// and the marker byte 1.
class DateFormatTable {
public:
    static constexpr std::string_view kClassName = "#DFORMS";
    static constexpr int kMaxCount = 30;
    /// The text of an entry as it is set, and the coded form less its two trailing bytes.
    static constexpr size_t kMaxTextLength = 33;
    static constexpr size_t kMaxCodedBody = 31;

    /// Nothing when the block is no valid table. The library has turned a block of the other byte order.
    static std::optional<DateFormatTable> read(const TableBlock& block);
    /// Entries from the resource texts of the default formats.
    static DateFormatTable defaults();
    /// Trailing entries that show nothing are left out.
    TableBlock block() const;

    int count() const { return static_cast<int>(m_entries.size()); }
    /// Entry n (1 to count) as the user writes it; empty for any other.
    std::string displayText(int n) const;
    /// Entry n coded, coding it in place first when it is not yet; empty for any other.
    std::string codedEntry(int n);
    /// n at most 30, else nothing changes; the count grows to n when needed.
    void setText(int n, std::string_view text);

    static std::string code(std::string_view text);
    static std::string decode(std::string_view stored);
    static bool isCoded(std::string_view stored);

private:
    std::vector<std::string> m_entries;
};

}  // namespace pardo
