/*
 * Keeps the placements as a byte buffer in their stored layout and decodes or encodes single
 * entries on access, so that bytes it does not interpret survive loading and saving. Defaults are
 * computed from measurements of the main window and go in first; a block from a library is then
 * laid over them. A single static table serves the whole process, so loading or upgrading a
 * library replaces what the table held before. Saving puts a header in front of the same bytes and
 * hands the block to the library.
 */
#include "runtime/builtin/placements/WindowPlacements.h"

#include <algorithm>
#include <string>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/systemtables/TableBlock.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

/// Where an entry's parts lie.
constexpr size_t kWordCount = 4;
// The cascade byte follows the four 16-bit words: 4 * 2 = 8.
constexpr size_t kCascadeOffset = 8;
constexpr size_t kHeaderLength = TableBlock::kHeaderLength;

/// The stored header's numbers: the offset of the data (16 bits) and its length (32 bits).
constexpr size_t kDataOffsetAt = TableBlock::kHeaderLengthOffset;
constexpr size_t kDataLengthAt = TableBlock::kAreaOffsets[0];

/// Code 6 keeps its size; its bottom edge lies this many vertical dialog units below its top, or 8 pixels above the
/// client's bottom when that is nearer.
constexpr int kCodeSixUnits = 236;
// Several default rectangles also keep this distance from the right and bottom edges of the client
// area.
constexpr int kEdgeMargin = 8;

// The stored form has 16 bits for a coordinate; a value outside -32768 to 32767 wraps, so 40000
// would become -25536.
int16_t word(int value) {
    return static_cast<int16_t>(value);
}

// Narrows as setEntry does, so a computed default equals what entry returns once it has been
// stored.
ScreenRect rectOf(int left, int top, int right, int bottom) {
    return {word(left), word(top), word(right), word(bottom)};
}

}  // namespace

PlacementMetrics PlacementMetrics::current() {
    PlacementMetrics metrics;
    metrics.client = windowManager().mainClient();
    const ScreenRect free = windowSystemHooks().freeClientArea(metrics.client);
    // Kept as distances from the client's edges, not as coordinates: a client top of 20 and a free
    // area starting at 50 give 30.
    metrics.dockedTop = free.top - metrics.client.top;
    metrics.dockedLeft = free.left - metrics.client.left;
    metrics.captionHeight = screenMetrics().captionHeight;
    const DialogScale scale = DialogScale::current();
    metrics.unitWidth = scale.unitWidth;
    metrics.unitHeight = scale.unitHeight;
    return metrics;
}

WindowPlacementTable::WindowPlacementTable() {
    // No main window is measured here, so these defaults are mere placeholders until the table is
    // loaded or reset with current metrics.
    reset(PlacementMetrics{});
}

WindowPlacement WindowPlacementTable::entry(int code) const {
    if (code < kFirstCode || code > kEntries) return {};
    // Code 3 starts at 32 + 24 * 2 = 80: its words lie at 80, 82, 84 and 86 and its cascade byte
    // at 88. The words are read as signed, so coordinates left of or above the client area keep
    // their sign.
    const size_t at = offsetOf(code);
    auto part = [&](size_t n) { return static_cast<int>(loadLittle<int16_t>(m_bytes, at + 2 * n)); };
    return {{part(0), part(1), part(2), part(3)}, m_bytes[at + kCascadeOffset] != 0};
}

void WindowPlacementTable::setEntry(int code, const WindowPlacement& placement) {
    if (code < kFirstCode || code > kEntries) return;
    // Writes nine of the entry's 24 bytes; the 15 reserved ones keep what was loaded.
    const size_t at = offsetOf(code);
    const std::array<int, kWordCount> parts = {placement.rect.left, placement.rect.top, placement.rect.right,
                                               placement.rect.bottom};
    for (size_t n = 0; n < kWordCount; ++n) storeLittle<int16_t>(m_bytes, at + 2 * n, word(parts[n]));
    m_bytes[at + kCascadeOffset] = placement.cascadeFlag ? 1 : 0;
}

