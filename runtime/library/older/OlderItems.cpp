// Windows and reports of older libraries: their header and their 22-byte items, into the class's item list.

#include <algorithm>

#include "runtime/library/older/OlderAreas.h"
#include "runtime/library/older/OlderConversion.h"
#include "runtime/library/older/OlderRecordBlock.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

using namespace older;

constexpr size_t kItemCount = 24;
constexpr size_t kItemSize = 22;
constexpr uint16_t kLongLength = 0xFFFF;

/// The fields of an item record.
namespace older_item {
constexpr size_t kTop = 0, kLeft = 2, kBottom = 4, kRight = 6, kGroup = 8, kItem = 9, kKind = 10;
constexpr size_t kByte11 = 11, kByte12 = 12, kByte13 = 13, kWord = 14, kOptions = 16, kText = 18;
}  // namespace older_item

/// A window's header.
namespace older_window {
constexpr size_t kSplit = 26, kOptions = 28, kFlagByte = 30;
constexpr size_t kTop = 32, kLeft = 34, kBottom = 36, kRight = 38;
constexpr size_t kPatternAndColour = 42, kGrid = 44;
}  // namespace older_window

/// A report's header.
namespace older_report {
constexpr size_t kMargins = 26, kFlag6 = 34, kNumber7 = 36, kFlag9 = 38, kColumn5 = 39, kLength8 = 40;
constexpr size_t kFlag12 = 42, kByte11 = 43, kMainFile = 44, kLevels = 40, kLevelSize = 6;
constexpr size_t kGridHorizontal = 100, kGridVertical = 102, kGridFlags = 104, kSecondFile = 106;
}  // namespace older_report

uint32_t bit(int n) {
    return uint32_t{1} << n;
}

/// The item data area, which begins with the window's title.
constexpr int kItemData = 2;

std::vector<uint8_t> datum(const OlderRecordBlock& record, uint32_t offset) {
    return olderDatum(record, kItemData, offset);
}

ItemRef olderReference(const ItemScope& scope, uint8_t group, uint8_t item) {
    return convertOlderItemRef(group, item, scope, false);
}

/// Which appearance attributes an older item of the kind carries.
bool olderAttributeApplies(int16_t kind, int attribute, bool report) {
    if (attribute == 10 && report) return false;
    if (attribute == 7 && !report) return false;
    const auto in = [&](std::initializer_list<int> set) { return std::ranges::find(set, attribute) != set.end(); };
    switch (kind) {
        case 0:
        case 16: return !in({3, 4}) && !(report && attribute == 2);
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
        case 9:
        case 10: return !in({3, 4, 9});
        case 4:
        case 32:
        case 33: return false;
        case 5: return !in({3, 4});
        case 6: return in({1, 2, 9});
        case 22: return in({1, 4});
        default: return in({1, 2, 3, 4});
    }
}

AttrValue olderAttribute(const OlderRecordBlock& record, size_t item, int attribute) {
    uint16_t stored = record.u16(item + older_item::kWord);
    if (attribute == 1 || attribute == 2) stored = record.byte(item + older_item::kByte12);
    if (attribute == 3 || attribute == 8 || attribute == 9) stored = record.byte(item + older_item::kByte11);
    if (attribute == 10) stored = record.byte(item + older_item::kByte13);
    AttrValue value;
    value.unpackFrom(static_cast<AttrValue::Kind>(attribute), stored);
    return value;
}

void setOption(ItemDescriptor& d, int attribute, bool on) {
    if (on) d.options.add(attribute);
}

void decodeWindowOptions(ItemDescriptor& d, uint16_t options) {
    setOption(d, 17, options & bit(0));
    setOption(d, 26, options & bit(4));
    setOption(d, 27, options & bit(5));
    d.options.add(31);
    d.options.add(34);
    if (d.kind == item_kind::kEntry) {
        setOption(d, 26, options & bit(1));
        setOption(d, 18, options & bit(1));
        setOption(d, 28, options & bit(6));
    }
}

void decodeReportOptions(ItemDescriptor& d, const OlderRecordBlock& record, size_t item, uint16_t options) {
    setOption(d, 12, options & bit(0));
    setOption(d, 14, options & bit(2));
    if (d.kind == item_kind::kEntry) {
        constexpr std::pair<int, int> kBits[] = {{1, 13}, {3, 15}, {4, 16}, {5, 17}, {6, 18}};
        for (const auto& [from, attribute] : kBits) setOption(d, attribute, options & bit(from));
    }
    if (d.kind == item_kind::kSection) {
        constexpr uint8_t kHighNumber = 0x70, kLowNumber = 0x0F;
        constexpr uint16_t kLow15 = 0x7FFF;
        const uint8_t numbers = record.byte(item + older_item::kGroup);
        d.section = {static_cast<int16_t>(record.byte(item + older_item::kByte11)),
                     static_cast<int16_t>((numbers & kHighNumber) >> 4), static_cast<int16_t>(numbers & kLowNumber),
                     static_cast<int16_t>(record.u16(item + older_item::kWord)),
                     static_cast<int16_t>(options & kLow15)};
    }
    if (d.kind == item_kind::kKind33) d.kind33Word = static_cast<int16_t>(record.u16(item + older_item::kWord));
}

