// Windows and reports of older libraries: the view on their item records, and their conversion into item lists.

#include <algorithm>

#include "runtime/library/older/OlderAreas.h"
#include "runtime/library/older/OlderConversion.h"
#include "runtime/library/older/OlderItemRecord.h"
#include "runtime/library/older/OlderRecordBlock.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

using namespace older;

// Offset in the record's header of the item count, a 16-bit word that is read as signed so that a
// negative count can be refused.
constexpr size_t kItemCount = 24;
constexpr size_t kItemSize = OlderItemRecord::kItemSize;
// A length word of this value means that the real length follows it in four bytes.
constexpr uint16_t kLongLength = 0xFFFF;
// The top bit of an item's options word. A report section keeps a number in the other 15 bits, so
// the two never mix.
constexpr uint16_t kSelected = 0x8000;

/// The fields of an item record.
namespace older_item {
// Offsets from the start of one item. The group and item bytes together name the item's data,
// except in a section, where the group byte holds two numbers.
constexpr size_t kTop = 0, kLeft = 2, kBottom = 4, kRight = 6, kGroup = 8, kItem = 9;
// The text is a 32-bit offset into the item data area, so an item is read up to its byte 21.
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
// Four margins of two bytes each fill bytes 26 to 33.
constexpr size_t kMargins = 26, kFlag6 = 34, kNumber7 = 36, kFlag9 = 38, kColumn5 = 39, kLength8 = 40;
// The levels count from 1, so kLevels lies one level before the first: level 1 starts at 40 + 6 =
// 46. That is why it can equal kLength8 without the two overlapping.
constexpr size_t kFlag12 = 42, kByte11 = 43, kMainFile = 44, kLevels = 40, kLevelSize = 6;
constexpr size_t kGridHorizontal = 100, kGridVertical = 102, kGridFlags = 104, kSecondFile = 106;
}  // namespace older_report

// The bit is unsigned 32-bit, so it can be tested against words and longs alike; n must lie in 0
// to 31.
uint32_t bit(int n) {
    return uint32_t{1} << n;
}

/// The item data area, which begins with the window's title.
constexpr int kItemData = 2;

std::vector<uint8_t> datum(const OlderRecordBlock& record, uint32_t offset) {
    return olderDatum(record, kItemData, offset);
}

// The last argument is false because an item record holds plain references, never method
// parameters. Group 0 with item 0 gives an empty reference.
ItemRef olderReference(const ItemScope& scope, uint8_t group, uint8_t item) {
    return convertOlderItemRef(group, item, scope, false);
}

// Only ever adds, so a bit that is off does not remove an option that an earlier call or the
// descriptor's former content put there.
void setOption(ItemDescriptor& d, int attribute, bool on) {
    if (on) d.options.add(attribute);
}

// Builds the list's class-wide settings from the window's header alone; it does not depend on a
// current item.
void convertWindowHeader(const OlderItemRecord& items, ItemList& list) {
    using namespace older_window;
    const OlderRecordBlock& record = items.record();
    const auto word = [&](size_t at) { return static_cast<uint32_t>(record.u16(at)); };
    // Each pair travels as one long with the first value in the low half. A top of 40 and a left
    // of 50 give 0x00320028.
    list.setClassBounds(word(kTop) | word(kLeft) << 16, word(kBottom) | word(kRight) << 16);
    const uint16_t options = record.u16(kOptions);
    const uint8_t flagByte = record.byte(kFlagByte);
    ClassFlags flags;
    // Bits 0 and 1 stay in place as a number, while bits 2, 3 and 4 move up to 8, 9 and 10.
    // Options of 0x0016 have bits 1, 2 and 4 set and give 2 + 0x100 + 0x400 = 0x502.
    flags.style = static_cast<uint16_t>((options & 0x3) | (options & bit(2) ? 0x100 : 0) |
                                        (options & bit(3) ? 0x200 : 0) | (options & bit(4) ? 0x400 : 0));
    // The six values come from two places: bits 5 and 6 of the options word, then bits 0 and 1 of
    // the flag byte. The last two have no counterpart in the older header and stay false.
    flags.values = {(options & bit(5)) != 0,
                    (options & bit(6)) != 0,
                    (flagByte & bit(0)) != 0,
                    (flagByte & bit(1)) != 0,
                    false,
                    false};
    list.setClassFlags(flags);
    list.setClassFlag16(flagByte & bit(2));
    constexpr uint16_t kValueBits = 0x0F, kColourShift = 4, kNoValue = 15;
    const uint16_t patternAndColour = record.u16(kPatternAndColour);
    const uint16_t value = patternAndColour & kValueBits;
    // Both 1 and 15 become 0, and other values pass unchanged. A word of 0x003F thus gives the
    // value 0 and, from the next four bits, the colour 3.
    list.setClassWord13(static_cast<int16_t>(value == 1 || value == kNoValue ? 0 : value));
    list.setClassColour((patternAndColour >> kColourShift) & kValueBits, false, false);
    const uint32_t grid = record.u32(kGrid);
    constexpr uint32_t kByteMask = 0xFF;
    constexpr int16_t kDefaultSpacing = 16;
    // One long holds flags, horizontal and vertical spacing from high to low. 0x00050810 gives a
    // horizontal spacing of 8, a vertical one of 16, and the first and third flags.
    GridSettings settings{.horizontal = static_cast<int16_t>((grid >> 8) & kByteMask),
                          .vertical = static_cast<int16_t>(grid & kByteMask),
                          .flags = {(grid & bit(16)) != 0, (grid & bit(17)) != 0, (grid & bit(18)) != 0}};
    // The default applies only when the whole long is zero. With just a flag set, as in
    // 0x00010000, both spacings stay 0.
    if (grid == 0) settings.horizontal = settings.vertical = kDefaultSpacing;
    list.setGridSettings(settings);
    list.setClassTitle(asText(items.title()));
}

