// The upgrade of version-3 libraries to version 4, made on each record as it is read.

#include <cmath>
#include <string_view>

#include "runtime/library/older/OlderItemRecord.h"
#include "runtime/library/older/OlderLibrary.h"

namespace pardo::older {
namespace {

/// Windows and reports: a count of 22-byte items at 24, from 48 in a window and from 112 in a report.
namespace items {
constexpr size_t kCount = 24;
constexpr size_t kWindowFirst = 48;
constexpr size_t kReportFirst = 112;
constexpr size_t kSize = 22;
// From here on the offsets count from an item's own start: the left edge of a window's item 2 is
// at 48 + 2 × 22 + 2 = 94.
constexpr size_t kTop = 0, kLeft = 2, kBottom = 4, kRight = 6;
constexpr size_t kKind = 10, kByte13 = 13, kWord = 14, kOptions = 16;
}  // namespace items

namespace window_fixes {
constexpr size_t kOptions = 30;
constexpr size_t kPatternWord = 42;
constexpr size_t kClearedFrom = 44, kClearedLength = 4;
constexpr size_t kBounds = 32;  ///< top, left, bottom, right
// Only bits 0 and 3 of the low byte get through this mask; fixWindow drops the high byte
// separately.
constexpr uint16_t kKeptOptionBits = ~uint16_t{0x00F6};
constexpr uint16_t kVersion4Mark = 0x0100;
}  // namespace window_fixes

constexpr size_t kFileClassCleared = 28, kFileClassClearedLength = 4;
constexpr size_t kReportCleared = 34, kReportClearedLength = 2;
// Ends at 112, where a report's items begin, so clearing it touches no item.
constexpr size_t kReportGridCleared = 100, kReportGridClearedLength = 12;
constexpr int kShortMethodHeader = 32;
constexpr size_t kMethodCleared = 24, kMethodClearedLength = 8;

/// Version 3 placed positions in character units of the system font; version 4 in pixels, the font's cell being
/// 8 × 15 pixels, as a runtime without the font takes it.
constexpr int kCharacterUnitsAcross = 8, kPixelsAcross = 8;
constexpr int kCharacterUnitsDown = 12, kPixelsDown = 15;

// At 8 pixels to 8 units the value comes back unchanged, so scaling a left or right edge leaves
// its number as it was.
int16_t pixelsAcross(int16_t units) {
    return static_cast<int16_t>(std::lround(static_cast<double>(units) * kPixelsAcross / kCharacterUnitsAcross));
}
// Multiplies by 15/12 and rounds halves away from zero: 10 units make 12.5 and so 13 pixels, -10
// units make -13.
int16_t pixelsDown(int16_t units) {
    return static_cast<int16_t>(std::lround(static_cast<double>(units) * kPixelsDown / kCharacterUnitsDown));
}

void scale(OlderRecordBlock& record, size_t offset, bool down) {
    // Read as signed, so that a negative position stays negative when it is scaled.
    const auto value = static_cast<int16_t>(record.u16(offset));
    record.setU16(offset, static_cast<uint16_t>(down ? pixelsDown(value) : pixelsAcross(value)));
}

/// The kinds whose stored height is no pixel length of its own.
bool keepsRightEdge(uint8_t kind) {
    // fixWindow asks this about the right field only; the bottom field is scaled for these kinds
    // too.
    return kind == 0 || kind == 5 || kind == 16;
}

/// The third area is a table of offsets into the fourth; version 3 left marks in both that mean "empty" no more.
void resetEmptyAreaMarks(OlderRecordBlock& record) {
    const uint32_t tableLength = record.areaLength(3);
    const uint32_t fourthLength = record.areaLength(4);
    if (fourthLength == 0) return;
    const size_t table = record.areaStart(3), fourth = record.areaStart(4);
    const uint32_t firstOffset = tableLength >= 4 ? record.u32(table) : 0;
    // The fourth area's first byte is set to 0 if there is no table or if the table's first offset
    // is positive as a signed number. A first offset of 0 or less leaves the byte alone, and so
    // does a table of 1 to 3 bytes, whose first offset counts as 0.
    if (tableLength == 0 || static_cast<int32_t>(firstOffset) > 0) record.setByte(fourth, 0);
    for (uint32_t at = 0; at + 4 <= tableLength; at += 4) {
        const uint32_t offset = record.u32(table + at);
        // The comparison is unsigned, so an offset that would be negative as a signed number reads
        // as a huge one and is passed over like the others outside the area.
        if (offset == 0 || offset >= fourthLength) continue;
        const size_t entry = fourth + offset;
        // An entry begins with the length byte of its name. At offset 10 with a length of 5, the
        // name ends at 15 and behindName is 16; bytes 18 and 19 are tested, and byte 20 is cleared
        // if either is not 0.
        const size_t behindName = entry + 1 + record.byte(entry);
        constexpr size_t kThird = 2, kFifth = 4;
        if (record.byte(behindName + kThird) != 0 || record.byte(behindName + kThird + 1) != 0)
            record.setByte(behindName + kFifth, 0);
    }
}

void fixWindow(OlderRecordBlock& record, bool littleEndian) {
    using namespace window_fixes;
    const uint16_t options = record.u16(kOptions);
    // Each half of the old word leaves one flag in the other half: 0x0102 loses its own bits,
    // gains 1 for its high byte and 0x0100 for its low byte, and ends as 0x0101. 0x0008 keeps its
    // bit and ends as 0x0108.
    uint16_t fixed = options & kKeptOptionBits & 0x00FF;
    if (options >> 8) fixed |= 1;
    if (options & 0x00FF) fixed |= kVersion4Mark;
    record.setU16(kOptions, fixed);
    // Only the low byte decides: 0x0301 becomes 0x0100, while 0x0300 becomes 0.
    record.setU16(kPatternWord, (record.u16(kPatternWord) & 0x00FF) ? kVersion4Mark : 0);
    record.clear(kClearedFrom, kClearedLength);
    if (littleEndian)
        for (size_t n = 0; n < 4; ++n) scale(record, kBounds + 2 * n, n % 2 == 0);
    // Taken as signed, so a count with its top bit set means no items at all.
    const int count = static_cast<int16_t>(record.u16(items::kCount));
    for (int n = 0; n < count; ++n) {
        const size_t item = items::kWindowFirst + items::kSize * static_cast<size_t>(n);
        const uint8_t kind = record.byte(item + items::kKind);
        record.setByte(item + items::kByte13, 0);
        constexpr uint8_t kLabelKind = 3, kListKind = 5;
        constexpr uint16_t kOpenEnd = 0xFFFF, kScrollBits = 0x000C, kVersion4Scroll = 0x0080;
        // 0xFFFF reads as -1 in the signed test further down, so an open end set here is not
        // scaled afterwards.
        if (kind == kLabelKind && record.u16(item + items::kRight) == 0) record.setU16(item + items::kRight, kOpenEnd);
        if (kind == kListKind) {
            const uint16_t word = record.u16(item + items::kOptions);
            // The bit 0x0080 is made to follow the scroll bits, whatever it held before: 0x0004
            // becomes 0x0084, and 0x0080 alone becomes 0.
            record.setU16(item + items::kOptions,
                          (word & kScrollBits) ? word | kVersion4Scroll : word & ~kVersion4Scroll);
        }
        // The changes above apply to both byte orders, the scaling below to little-endian records
        // alone.
        if (!littleEndian) continue;
        scale(record, item + items::kTop, true);
        scale(record, item + items::kLeft, false);
        // Values of 1 or less, negative ones included, stay as stored; a bottom of 16 becomes 20.
        if (static_cast<int16_t>(record.u16(item + items::kBottom)) > 1) scale(record, item + items::kBottom, true);
        if (static_cast<int16_t>(record.u16(item + items::kRight)) > 1 && !keepsRightEdge(kind))
            scale(record, item + items::kRight, false);
    }
    resetEmptyAreaMarks(record);
}

/// Little-endian version 3 stored a kind of button by a word of 1 where version 4 has 12.
void fixButtonWords(OlderRecordBlock& record, size_t first) {
    constexpr uint8_t kFirstBackground = 17, kLabels = 4, kPictures = 6;
    constexpr uint16_t kOldWord = 1, kNewWord = 12;
    const int count = static_cast<int16_t>(record.u16(items::kCount));
    for (int n = 0; n < count; ++n) {
        const size_t item = first + items::kSize * static_cast<size_t>(n);
        const uint8_t kind = record.byte(item + items::kKind);
        // Takes the kinds 0 to 16 except 4 and 6, and changes the word only if it is exactly 1.
        if (kind < kFirstBackground && kind != kLabels && kind != kPictures &&
            record.u16(item + items::kWord) == kOldWord)
            record.setU16(item + items::kWord, kNewWord);
    }
}

}  // namespace

uint16_t version3CheckWord(uint32_t libraryIdentifier, uint16_t number) {
    constexpr uint16_t kSpread = 0x0101;
    // Only the low 16 bits remain: identifier 0x00010002 with number 3 gives 0x00010002 + 0x0303 =
    // 0x00010305, and so 0x0305.
    return static_cast<uint16_t>(libraryIdentifier + static_cast<uint32_t>(number * kSpread));
}

// The rearranging and the conversion come first because the offsets used by the fixes are those of
// the converted record. A kind without a case of its own gets no more than these first steps.
void upgradeVersion3Record(OlderRecordBlock& record) {
    const bool littleEndian = !record.bigEndian();
    if (littleEndian) record.moveSecondAreaLast();
    convertItemRecord(record, littleEndian);
    switch (record.kind()) {
        case record_kind::kFileClass: record.clear(kFileClassCleared, kFileClassClearedLength); break;
        case record_kind::kWindow:
            fixWindow(record, littleEndian);
            if (littleEndian) fixButtonWords(record, items::kWindowFirst);
            break;
        case record_kind::kReport:
            record.clear(kReportCleared, kReportClearedLength);
            record.clear(kReportGridCleared, kReportGridClearedLength);
            if (littleEndian) fixButtonWords(record, items::kReportFirst);
            break;
        case record_kind::kMethods:
            // The cleared bytes 24 to 31 are the last 8 of a 32-byte header; a header of another
            // length keeps them.
            if (record.headerLength() == kShortMethodHeader) record.clear(kMethodCleared, kMethodClearedLength);
            resetEmptyAreaMarks(record);
            break;
        default: break;
    }
}

void renameFontTables(std::vector<DirectoryEntry>& classes, bool bigEndian) {
    struct Rename {
        std::string_view from, little, big;
    };
    constexpr Rename kRenames[] = {{"#WFONTS", "#WIWFONTS", "#MAWFONTS"}, {"#RFONTS", "#WIRFONTS", "#MARFONTS"}};
    const auto named = [&](std::string_view name) {
        return std::ranges::find_if(classes, [&](const DirectoryEntry& e) { return e.name == name; });
    };
    for (const Rename& rename : kRenames) {
        const std::string_view to = bigEndian ? rename.big : rename.little;
        const auto table = named(rename.from);
        // An entry keeps its name if it is no system table or if the new name is already taken, so
        // the renaming never puts a second class of that name in the directory.
        if (table == classes.end() || table->kind != LibraryClassKind::SystemTable || named(to) != classes.end())
            continue;
        table->name = std::string(to);
    }
}

}  // namespace pardo::older
