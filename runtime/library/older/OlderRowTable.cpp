// Row tables of older libraries (the layout of the 40-byte header): tagged items into the lines of a row table.

#include <algorithm>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Calculation.h"
#include "runtime/library/older/OlderAreas.h"
#include "runtime/library/older/OlderConversion.h"
#include "runtime/library/older/OlderRecordBlock.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

using namespace older;

/// The tags of the items.
namespace tag {
constexpr uint8_t kSettings = 17;
constexpr uint8_t kReference = 0x40;
constexpr uint8_t kRow = 0x50;      ///< "P": a row begins
constexpr uint8_t kNumber = 0x51;   ///< "Q": the row's number and flags
constexpr uint8_t kFlags = 0x52;    ///< "R"
constexpr uint8_t kComment = 0x53;  ///< "S": a comment row's data
constexpr uint8_t kText4 = 0x54;    ///< "T"
constexpr uint8_t kText5 = 0x55;    ///< "U"
constexpr uint8_t kSearch = 0x60;   ///< "`": the row's search value
constexpr uint8_t kEndsRow = 0x80;  ///< an item with this bit ends a row
}  // namespace tag

/// The kind of a row, as the first value of its "P" item gives it.
namespace row_value {
constexpr int16_t kEmpty = 0;
constexpr int16_t kAnd = -1;
constexpr int16_t kOr = -2;
constexpr int16_t kComment = -3;
}  // namespace row_value

constexpr size_t kTaggedItemSize = 10;
constexpr size_t kTaggedItemCount = 24;
constexpr int kDataArea = 2;
constexpr int kMethodsDataArea = 4;

/// One fixed item.
struct TaggedItem {
    // What the two values mean depends on the tag: in a "P" item they are the row's kind and level
    // or an item reference, in a "Q" item a number and flag bits.
    uint8_t tag = 0;
    int16_t first = 0;
    int16_t second = 0;
    // Key of the item's datum in the data area; 0 means the item has none.
    uint32_t data = 0;
};

/// The items of the record, in order, and their data.
class OlderRowTableBlock {
public:
    // Keeps a reference only, so the record must outlive this object.
    explicit OlderRowTableBlock(const OlderRecordBlock& record) : m_record(record) {}

    /// NotALibrary when the count does not fit the items area.
    DataFileError read() {
        // Read as signed, so a stored 0xFFFF becomes -1 and is refused instead of asking for 65535
        // items.
        const int count = static_cast<int16_t>(m_record.u16(kTaggedItemCount));
        if (count < 0 || kTaggedItemSize * static_cast<size_t>(count) > m_record.areaLength(1))
            return DataFileError::NotALibrary;
        const size_t start = m_record.areaStart(1);
        for (int n = 0; n < count; ++n) {
            const size_t at = start + kTaggedItemSize * static_cast<size_t>(n);
            constexpr size_t kFirst = 2, kSecond = 4, kData = 6;
            // Byte 1 of an item is not read; the values start at offset 2.
            m_items.push_back({m_record.byte(at), static_cast<int16_t>(m_record.u16(at + kFirst)),
                               static_cast<int16_t>(m_record.u16(at + kSecond)), m_record.u32(at + kData)});
        }
        // Checked once after the loop, since a failed read only yields zeros and sets the mark. It
        // also catches an area length that fits the count but reaches past the record.
        return m_record.damaged() ? DataFileError::NotALibrary : DataFileError::None;
    }

    const std::vector<TaggedItem>& items() const { return m_items; }

    std::vector<uint8_t> data(const TaggedItem& item) const {
        return item.data == 0 ? std::vector<uint8_t>() : olderDatum(m_record, kDataArea, item.data);
    }

    /// A number of the data in the record's byte order; 0 past its end.
    uint32_t number(const std::vector<uint8_t>& data, size_t at, size_t width) const {
        if (at + width > data.size()) return 0;
        const Bytes bytes(data.data() + at, width);
        // Any width other than 2 is read as four bytes, so callers pass 2 or 4.
        return width == 2 ? (m_record.bigEndian() ? loadBig<uint16_t>(bytes) : loadLittle<uint16_t>(bytes))
                          : (m_record.bigEndian() ? loadBig<uint32_t>(bytes) : loadLittle<uint32_t>(bytes));
    }

private:
    const OlderRecordBlock& m_record;
    std::vector<TaggedItem> m_items;
};