// Reads the list's present settings, replaces the values that the older header has, and writes
// them back, so that whatever is not assigned here is kept. The grid is a separate setting and
// goes in afterwards.
void convertReportHeader(const OlderRecordBlock& record, ItemList& items) {
    using namespace older_report;
    ReportSettings s = items.readClassSettings();
    for (size_t i = 0; i < 4; ++i) s.lengths[i] = static_cast<int16_t>(record.u16(kMargins + 2 * i));
    // The fifth length is a single byte, so unlike the four before it, it ranges from 0 to 255 and
    // cannot be negative.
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
    // Levels count from 1 in the record and from 0 in the array. Each begins with a group and an
    // item byte, followed by one byte for each flag: level 2 has its reference at 52 and 53 and
    // its flags from 54.
    for (size_t level = 1; level <= s.sortFields.size(); ++level) {
        const size_t at = kLevels + kLevelSize * level;
        ReportSortField& field = s.sortFields[level - 1];
        field.field = olderReference(scope, record.byte(at), record.byte(at + 1));
        for (size_t flag = 0; flag < field.flags.size(); ++flag) field.flags[flag] = record.byte(at + 2 + flag) != 0;
    }
    items.writeClassSettings(s);
    constexpr int16_t kHorizontal = 200, kVertical = 12;
    // The spacing is tested as a signed number, so 0xFFF0 counts as -16 and takes the default just
    // as 0 does. Each direction falls back by itself, unlike the window's grid.
    const auto spacing = [&](size_t at, int16_t otherwise) {
        const auto value = static_cast<int16_t>(record.u16(at));
        return value > 0 ? value : otherwise;
    };
    const uint16_t flags = record.u16(kGridFlags);
    items.setGridSettings({.horizontal = spacing(kGridHorizontal, kHorizontal),
                           .vertical = spacing(kGridVertical, kVertical),
                           .flags = {(flags & bit(0)) != 0, (flags & bit(1)) != 0, (flags & bit(2)) != 0}});
}

// Adds one item for the walker's current item. The order matters: the new item must exist before
// it can take attributes, and it is described before decodeItem, which replaces only some fields
// of the descriptor. The finished descriptor is then stored back.
DataFileError convertItem(const OlderItemRecord& record, ItemList& items) {
    ItemDescriptor d;
    d.kind = record.itemKind();
    // The item is added with zero bounds; its real position arrives with the descriptor below.
    if (const ItemList::Error error = items.addItem(d.kind, true, 0, 0, 0, 0, true); error != ItemList::Error::None)
        return static_cast<DataFileError>(error);
    // An attribute is copied only when the older item had it and the new item knows it, so unused
    // bytes of the older record do not turn into attributes.
    for (int attribute = 1; attribute <= OlderItemRecord::kAttributes; ++attribute)
        if (record.itemAttributeApplies(attribute) && items.hasStyleAttribute(attribute))
            items.setStyleAttribute(record.itemAttribute(attribute));
    items.describeItem(d, true);
    record.decodeItem(d, items.getScope());
    (void)items.storeItemDescriptor(d, false, true);
    items.setSelected(record.isSelected());
    // An item without text gets no text entry at all, rather than an empty one.
    if (const std::vector<uint8_t> text = record.itemText(); !text.empty())
        items.setItemData(parameter_kind::kText, text);
    return DataFileError::None;
}

}  // namespace

