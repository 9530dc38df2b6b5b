/*
 * Keeps a library's date formats as a list of texts, each plain or coded, and converts the list to
 * and from its stored block. Coding swaps the names of date codes for single bytes and adds a byte
 * of date fields and a marker; decoding puts the names back from the same table. An entry stays as
 * it came in until codedEntry() codes it in place, so decode() accepts both forms. Each way into
 * the list caps a text at 33 bytes, which lets block() fit it into its entry.
 */
#include "runtime/systemtables/DateFormats.h"

#include <algorithm>
#include <array>

#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

// The block: the count behind the header, then entries of 38 bytes, entry k beginning at 6 + 38 k.
constexpr size_t kDateBlockHeaderLength = 40;
constexpr uint8_t kBlockKind = 13;
constexpr size_t kDateCountOffset = TableBlock::kHeaderLength;
constexpr size_t kDateEntrySize = 38;
constexpr size_t kFirstEntryBase = 6;
constexpr uint32_t kItemDataLength = 1;
constexpr uint32_t kTableDataLength = 1;

constexpr char kCodedMarker = 1;
constexpr size_t kTrailerLength = 2;
constexpr int kCodeCount = 20;
constexpr size_t kMaxNameLength = 5;
constexpr TextId kCodeNames{16001};
constexpr TextId kDefaultFormats{16040};
constexpr int kDefaultCount = 19;
constexpr size_t kMaxDefaultLength = 31;

// Entries count from 1: entry 1 begins at byte 44, entry 2 at 82.
size_t entryOffset(int n) {
    return kFirstEntryBase + kDateEntrySize * static_cast<size_t>(n);
}

/// The names of the date codes, from 1.
const std::array<std::string, kCodeCount + 1>& codeNames() {
    // Built once, on the first call. A name ends before the first space or equals sign, or after
    // five bytes: "ab = c" gives "ab". Where neither character occurs, the search gives npos and
    // the limit of five decides. Index 0 stays empty, so a code is its own index.
    static const auto names = [] {
        std::array<std::string, kCodeCount + 1> all;
        for (int code = 1; code <= kCodeCount; ++code) {
            const std::string_view text = resourceText(kCodeNames + (code - 1));
            all[code] = std::string(text.substr(0, std::min(text.find_first_of(" ="), kMaxNameLength)));
        }
        return all;
    }();
    return names;
}

/// The date fields that a code shows, as the bits of DateFields.
uint8_t fieldsOfCode(int code) {
    using enum DateToken;
    const auto of = [](DateField field) { return DateFields::of(field).bits; };
    switch (static_cast<DateToken>(code)) {
        case ShortYear:
        case Year:
        case Century: return of(DateField::Year);
        case Month:
        case MonthAbbreviation:
        case MonthName: return of(DateField::Month);
        case Day:
        case OrdinalDay: return of(DateField::Day);
        // A day of the year depends on the day, the month and the year together, so it sets three
        // bits.
        case DayOfYear: return of(DateField::Day) | of(DateField::Month) | of(DateField::Year);
        case Hour24:
        case Hour12: return of(DateField::Hour);
        case Minute: return of(DateField::Minute);
        case Second: return of(DateField::Second);
        case Hundredths: return of(DateField::Hundredths);
        default: return 0;
    }
}

}  // namespace

std::optional<DateFormatTable> DateFormatTable::read(const TableBlock& block) {
    const auto count = block.value<int16_t>(kDateCountOffset);
    if (!count || *count < 0 || *count > kMaxCount) return std::nullopt;
    const Bytes bytes = block.bytes();
    const uint64_t entries = kDateEntrySize * static_cast<uint64_t>(*count);
    // With three entries, 3 * 38 = 114, the header length and area 0 must add up to 154. A count
    // too large for the block makes the unsigned difference wrap to a huge number, which fails the
    // test as well.
    if (uint64_t{block.headerLength()} + block.areaLength(0) - entries != kDateBlockHeaderLength) return std::nullopt;
    DateFormatTable table;
    for (int n = 1; n <= *count; ++n) {
        const size_t offset = entryOffset(n);
        if (offset >= bytes.size()) return std::nullopt;
        // The entry's first byte is its length. One above 33 is cut to 33, but a text that runs
        // past the end of the block refuses the whole table.
        const size_t length = std::min<size_t>(bytes[offset], kMaxTextLength);
        if (!fitsWithin(bytes.size(), offset + 1, length)) return std::nullopt;
        table.m_entries.emplace_back(asText(bytes.subspan(offset + 1, length)));
    }
    return table;
}