// Takes the settings from the first settings item standing before any reference or row item.
// Without one, or when its data is empty or longer than 6 bytes, the defaults stay.
RowTableSettings readSettings(const OlderRowTableBlock& items) {
    constexpr double kDefaultNumber = 100000;
    RowTableSettings settings{.first = false, .second = true, .number = kDefaultNumber};
    for (const TaggedItem& item : items.items()) {
        if (item.tag >= tag::kReference) break;
        if (item.tag != tag::kSettings) continue;
        const std::vector<uint8_t> data = items.data(item);
        constexpr size_t kLongest = 6, kNumberAt = 2;
        if (data.empty() || data.size() > kLongest) break;
        constexpr uint32_t kFirstBit = 0x8000, kSecondBit = 0x4000;
        const uint32_t flags = items.number(data, 0, 2);
        // Replaces all three defaults together. Data of only 2 bytes therefore gives the number 0,
        // not 100000, because number() returns 0 past the end.
        settings = {.first = (flags & kFirstBit) != 0,
                    .second = (flags & kSecondBit) != 0,
                    .number = static_cast<double>(items.number(data, kNumberAt, 4))};
        break;
    }
    return settings;
}

/// Older searches wrote the wildcards of a pattern the other way round.
void swapWildcards(std::vector<uint8_t>& value) {
    constexpr size_t kCount = 1, kEntries = 2, kEntryHead = 4;
    constexpr uint8_t kPatternTag = 13, kCharacterKind = 21, kTextKind = 15;
    constexpr uint8_t kOperators[] = {0, 16, 17, 18};
    if (value.size() < kEntries) return;
    size_t at = kEntries;
    for (int entry = 0; entry < value[kCount] && at + kEntryHead <= value.size(); ++entry) {
        const uint8_t entryTag = value[at], length = value[at + 1], kind = value[at + 2], op = value[at + 3];
        const size_t text = at + kEntryHead;
        // The stated length may reach past the data, so the text is cut at the end of the value;
        // the loop condition then stops the walk.
        const size_t end = std::min(value.size(), text + length);
        if (entryTag == kPatternTag && (kind == kCharacterKind || kind == kTextKind) &&
            std::ranges::find(kOperators, op) != std::end(kOperators)) {
            for (size_t i = text; i < end; ++i) {
                // With operator 0, a "[" ends the swapping and the rest of the text is kept:
                // "a%[_" becomes "a_[_".
                if (op == 0 && value[i] == '[') break;
                if (value[i] == '%')
                    value[i] = '_';
                else if (value[i] == '_')
                    value[i] = '%';
            }
        }
        at = text + length;
    }
}

/// A text of the row: a counted text in the item's data.
std::string countedText(const std::vector<uint8_t>& data) {
    if (data.empty()) return {};
    // Unlike the record's own countedText(), a count that is too large is cut to the bytes
    // present: a count of 5 followed by "ab" gives "ab".
    const size_t length = std::min<size_t>(data[0], data.size() - 1);
    return {reinterpret_cast<const char*>(data.data()) + 1, length};
}

// Carries one record over into one table: m_items supplies the parsed items, and the convert
// methods write to the table through its current row. Both the table and the record are held by
// reference.
class RowTableConversion {
public:
    RowTableConversion(RowTableSource& table, const OlderRecordBlock& record)
        : m_table(table), m_record(record), m_items(record) {}

    DataFileError run() {
        // Must come first: the settings and the rows are both taken from the items parsed here.
        if (const DataFileError error = m_items.read(); error != DataFileError::None) return error;
        m_table.writeSettings(readSettings(m_items));
        // A failure here returns after the settings were written, but before any row is added or
        // the owner notified.
        if (const DataFileError error = convertClassVariables(); error != DataFileError::None) return error;
        convertRows();
        m_table.notifyOwner(true);
        return DataFileError::None;
    }

private:
    /// The descriptions of the older variables held their initial calculations.
    DataFileError convertClassVariables() {
        const size_t start = m_record.areaStart(kMethodsDataArea);
        const size_t length = m_record.areaLength(kMethodsDataArea);
        constexpr size_t kSmallest = 4;
        // An area of 4 bytes or fewer, or one starting with a zero byte, counts as having no
        // variables; this is success, and nothing is stored.
        if (length <= kSmallest || m_record.byte(start) == 0) return DataFileError::None;
        std::optional<DefinitionList> variables;
        // Leaving without variables returns whatever the reader reported, which is None when it
        // merely found nothing.
        if (const DataFileError error = readOlderVariables(m_record, start, start + length, variables);
            error != DataFileError::None || !variables)
            return error;
        for (int n = 1; n <= variables->count(); ++n) {
            const CountedString description = variables->getDescription(n);
            if (description.empty()) continue;
            // Converted before the description is cleared below, since the description is the
            // source of the tokens.
            const std::vector<uint8_t> tokens =
                convertOlderParameter(kindByte(ParameterKind::FieldList), asBytes(description.view()), scope());
            variables->setCalculation(n, {CalculationKind::Tokens, tokens});
            variables->setDescription(n, {});
        }
        m_table.storeClassVariables(*variables, true);
        return DataFileError::None;
    }