std::array<uint8_t, WindowPlacementTable::kEntrySize> WindowPlacementTable::entryBytes(int code) const {
    // A code outside 1 to 16 gives 24 zero bytes.
    std::array<uint8_t, kEntrySize> bytes{};
    if (code >= kFirstCode && code <= kEntries)
        std::copy_n(m_bytes.begin() + offsetOf(code), kEntrySize, bytes.begin());
    return bytes;
}

void WindowPlacementTable::setEntryBytes(int code, const std::array<uint8_t, kEntrySize>& bytes) {
    if (code >= kFirstCode && code <= kEntries) std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + offsetOf(code));
}

WindowPlacement WindowPlacementTable::defaultPlacement(int code, const PlacementMetrics& m) {
    const int L = m.client.left, T = m.client.top, R = m.client.right, B = m.client.bottom;
    const int u = m.unitWidth, v = m.unitHeight, cap = m.captionHeight;
    const int left = L + m.dockedLeft, top = T + m.dockedTop;
    // The unit height v is the pixels of 8 vertical units, hence the division. With B = 700, v =
    // 16 and a caption of 20, aboveStrip is 700 - 168 - 20 = 512 and stripTop is 700 - 160 - 20 -
    // 1 = 519, so windows that end at aboveStrip stay clear of the strips of codes 5 and 8.
    const int aboveStrip = B - 84 * v / 8 - cap;
    const int stripTop = B - 10 * v - cap - 1;
    switch (code) {
        case 1:
        case 2:
        // As in every case here, the cascade flag is left out and so is off by default.
        case 15: return {rectOf(left + 4, top + 2, R - kEdgeMargin, B - kEdgeMargin)};
        case 3:
        case 10:
        case 11:
        case 12: return {rectOf(left + 4, top + 2, R - kEdgeMargin, aboveStrip)};
        case 4: return {rectOf(left + 80, top + 2, R - kEdgeMargin, aboveStrip)};
        case 5: return {rectOf(L, stripTop, L + 640, B + 1)};
        case 6: {
            const int sixLeft = left + 2, sixTop = top + 2;
            // With sixTop = 32 and v = 16 the height is 236 * 16 / 8 = 472 and the bottom 504. In
            // a client that ends at 480 the edge margin wins and the bottom is 472.
            const int bottom = std::min(B - kEdgeMargin, sixTop + kCodeSixUnits * v / 8);
            return {rectOf(sixLeft, sixTop, sixLeft + 11 * u + 1, bottom)};
        }
        case 7: return {rectOf(left + 70, top + 2, left + 470, aboveStrip)};
        case 8: return {rectOf(L, stripTop, R, B + 1)};
        // Measured from the right edge: with R = 1000 and u = 8 it runs from 704 to 994.
        case 9: return {rectOf(R - 36 * u - 8, top + 6, R - 6, B - 6)};
        case 13: return {rectOf(left + 30, T + 30, left + 230, T + 230)};
        case 14: return {rectOf(m.dockedLeft, T + 2, m.dockedLeft + 300, T + 202)};
        default: return {rectOf(L, T, R, B)};
    }
}

void WindowPlacementTable::reset(const PlacementMetrics& metrics) {
    m_bytes.fill(0);
    // The loop stops at code 15, so entry 16 stays zero, as do the reserved bytes.
    for (int code = kFirstCode; code <= kLastCode; ++code) setEntry(code, defaultPlacement(code, metrics));
}

