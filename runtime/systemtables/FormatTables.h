#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/systemtables/TableBlock.h"

namespace pardo {

/// The four tables of display formats and entry masks, by the number that addresses them.
enum class FormatTableType { Numbers = 1, Booleans = 2, Texts = 3, Masks = 4 };

/// One of a library's tables of 30 formats ("#NFORMS", "#BFORMS", "#TFORMS") or entry masks ("#MASKS"), each entry a
/// text of up to 80 characters.
class FormatTable {
public:
    static constexpr int kEntryCount = 30;
    static constexpr size_t kMaxTextLength = 80;

    static bool isType(int type) { return type >= 1 && type <= 4; }
    static std::string_view className(FormatTableType type);

    /// Nothing when the block holds no such table.
    static std::optional<FormatTable> read(const TableBlock& block);
    /// The entries from the resource texts of the type's defaults.
    static FormatTable defaults(FormatTableType type);
    TableBlock block() const;

    /// Entry n from 1; empty for any other.
    std::string_view entry(int n) const;
    /// False for an entry outside 1 to 30.
    bool setEntry(int n, std::string_view text);

private:
    std::array<std::string, kEntryCount> m_entries;
};

}  // namespace pardo