void convertWindowHeader(const OlderRecordBlock& record, ItemList& items) {
    using namespace older_window;
    const auto word = [&](size_t at) { return static_cast<uint32_t>(record.u16(at)); };
    items.setClassBounds(word(kTop) | word(kLeft) << 16, word(kBottom) | word(kRight) << 16);
    const uint16_t options = record.u16(kOptions);
    const uint8_t flagByte = record.byte(kFlagByte);
    ClassFlags flags;
    flags.style = static_cast<uint16_t>((options & 0x3) | (options & bit(2) ? 0x100 : 0) |
                                        (options & bit(3) ? 0x200 : 0) | (options & bit(4) ? 0x400 : 0));
    flags.values = {(options & bit(5)) != 0,
                    (options & bit(6)) != 0,
                    (flagByte & bit(0)) != 0,
                    (flagByte & bit(1)) != 0,
                    false,
                    false};
    items.setClassFlags(flags);
    items.setClassFlag16(flagByte & bit(2));
    constexpr uint16_t kValueBits = 0x0F, kColourShift = 4, kNoValue = 15;
    const uint16_t patternAndColour = record.u16(kPatternAndColour);
    const uint16_t value = patternAndColour & kValueBits;
    items.setClassWord13(static_cast<int16_t>(value == 1 || value == kNoValue ? 0 : value));
    items.setClassColour((patternAndColour >> kColourShift) & kValueBits, false, false);
    const uint32_t grid = record.u32(kGrid);
    constexpr uint32_t kByteMask = 0xFF;
    constexpr int16_t kDefaultSpacing = 16;
    GridSettings settings{.horizontal = static_cast<int16_t>((grid >> 8) & kByteMask),
                          .vertical = static_cast<int16_t>(grid & kByteMask),
                          .flags = {(grid & bit(16)) != 0, (grid & bit(17)) != 0, (grid & bit(18)) != 0}};
    if (grid == 0) settings.horizontal = settings.vertical = kDefaultSpacing;
    items.setGridSettings(settings);
    const std::vector<uint8_t> title = record.mappedText(datum(record, 0));
    items.setClassTitle(asText(title));
}

void convertReportHeader(const OlderRecordBlock& record, ItemList& items) {
    using namespace older_report;
    ReportSettings s = items.readClassSettings();
    for (size_t i = 0; i < 4; ++i) s.lengths[i] = static_cast<int16_t>(record.u16(kMargins + 2 * i));
    s.lengths[4] = record.byte(kColumn5);
    s.flag6 = record.byte(kFlag6) != 0;
    s.number7 = static_cast<int16_t>(record.u16(kNumber7));
    s.flag9 = record.byte(kFlag9) != 0;
    s.length8 = static_cast<int16_t>(record.u16(kLength8));
    s.flag12 = record.byte(kFlag12) != 0;
    s.byte11 = record.byte(kByte11);
    const ItemScope& scope = items.getScope();
    s.mainFile = olderReference(scope, record.byte(kMainFile), record.byte(kMainFile + 1));
    s.secondFile = olderReference(scope, record.byte(kSecondFile), record.byte(kSecondFile + 1));
    for (size_t level = 1; level <= s.sortFields.size(); ++level) {
        const size_t at = kLevels + kLevelSize * level;
        ReportSortField& field = s.sortFields[level - 1];
        field.field = olderReference(scope, record.byte(at), record.byte(at + 1));
        for (size_t flag = 0; flag < field.flags.size(); ++flag) field.flags[flag] = record.byte(at + 2 + flag) != 0;
    }
    items.writeClassSettings(s);
    constexpr int16_t kHorizontal = 200, kVertical = 12;
    const auto spacing = [&](size_t at, int16_t otherwise) {
        const auto value = static_cast<int16_t>(record.u16(at));
        return value > 0 ? value : otherwise;
    };
    const uint16_t flags = record.u16(kGridFlags);
    items.setGridSettings({.horizontal = spacing(kGridHorizontal, kHorizontal),
                           .vertical = spacing(kGridVertical, kVertical),
                           .flags = {(flags & bit(0)) != 0, (flags & bit(1)) != 0, (flags & bit(2)) != 0}});
}