void WindowPlacementTable::turnEntries() {
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const size_t at = offsetOf(code);
        std::array<uint16_t, kWordCount> words{};
        // Reading big-endian and writing little-endian swaps the bytes of each word, and the two
        // swaps exchange top with left and bottom with right. Bytes 00 02 00 04 (top 2, left 4)
        // become 04 00 02 00 (left 4, top 2), and a second run gives the first bytes back. The
        // cascade byte needs no turning.
        for (size_t n = 0; n < kWordCount; ++n) words[n] = loadBig<uint16_t>(m_bytes, at + 2 * n);
        std::swap(words[0], words[1]);
        std::swap(words[2], words[3]);
        for (size_t n = 0; n < kWordCount; ++n) storeLittle<uint16_t>(m_bytes, at + 2 * n, words[n]);
    }
}

void WindowPlacementTable::load(Bytes block, const PlacementMetrics& metrics) {
    // Comes first so that each early return below leaves a complete set of defaults.
    reset(metrics);
    if (block.size() < kHeaderLength) return;
    const bool otherOrder = (block[TableBlock::kFlagsOffset] & TableBlock::kOtherByteOrder) != 0;
    auto length = loadLittle<int32_t>(block, kDataLengthAt);
    auto offset = loadLittle<uint16_t>(block, kDataOffsetAt);
    // The header's byte order is judged by whether the length makes sense, apart from the flag for
    // the entries. A big-endian 416 read as little-endian comes out negative, so both numbers are
    // read again the other way.
    if (length < 0 || length > static_cast<int32_t>(kSize)) {
        length = loadBig<int32_t>(block, kDataLengthAt);
        offset = loadBig<uint16_t>(block, kDataOffsetAt);
    }
    // A length that no byte order makes sensible, or data that the block does not hold, is a damaged table.
    if (length <= 0 || length > static_cast<int32_t>(kSize)) return;
    const auto count = static_cast<size_t>(length);
    // Checked before the copy, which would otherwise read past the end of the block.
    if (!fitsWithin(block.size(), offset, count)) return;
    // The defaults are turned into the other order before the stored bytes go over them, and
    // everything is turned back afterwards. A table of 80 bytes covers codes 1 and 2; codes 3 to
    // 15 are turned twice and come out as the defaults they were.
    if (otherOrder) turnEntries();
    std::copy_n(block.begin() + offset, count, m_bytes.begin());
    if (otherOrder) turnEntries();
}

TableBlock WindowPlacementTable::storedBlock() const {
    TableBlock block(kHeaderLength);
    // The area's length goes into the header and the data follows it directly, 24 + 416 = 440
    // bytes in all.
    block.setAreaLength(0, kSize);
    block.growTo(kHeaderLength + kSize);
    std::copy(m_bytes.begin(), m_bytes.end(), block.mutableBytes().begin() + kHeaderLength);
    return block;
}

WindowPlacementTable& windowPlacements() {
    static WindowPlacementTable table;
    return table;
}

void loadWindowPlacements(Library& library) {
    const std::optional<TableBlock> stored = table_class::read(library, WindowPlacementTable::kClassName);
    const PlacementMetrics metrics = PlacementMetrics::current();
    if (stored)
        windowPlacements().load(stored->bytes(), metrics);
    else
        windowPlacements().reset(metrics);
}

DataFileError saveWindowPlacements(Library& library) {
    return table_class::write(library, WindowPlacementTable::kClassName, windowPlacements().storedBlock());
}

void resetWindowPlacements() {
    windowPlacements().reset(PlacementMetrics::current());
}

DataFileError upgradeWindowPlacements(Library& library) {
    constexpr int kUpgradedCode = 2;
    // A library without the table is left without one, and that counts as success.
    if (table_class::presence(library, WindowPlacementTable::kClassName) != table_class::Presence::Present)
        return DataFileError::None;
    loadWindowPlacements(library);
    WindowPlacementTable& table = windowPlacements();
    // Replaces the rectangle and turns the cascade flag off; the reserved bytes and the other
    // entries are written back as they were loaded.
    table.setEntry(kUpgradedCode, WindowPlacementTable::defaultPlacement(kUpgradedCode, PlacementMetrics::current()));
    return saveWindowPlacements(library);
}

}  // namespace pardo