    void convertRows() {
        const std::vector<TaggedItem>& items = m_items.items();
        // Stops at the table's line limit as well as at the last item; references standing after
        // that point are not listed either.
        for (size_t n = 0; n < items.size() && m_rows < RowTableSource::kMaxLines; ++n) {
            const TaggedItem& item = items[n];
            if (item.tag == tag::kReference) {
                const ItemRef group = convertOlderItemRef(item.first, item.second, scope(), false);
                if (!group.isEmpty()) m_table.addListedName(group.groupCode());
            } else if (item.tag == tag::kRow) {
                size_t end = n + 1;
                while (end < items.size() && !endsRow(items[end].tag)) ++end;
                // The parts are the items between this "P" and the next item that ends a row. With
                // tags P, Q, S, P at 0 to 3, end is 3 and the parts are items 1 and 2.
                convertRow(item, std::span(items).subspan(n + 1, end - n - 1));
                // The loop's own increment then lands on the item that ended the row, so a
                // following "P" or reference is still handled.
                n = end - 1;
            }
        }
    }

    // Tags up to and including "P" end a row, as do tags with the top bit set; 0x51 to 0x7F belong
    // to the row they follow.
    static bool endsRow(uint8_t itemTag) { return itemTag <= tag::kRow || (itemTag & tag::kEndsRow) != 0; }

    void convertRow(const TaggedItem& head, std::span<const TaggedItem> parts) {
        switch (head.first) {
            case row_value::kEmpty: insert(row_line::kEmpty); break;
            case row_value::kAnd:
            case row_value::kOr:
                insert(head.first == row_value::kAnd ? row_line::kAnd : row_line::kOr);
                // For these two kinds the second value is the level, not part of an item
                // reference.
                m_table.setLevel(head.second, true);
                break;
            case row_value::kComment:
                insert(row_line::kComment);
                if (const TaggedItem* data = find(parts, tag::kComment)) m_table.setBinary(m_items.data(*data));
                break;
            // Any other first value is not a row kind but the first half of the reference to the
            // field's item.
            default: convertFieldRow(head, parts); break;
        }
    }

    void convertFieldRow(const TaggedItem& head, std::span<const TaggedItem> parts) {
        // The row has to exist before anything is set, because the setters below take no row
        // number and act on the current row.
        insert(row_line::kField);
        m_table.setName(convertOlderItemRef(head.first, head.second, scope(), false));
        if (const TaggedItem* number = find(parts, tag::kNumber)) {
            constexpr int kByte = 0xFF, kFirstFlag = 15, kFlagCount = 4, kFirstColumnBit = 8;
            // The number is stored negated; its low byte is kept. A first value of -3 gives 3.
            int32_t column = -number->first & kByte;
            for (int flag = 0; flag < kFlagCount; ++flag)
                if (number->second & (1 << (kFirstFlag - flag))) column |= 1 << (kFirstColumnBit + flag);
            m_table.setSortPosition(column);
        }
        if (const TaggedItem* search = find(parts, tag::kSearch)) {
            std::vector<uint8_t> value = m_items.data(*search);
            // Has to run before the conversion, as it walks the older layout of the value.
            swapWildcards(value);
            m_table.setBinary(convertOlderParameter(kindByte(ParameterKind::OptionList), value, scope()));
        }
        if (const TaggedItem* text = find(parts, tag::kText4)) m_table.setText4(countedText(m_items.data(*text)));
        if (const TaggedItem* text = find(parts, tag::kText5)) m_table.setText5(countedText(m_items.data(*text)));
        if (const TaggedItem* flags = find(parts, tag::kFlags)) {
            constexpr int kBit14 = 0x4000, kBit15 = 0x8000;
            m_table.setFlagBit0((flags->second & kBit14) != 0);
            m_table.setFlagBit1((flags->second & kBit15) != 0);
        }
    }

    // Returns the first part with the tag, or null when the row has none, in which case the caller
    // leaves that setting alone. The pointer leads into the parsed items, which no longer grow
    // once read() is done.
    static const TaggedItem* find(std::span<const TaggedItem> parts, uint8_t wanted) {
        const auto found = std::ranges::find(parts, wanted, &TaggedItem::tag);
        return found == parts.end() ? nullptr : &*found;
    }

    /// Appends a row and makes it current.
    void insert(int32_t kind) {
        // Clearing the current row and passing the maximum as position makes the new row go to the
        // end, so rows keep the order of their items.
        m_table.setCurrentRow(RowTableSource::kNoLine);
        m_table.insertRow(kind, RowTableSource::kMaxLines);
        ++m_rows;
    }

    const ItemScope& scope() const { return m_table.classScope(); }

    RowTableSource& m_table;
    const OlderRecordBlock& m_record;
    OlderRowTableBlock m_items;
    // Rows inserted so far, of every kind; convertRows() compares it with the line limit.
    int m_rows = 0;
};

}  // namespace

DataFileError convertOlderRowTable(RowTableSource& table, const OlderRecordBlock& record) {
    return RowTableConversion(table, record).run();
}

}  // namespace pardo