/// The items in the order of display: for a window those above the header's split, fields first, then its
/// background texts, then the rest from 1; for a report in their order.
std::vector<int> walkOrder(const OlderRecordBlock& record, int count, bool report) {
    std::vector<int> order;
    if (report) {
        for (int n = 1; n <= count; ++n) order.push_back(n);
        return order;
    }
    const int split = std::clamp<int>(static_cast<int16_t>(record.u16(older_window::kSplit)), 0, count);
    const size_t first = static_cast<size_t>(record.headerLength());
    const auto kindOf = [&](int n) {
        return record.byte(first + kItemSize * static_cast<size_t>(n - 1) + older_item::kKind);
    };
    for (int n = split + 1; n <= count; ++n)
        if (kindOf(n) < item_kind::kFirstBackground) order.push_back(n);
    for (int n = split + 1; n <= count; ++n)
        if (kindOf(n) >= item_kind::kFirstBackground) order.push_back(n);
    for (int n = 1; n <= split; ++n) order.push_back(n);
    return order;
}

DataFileError convertItem(const OlderRecordBlock& record, size_t item, ItemList& items) {
    using namespace older_item;
    const bool report = items.isReport();
    ItemDescriptor d;
    d.kind = record.byte(item + kKind);
    if (const ItemList::Error error = items.addItem(d.kind, true, 0, 0, 0, 0, true); error != ItemList::Error::None)
        return static_cast<DataFileError>(error);
    for (int attribute = 1; attribute <= 14; ++attribute)
        if (olderAttributeApplies(d.kind, attribute, report) && items.hasStyleAttribute(attribute))
            items.setStyleAttribute(olderAttribute(record, item, attribute));
    items.describeItem(d, true);
    d.options.clear();
    const auto top = static_cast<int16_t>(record.u16(item + kTop));
    const auto left = static_cast<int16_t>(record.u16(item + kLeft));
    d.top = top;
    d.left = left;
    d.height = static_cast<int16_t>(static_cast<int16_t>(record.u16(item + kBottom)) - top);
    d.width = static_cast<int16_t>(static_cast<int16_t>(record.u16(item + kRight)) - left);
    if (d.kind != item_kind::kSection)
        d.dataName = olderReference(items.getScope(), record.byte(item + kGroup), record.byte(item + kItem));
    const uint16_t options = record.u16(item + kOptions);
    if (report)
        decodeReportOptions(d, record, item, options);
    else
        decodeWindowOptions(d, options);
    (void)items.storeItemDescriptor(d, false, true);
    constexpr uint16_t kSelected = 0x8000;
    items.setSelected(options & kSelected);
    if (const uint32_t text = record.u32(item + kText); text != 0) {
        const std::vector<uint8_t> bytes = record.mappedText(datum(record, text));
        items.setItemData(parameter_kind::kText, bytes);
    }
    return DataFileError::None;
}

}  // namespace

std::vector<uint8_t> olderDatum(const OlderRecordBlock& record, int area, uint32_t offset) {
    const size_t start = record.areaStart(area);
    const uint32_t areaSize = record.areaLength(area);
    if (offset >= areaSize) return {};
    size_t at = start + offset;
    uint32_t length = record.u16(at);
    at += 2;
    if (length == kLongLength) {
        length = record.u32(at);
        at += 4;
    }
    if (at - start > areaSize || length > start + areaSize - at) return {};
    const Bytes bytes = record.bytes().subspan(at, length);
    return {bytes.begin(), bytes.end()};
}

std::vector<int> olderMethodPlaces(const OlderRecordBlock& items) {
    constexpr size_t kMethods = 256;
    constexpr int kNoMethod = -1;
    std::vector<int> places(kMethods, kNoMethod);
    places[0] = 0;
    const int count = std::clamp<int>(static_cast<int16_t>(items.u16(kItemCount)), 0, kMethods - 1);
    const size_t first = static_cast<size_t>(std::max(items.headerLength(), 0));
    int field = 0;
    for (const int n : walkOrder(items, count, false)) {
        const size_t at = first + kItemSize * static_cast<size_t>(n - 1) + older_item::kKind;
        if (items.byte(at) < item_kind::kFirstBackground) places[static_cast<size_t>(n)] = ++field;
    }
    return places;
}

DataFileError convertOlderItems(const OlderRecordBlock& record, ItemList& items) {
    const bool report = items.isReport();
    const int count = static_cast<int16_t>(record.u16(kItemCount));
    const size_t first = static_cast<size_t>(std::max(record.headerLength(), 0));
    if (count < 0 || first + kItemSize * static_cast<size_t>(count) > record.size()) return DataFileError::NotALibrary;
    if (report)
        convertReportHeader(record, items);
    else
        convertWindowHeader(record, items);
    for (const int n : walkOrder(record, count, report)) {
        const DataFileError error = convertItem(record, first + kItemSize * static_cast<size_t>(n - 1), items);
        if (error != DataFileError::None) return error;
    }
    return record.damaged() ? DataFileError::NotALibrary : DataFileError::None;
}

}  // namespace pardo