// Reads one counted datum of an area: a length word, or the long mark and a four-byte length, then
// the bytes. A word of 5 at offset 10 gives bytes 12 to 16 of the area. An offset or length that
// leaves the area gives an empty result, which callers cannot tell from an empty datum.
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
    // The first test must come first: the length itself may have run past the area's end, and the
    // subtraction in the second test would then wrap to a huge value and let a bad length through.
    if (at - start > areaSize || length > start + areaSize - at) return {};
    const Bytes bytes = record.bytes().subspan(at, length);
    return {bytes.begin(), bytes.end()};
}

// Maps a method number, which is an item's number in the file, to its row in the converted list.
// Method 0 belongs to the window and keeps row 0; -1 marks items that get no row. With three
// foreground items and a split of 1, the display order is 2, 3, 1, so items 2, 3 and 1 get rows 1,
// 2 and 3.
std::vector<int> olderMethodPlaces(const OlderRecordBlock& record) {
    constexpr size_t kMethods = 256;
    constexpr int kNoMethod = -1;
    std::vector<int> places(kMethods, kNoMethod);
    places[0] = 0;
    // Built as a window, since only a window's items are reordered.
    OlderItemRecord items(record, false);
    int field = 0;
    while (items.nextItem())
        if (items.currentItem() < static_cast<int>(kMethods) && items.isForeground())
            places[static_cast<size_t>(items.currentItem())] = ++field;
    return places;
}

// Converts the header first and then the items in the order in which the walker yields them, the
// same order that olderMethodPlaces numbers. The first item that fails ends the conversion, and
// items added before it stay in the list.
DataFileError convertOlderItems(const OlderRecordBlock& record, ItemList& items) {
    OlderItemRecord older(record, items.isReport());
    // Tested before anything is written, so a record too short for its stated count leaves the
    // list untouched.
    if (!older.countFits()) return DataFileError::NotALibrary;
    if (older.report())
        convertReportHeader(record, items);
    else
        convertWindowHeader(older, items);
    while (older.nextItem())
        if (const DataFileError error = convertItem(older, items); error != DataFileError::None) return error;
    return record.damaged() ? DataFileError::NotALibrary : DataFileError::None;
}