DateFormatTable DateFormatTable::defaults() {
    DateFormatTable table;
    for (int n = 0; n < kDefaultCount; ++n) {
        const std::string_view text = resourceText(kDefaultFormats + n);
        // The first empty resource text ends the list, so there can be fewer than 19 entries.
        if (text.empty()) break;
        table.m_entries.emplace_back(text.substr(0, kMaxDefaultLength));
    }
    return table;
}

TableBlock DateFormatTable::block() const {
    // Empty entries in the middle stay, so that later ones keep their numbers. The test is on the
    // decoded text because a coded entry with no body still has its two trailing bytes.
    int count = this->count();
    while (count > 0 && decode(m_entries[count - 1]).empty()) --count;
    const auto entries = static_cast<uint32_t>(kDateEntrySize * count);
    TableBlock block(kDateBlockHeaderLength);
    block.mutableBytes()[TableBlock::kKindOffset] = kBlockKind;
    block.setAreaLength(0, entries);
    block.setAreaLength(1, kItemDataLength);
    block.setAreaLength(3, kTableDataLength);
    // With n entries this is 42 + 38 n bytes. The last entry begins at 6 + 38 n and so has 36
    // bytes before the end, enough for its length byte and 33 bytes of text.
    block.growTo(kDateBlockHeaderLength + entries + kItemDataLength + kTableDataLength);
    const MutableBytes bytes = block.mutableBytes();
    storeLittle<int16_t>(bytes, kDateCountOffset, static_cast<int16_t>(count));
    for (int n = 1; n <= count; ++n) {
        const std::string& text = m_entries[n - 1];
        bytes[entryOffset(n)] = static_cast<uint8_t>(text.size());
        copyBytes(asBytes(text), bytes.subspan(entryOffset(n) + 1));
    }
    return block;
}

std::string DateFormatTable::displayText(int n) const {
    return n >= 1 && n <= count() ? decode(m_entries[n - 1]) : std::string();
}

std::string DateFormatTable::codedEntry(int n) {
    if (n < 1 || n > count()) return {};
    std::string& entry = m_entries[n - 1];
    // The coded form replaces the plain one in the table, so a later block() stores it coded.
    if (!isCoded(entry)) entry = code(entry);
    return entry;
}

void DateFormatTable::setText(int n, std::string_view text) {
    if (n < 1 || n > kMaxCount) return;
    // Setting entry 5 in a table of two also creates entries 3 and 4, both empty.
    if (n > count()) m_entries.resize(n);
    m_entries[n - 1] = std::string(text.substr(0, kMaxTextLength));
}

bool DateFormatTable::isCoded(std::string_view stored) {
    return stored.size() >= kTrailerLength && stored.back() == kCodedMarker;
}

std::string DateFormatTable::code(std::string_view text) {
    std::string body(text);
    uint8_t fields = 0;
    for (int code = 1; code <= kCodeCount; ++code) {
        const std::string& name = codeNames()[code];
        // Codes are tried in ascending order, and each takes the first place where its name is
        // found; a repeat of the name stays as text. What an earlier code has replaced is no
        // longer there for a later one to match.
        const size_t at = name.empty() ? std::string::npos : body.find(name);
        if (at == std::string::npos) continue;
        body.replace(at, name.size(), 1, static_cast<char>(code));
        fields |= fieldsOfCode(code);
    }
    // A body of 31 bytes plus the two trailing ones makes 33, the most that read() keeps of an
    // entry. A longer body would lose its marker there and be taken for plain text.
    body.resize(std::min(body.size(), kMaxCodedBody));
    body += static_cast<char>(fields);
    body += kCodedMarker;
    return body;
}

std::string DateFormatTable::decode(std::string_view stored) {
    if (!isCoded(stored)) return std::string(stored);
    std::string text;
    for (const char c : stored.substr(0, stored.size() - kTrailerLength)) {
        const auto code = static_cast<unsigned char>(c);
        // One byte can become a name of up to five, so the decoded text can be longer than the
        // stored entry.
        if (code >= 1 && code <= kCodeCount)
            text += codeNames()[code];
        else
            text += c;
    }
    return text;
}

}  // namespace pardo
