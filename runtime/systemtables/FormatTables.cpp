/*
 * Turns a table of 30 format texts into its stored block and back. Behind the block header stand a
 * count byte and then, for each entry, a length byte and its characters, which pass the inbound
 * map on reading and the outbound map on writing. Reading, loading defaults and setting an entry
 * all cut a text to 80 characters, so a length fits its byte when the block is built.
 */
#include "runtime/systemtables/FormatTables.h"

#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr size_t kFormatDataOffset = TableBlock::kHeaderLength;
constexpr uint8_t kStoredCount = FormatTable::kEntryCount;

struct Defaults {
    std::string_view name;
    TextId first;
    int count;
};

/// By table type from 1.
constexpr Defaults kTypes[] = {
    {"#NFORMS", TextId{16060}, 12},
    {"#BFORMS", TextId{16080}, 8},
    {"#TFORMS", TextId{16090}, 7},
    {"#MASKS", TextId{16030}, 10},
};

// Types count from 1 and the array from 0: Masks, type 4, is `kTypes[3]`.
const Defaults& typeOf(FormatTableType type) {
    return kTypes[static_cast<int>(type) - 1];
}

}  // namespace

std::string_view FormatTable::className(FormatTableType type) {
    return typeOf(type).name;
}

// The count byte must be 30. A block that ends early is still accepted, and the entries it does
// not reach stay empty.
std::optional<FormatTable> FormatTable::read(const TableBlock& block) {
    const Bytes data = block.range(kFormatDataOffset, block.areaLength(0));
    if (data.size() <= 1 || data[0] != kStoredCount) return std::nullopt;
    FormatTable table;
    size_t at = 1;
    for (int n = 0; n < kEntryCount && at < data.size(); ++n) {
        const size_t length = data[at++];
        const Bytes text = data.subspan(at, std::min(length, data.size() - at));
        std::string& entry = table.m_entries[n];
        entry = std::string(asText(text.first(std::min(text.size(), kMaxTextLength))));
        inboundMap().convertBuffer({reinterpret_cast<uint8_t*>(entry.data()), entry.size()});
        // Advances by the stored length, not by what was kept: of a text stored with 100
        // characters 80 are kept, yet the next length byte lies 100 further on.
        at += text.size();
    }
    return table;
}

FormatTable FormatTable::defaults(FormatTableType type) {
    FormatTable table;
    const Defaults& defaults = typeOf(type);
    for (int n = 0; n < defaults.count; ++n)
        table.m_entries[n] = std::string(resourceText(defaults.first + n).substr(0, kMaxTextLength));
    return table;
}

TableBlock FormatTable::block() const {
    std::vector<uint8_t> data{kStoredCount};
    for (const std::string& text : m_entries) {
        data.push_back(static_cast<uint8_t>(text.size()));
        const size_t at = data.size();
        data.insert(data.end(), text.begin(), text.end());
        // Converts just the text appended last; the length bytes and the entries already converted
        // must stay as they are.
        outboundMap().convertBuffer(MutableBytes(data).subspan(at));
    }
    TableBlock block(TableBlock::kHeaderLength);
    block.setAreaLength(0, static_cast<uint32_t>(data.size()));
    block.growTo(kFormatDataOffset + data.size());
    copyBytes(data, block.mutableBytes().subspan(kFormatDataOffset));
    return block;
}

std::string_view FormatTable::entry(int n) const {
    return n >= 1 && n <= kEntryCount ? std::string_view(m_entries[n - 1]) : std::string_view();
}

bool FormatTable::setEntry(int n, std::string_view text) {
    if (n < 1 || n > kEntryCount) return false;
    m_entries[n - 1] = std::string(text.substr(0, kMaxTextLength));
    return true;
}

}  // namespace pardo