namespace older {

// Works out how many items the record can really hold and the order in which they are walked. The
// later methods move through m_order and rely on its numbers lying within the record.
OlderItemRecord::OlderItemRecord(const OlderRecordBlock& record, bool report) : m_record(record), m_report(report) {
    m_first = static_cast<size_t>(std::max(record.headerLength(), 0));
    const int stated = static_cast<int16_t>(record.u16(kItemCount));
    const size_t room = record.size() > m_first ? (record.size() - m_first) / kItemSize : 0;
    // The mismatch is remembered while the count is cut to what fits. With 110 bytes behind the
    // header and items of 22 bytes, a stated 7 gives a count of 5 and countFits() false, so that
    // walking stays within the record even if nobody asks.
    m_countFits = stated >= 0 && static_cast<size_t>(stated) <= room;
    m_count = std::clamp<int>(stated, 0, static_cast<int>(room));
    if (m_report) {
        for (int n = 1; n <= m_count; ++n) m_order.push_back(n);
        return;
    }
    // A window shows the items above its header's split first, its fields before its background, then the rest.
    const int split = std::clamp<int>(static_cast<int16_t>(record.u16(older_window::kSplit)), 0, m_count);
    // Reads the kind straight from the record, because there is no current item while the order is
    // being built.
    const auto background = [&](int n) {
        return record.byte(itemStart(n) + kKindOffset) >= item_kind::kFirstBackground;
    };
    // With five items, a split of 2 and item 3 in the background, the three loops give the order
    // 4, 5, 3, 1, 2.
    for (int n = split + 1; n <= m_count; ++n)
        if (!background(n)) m_order.push_back(n);
    for (int n = split + 1; n <= m_count; ++n)
        if (background(n)) m_order.push_back(n);
    // Items up to the split keep their file order; fields and background are not separated here.
    for (int n = 1; n <= split; ++n) m_order.push_back(n);
}

// Items count from 1. With n = 0 the unsigned subtraction would wrap, so callers test for a
// current item first.
size_t OlderItemRecord::itemStart(int n) const {
    return m_first + kItemSize * static_cast<size_t>(n - 1);
}

// Without a current item the fields read as 0, so a test such as isSelected() is simply false.
uint8_t OlderItemRecord::itemByte(size_t offset) const {
    return m_current == 0 ? 0 : m_record.byte(itemStart(m_current) + offset);
}

uint16_t OlderItemRecord::itemWord(size_t offset) const {
    return m_current == 0 ? 0 : m_record.u16(itemStart(m_current) + offset);
}

// Moves the place until an item qualifies. After the last one the place rests just outside the
// order, so a walk can turn round: after four items it is 4, and a step back lands on place 3.
bool OlderItemRecord::step(int direction, bool selectedOnly) {
    const int places = static_cast<int>(m_order.size());
    for (int place = m_place + direction; place >= 0 && place < places; place += direction) {
        m_place = place;
        m_current = m_order[static_cast<size_t>(place)];
        if (!selectedOnly || isSelected()) return true;
    }
    m_place = direction > 0 ? places : -1;
    m_current = 0;
    return false;
}

bool OlderItemRecord::nextItem(bool selectedOnly) {
    return step(1, selectedOnly);
}

// From the position before the first item, a backward walk starts at the end. A backward walk that
// has finished therefore begins anew on the next call, whereas nextItem goes on returning false at
// its end.
bool OlderItemRecord::previousItem(bool selectedOnly) {
    if (m_current == 0 && m_place < 0) m_place = static_cast<int>(m_order.size());
    return step(-1, selectedOnly);
}

// Takes an item's number in the file, not its place in the order. An unknown number leaves no
// current item and puts the walk before the first one.
void OlderItemRecord::setCurrentItem(int n) {
    const auto found = std::ranges::find(m_order, n);
    if (n <= 0 || found == m_order.end()) {
        m_current = 0;
        m_place = -1;
        return;
    }
    m_current = n;
    m_place = static_cast<int>(found - m_order.begin());
}

bool OlderItemRecord::isBackground() const {
    return itemKind() >= item_kind::kFirstBackground;
}
bool OlderItemRecord::isSection() const {
    return itemKind() == item_kind::kSection;
}
bool OlderItemRecord::isKind33() const {
    return itemKind() == item_kind::kKind33;
}
bool OlderItemRecord::isBounding() const {
    constexpr uint8_t kBoundingKind = 22;
    return itemKind() == kBoundingKind;
}
bool OlderItemRecord::isSelected() const {
    return (itemWord(older_item::kOptions) & kSelected) != 0;
}

// Attributes 10 and 7 are settled first, being limited to windows and to reports whatever the
// kind. Several cases list only what is excluded and accept any other number, so the caller must
// keep the attribute within its range.
bool OlderItemRecord::itemAttributeApplies(int attribute) const {
    if (m_current == 0) return false;
    if (attribute == 10 && m_report) return false;
    if (attribute == 7 && !m_report) return false;
    const auto in = [&](std::initializer_list<int> set) { return std::ranges::find(set, attribute) != set.end(); };
    switch (itemKind()) {
        case 0:
        // In a report, attribute 2 is excluded as well as 3 and 4.
        case 16: return !in({3, 4}) && !(m_report && attribute == 2);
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

// Several attributes share one stored field: 1 and 2 use byte 12, while 3, 8 and 9 use byte 11.
// Those not named in a test below keep the word at 14. Numbers outside 1 to 11 give an empty
// value.
AttrValue OlderItemRecord::itemAttribute(int attribute) const {
    constexpr int kLastStored = 11;
    if (attribute < 1 || attribute > kLastStored) return {};
    uint16_t stored = itemWord(older_item::kWord);
    if (attribute == 1 || attribute == 2) stored = itemByte(older_item::kByte12);
    if (attribute == 3 || attribute == 8 || attribute == 9) stored = itemByte(older_item::kByte11);
    if (attribute == 10) stored = itemByte(older_item::kByte13);
    return attributeRecordFromOlder(attribute, stored);
}

void OlderItemRecord::decodeWindowOptions(ItemDescriptor& d, uint16_t options) const {
    setOption(d, 17, options & bit(0));
    setOption(d, 26, options & bit(4));
    setOption(d, 27, options & bit(5));
    // No stored bit stands behind these two: window items have them in any case.
    d.options.add(31);
    d.options.add(34);
    if (d.kind == item_kind::kEntry) {
        // For an entry, bit 1 sets both 26 and 18. Option 26 is on when either bit 4 or bit 1 is
        // set, because setOption never clears.
        setOption(d, 26, options & bit(1));
        setOption(d, 18, options & bit(1));
        setOption(d, 28, options & bit(6));
    }
}

void OlderItemRecord::decodeReportOptions(ItemDescriptor& d, uint16_t options) const {
    setOption(d, 12, options & bit(0));
    setOption(d, 14, options & bit(2));
    if (d.kind == item_kind::kEntry) {
        // Together with the two lines above, an entry's bits 0 to 6 become options 12 to 18 in
        // order; other kinds take only bits 0 and 2.
        constexpr std::pair<int, int> kBits[] = {{1, 13}, {3, 15}, {4, 16}, {5, 17}, {6, 18}};
        for (const auto& [from, attribute] : kBits) setOption(d, attribute, options & bit(from));
    }
    if (d.kind == item_kind::kSection) {
        constexpr uint8_t kHighNumber = 0x70, kLowNumber = 0x0F;
        constexpr uint16_t kLow15 = 0x7FFF;
        // A section packs two numbers into the group byte: 0x25 gives 2 and 5. The bit above them
        // is ignored.
        const uint8_t numbers = itemByte(older_item::kGroup);
        d.section = {static_cast<int16_t>(itemByte(older_item::kByte11)),
                     static_cast<int16_t>((numbers & kHighNumber) >> 4), static_cast<int16_t>(numbers & kLowNumber),
                     static_cast<int16_t>(itemWord(older_item::kWord)), static_cast<int16_t>(options & kLow15)};
    }
    if (d.kind == item_kind::kKind33) d.kind33Word = static_cast<int16_t>(itemWord(older_item::kWord));
}

// Replaces the kind, options, position and, unless it is a section, the data name. Other fields
// keep what the caller's descriptor held.
void OlderItemRecord::decodeItem(ItemDescriptor& d, const ItemScope& scope) const {
    using namespace older_item;
    d.kind = itemKind();
    // Needed because the option decoders only add; options from describeItem would otherwise
    // remain.
    d.options.clear();
    const auto top = static_cast<int16_t>(itemWord(kTop));
    const auto left = static_cast<int16_t>(itemWord(kLeft));
    d.top = top;
    d.left = left;
    // The record stores edges and the descriptor sizes: a top of 10 and a bottom of 30 give a
    // height of 20.
    d.height = static_cast<int16_t>(static_cast<int16_t>(itemWord(kBottom)) - top);
    d.width = static_cast<int16_t>(static_cast<int16_t>(itemWord(kRight)) - left);
    if (!isSection()) d.dataName = olderReference(scope, itemByte(kGroup), itemByte(kItem));
    const uint16_t options = itemWord(kOptions);
    if (m_report)
        decodeReportOptions(d, options);
    else
        decodeWindowOptions(d, options);
}

// Offset 0 is where the title lies, so as an item's text offset it can stand for no text.
std::vector<uint8_t> OlderItemRecord::itemText() const {
    const uint32_t offset = m_current == 0 ? 0 : m_record.u32(itemStart(m_current) + older_item::kText);
    return offset == 0 ? std::vector<uint8_t>{} : m_record.mappedText(datum(m_record, offset));
}

std::vector<uint8_t> OlderItemRecord::title() const {
    return m_record.mappedText(datum(m_record, 0));
}

// Changes the window's options word in place. It must run only once on a record, since a second
// pass would renumber again: style 1 becomes 4, and 4 would then become 3.
void convertItemRecord(OlderRecordBlock& record, bool reorder) {
    if (!reorder || record.kind() != record_kind::kWindow) return;
    // Version 3 numbered the window styles 1 to 4 otherwise; 0 and 5 to 7 kept their meaning.
    constexpr uint16_t kStyleBits = 0x0007;
    constexpr uint16_t kVersion4Style[] = {0, 4, 1, 2, 3, 5, 6, 7};
    const uint16_t options = record.u16(older_window::kOptions);
    // The low three bits index the table and the other bits stay: 0x0021 has style 1 and becomes
    // 0x0024.
    record.setU16(older_window::kOptions,
                  static_cast<uint16_t>((options & ~kStyleBits) | kVersion4Style[options & kStyleBits]));
}

}  // namespace older
}  // namespace pardo
