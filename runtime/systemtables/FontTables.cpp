/*
 * Holds a library's window or report font table: the stored entries as raw bytes, and the font
 * slots and appearance worked out from them. Reading, setting defaults, choosing a face and
 * recomputing the marks change the entries and then call fillSlots(), which rebuilds the slots
 * from the start; block() writes the entries out again. The font_faces functions ask the display
 * for its families and derive the pitch-and-family byte from the family that would be drawn.
 */
#include "runtime/systemtables/FontTables.h"

#include <algorithm>
#include <cstring>

#include "platform/Ascii.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Font.h"

namespace pardo {
namespace {

// Pitch-and-family bytes: the pitch in the low two bits, the family in the high nibble.
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;
constexpr uint8_t kRomanFamily = 0x10;
constexpr uint8_t kSwissFamily = 0x20;
constexpr uint8_t kModernFamily = 0x30;

/// The character set that every face reports: the Western one.
constexpr uint8_t kWesternCharacterSet = 0;

constexpr uint8_t kWindowPointSize = 12;
constexpr uint8_t kReportPointSize = 10;
// Places within one stored entry, whose face name begins at byte 0 and is padded with zeros.
constexpr size_t kSizeByte = 28;
constexpr size_t kPitchByte = 29;
// The area lengths of a font table block: no items, one byte of item data, no table, one byte of table data.
constexpr uint32_t kAreaLengths[] = {0, 1, 0, 1};

struct Fallback {
    std::string_view face;
    uint8_t size;
    uint8_t pitchAndFamily;
};
// The pitch-and-family bytes come to 0x22 here and 0x31 for reports; fillSlots() looks for that
// byte as well as the name.
constexpr Fallback kWindowFallback{"System", kWindowPointSize, kSwissFamily | kVariablePitch};
constexpr Fallback kReportFallback{"Courier", kReportPointSize, kModernFamily | kFixedPitch};

constexpr std::string_view kOtherWindowTable = "#MAWFONTS";
constexpr std::string_view kOtherReportTable = "#MARFONTS";

constexpr std::string_view kWindowDefaults[] = {"Arial", "Courier", "Helv", "MS Sans Serif", "System"};
constexpr std::string_view kReportDefaults[] = {"Arial", "Courier", "Helv", "MS Sans Serif", "Times"};

// Finds the word anywhere in the text, ignoring ASCII case, even inside a longer word: "Mono" is
// found in "Monospace".
bool containsWord(std::string_view text, std::string_view word) {
    return std::ranges::search(text, word, [](char a, char b) {
               return platform::ascii::toLower(a) == platform::ascii::toLower(b);
           }).begin() != text.end();
}

/// The display's own word on the family, and for a family that it lacks or calls proportional, the name.
bool drawsFixed(std::string_view family) {
    for (const platform::desktop::FontFamily& offered : platform::desktop::Font::families())
        if (offered.fixedPitch && platform::ascii::equalsNoCase(offered.name, family)) return true;
    return containsWord(family, "Mono") || containsWord(family, "Courier") || containsWord(family, "Fixed");
}

}  // namespace

namespace font_faces {

uint8_t pitchAndFamily(std::string_view face) {
    // The family that would be drawn is judged, not the face asked for, so the byte matches what
    // appears on this display.
    const std::string drawn = platform::desktop::Font::familyFor(face, false);
    if (drawsFixed(drawn)) return kModernFamily | kFixedPitch;
    // "Serif" alone is not enough, since sans serif names contain it too. A drawn family named "MS
    // Sans Serif" gives 0x22, one named "Times" 0x12.
    const bool roman = (containsWord(drawn, "Serif") && !containsWord(drawn, "Sans")) || containsWord(drawn, "Times");
    return (roman ? kRomanFamily : kSwissFamily) | kVariablePitch;
}

// Both kinds of table get the same faces, those of the display.
std::vector<std::string> offered(FontTableKind /*kind*/) {
    std::vector<std::string> names;
    for (const auto& family : platform::desktop::Font::families()) names.push_back(family.name);
    return names;
}

std::vector<std::string> listed(FontTableKind kind) {
    std::vector<std::string> faces{std::string(kSystemFixed)};
    for (std::string& face : offered(kind))
        if (face != kSystemFixed) faces.push_back(std::move(face));
    return faces;
}

std::string listLine(std::string_view face) {
    std::string line(1, kIconMark);
    line.append(kScalableIcon).append(1, '\t').append(1, kNameStart).append(face);
    return line;
}

}  // namespace font_faces

void setFontTableNames(FontTableNames& names) {
    names = {.window = std::string(LibraryFontTable::className(FontTableKind::Window)),
             .report = std::string(LibraryFontTable::className(FontTableKind::Report)),
             .otherWindow = std::string(kOtherWindowTable),
             .otherReport = std::string(kOtherReportTable)};
}

SystemFontMetrics systemFontMetrics() {
    constexpr int kPoints = 12, kRounding = 36, kPointsPerInch = 72;
    constexpr std::u16string_view kPrintable =
        u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    SystemFontMetrics metrics;
    if (platform::desktop::Font::families().empty()) return metrics;
    // Adding half of 72 before the division rounds to the nearest pixel: at 96 pixels per inch,
    // (1152 + 36) / 72 gives 16.
    const int height = (platform::desktop::Display::kPixelsPerInch * kPoints + kRounding) / kPointsPerInch;
    const platform::desktop::Font font({.face = "System", .pixelHeight = height, .fixedPitch = true});
    if (font.isNull()) return metrics;
    int widest = 0;
    // Each character is measured by itself, so the result is the widest single one. Without
    // families or a usable font, the metrics keep their initial values.
    for (const char16_t c : kPrintable) widest = std::max(widest, font.textWidth(std::u16string_view(&c, 1)));
    metrics.maxCharWidth = widest;
    metrics.textHeight = font.metrics().height;
    return metrics;
}

LibraryFontTable::LibraryFontTable(FontTableKind kind) : m_kind(kind) {
    fillSlots();
}

std::string_view LibraryFontTable::className(FontTableKind kind) {
    return kind == FontTableKind::Window ? "#WIWFONTS" : "#WIRFONTS";
}

uint8_t LibraryFontTable::pointSize() const {
    return m_kind == FontTableKind::Window ? kWindowPointSize : kReportPointSize;
}

FontRecord LibraryFontTable::fallback() const {
    const Fallback& font = m_kind == FontTableKind::Window ? kWindowFallback : kReportFallback;
    return {
        .name = std::string(font.face), .size = font.size, .attributes = {font.pitchAndFamily, kWesternCharacterSet}};
}

bool LibraryFontTable::read(const TableBlock& block) {
    // A header length in the other byte order is accepted too. The entries need no turning, as
    // they are read byte by byte.
    if (block.headerLength() != kBlockHeaderLength && block.headerLength() != __builtin_bswap16(kBlockHeaderLength))
        return false;
    const Bytes entries = block.range(TableBlock::kHeaderLength, kStoredCount * kEntrySize);
    // Nothing has been changed up to here, so a refused block leaves the table as it was.
    if (entries.size() != kStoredCount * kEntrySize) return false;
    for (int n = 0; n < kStoredCount; ++n) copyBytes(entries.subspan(n * kEntrySize, kEntrySize), m_entries[n]);
    fillSlots();
    return true;
}

void LibraryFontTable::setDefaults() {
    // The names are copied without a terminator, so the zeros written here are what ends them.
    // They also clear any entry beyond the five defaults.
    for (auto& entry : m_entries) entry.fill(0);
    const auto& faces = m_kind == FontTableKind::Window ? kWindowDefaults : kReportDefaults;
    for (size_t n = 0; n < std::size(faces); ++n) std::memcpy(m_entries[n].data(), faces[n].data(), faces[n].size());
    computeFontMarks(true);
}

void LibraryFontTable::computeFontMarks(bool enumerate) {
    for (auto& entry : m_entries) {
        const std::string_view face(reinterpret_cast<const char*>(entry.data()), kFaceSize);
        const std::string_view name = face.substr(0, face.find('\0'));
        // Without enumeration the display is not asked: each entry, even one without a name, gets
        // 10 points and fixed pitch whatever the table's kind.
        if (!enumerate) {
            entry[kSizeByte] = kReportPointSize;
            entry[kPitchByte] = kFixedPitch;
            continue;
        }
        if (name.empty()) continue;
        entry[kSizeByte] = pointSize();
        // The fixed system face is marked directly, with no family bits; other names are judged by
        // the family drawn for them.
        entry[kPitchByte] = name == font_faces::kSystemFixed ? kFixedPitch : font_faces::pitchAndFamily(name);
    }
    fillSlots();
}

TableBlock LibraryFontTable::block() const {
    TableBlock block(kBlockHeaderLength);
    // Area 0 has length zero, so no area counts the entries. They are written from kHeaderLength
    // on, where read() looks for them.
    for (int area = 0; area < 4; ++area) block.setAreaLength(area, kAreaLengths[area]);
    block.growTo(kBlockHeaderLength + kAreaLengths[1] + kAreaLengths[3]);
    for (int n = 0; n < kStoredCount; ++n)
        copyBytes(m_entries[n], block.mutableBytes().subspan(TableBlock::kHeaderLength + n * kEntrySize));
    return block;
}

// An unused slot holds the fallback font, so m_used is needed to tell it from a face that was
// really stored; it gives an empty name.
std::string LibraryFontTable::faceName(int n) const {
    return n >= 0 && n < kStoredCount && m_used[n] ? m_slots[n].name : std::string();
}

bool LibraryFontTable::setFace(int n, std::string_view face) {
    // A face must be shorter than its field, so that at least one zero byte ends it.
    if (n < 0 || n >= kStoredCount || face.empty() || face.size() >= kFaceSize) return false;
    const auto offered = font_faces::offered(m_kind);
    // The match is exact, including case, and a face that the display does not offer leaves the
    // entry unchanged.
    if (std::ranges::find(offered, face) == offered.end()) return false;
    auto& entry = m_entries[n];
    entry.fill(0);
    std::memcpy(entry.data(), face.data(), face.size());
    entry[kSizeByte] = pointSize();
    entry[kPitchByte] = font_faces::pitchAndFamily(face);
    fillSlots();
    return true;
}

// Must run after each change to m_entries; otherwise the slots, the used marks and the appearance
// still describe the old entries.
void LibraryFontTable::fillSlots() {
    const FontRecord fallbackFont = fallback();
    m_slots.fill(fallbackFont);
    m_used.fill(false);
    for (int n = 0; n < kStoredCount; ++n) {
        const auto& entry = m_entries[n];
        const std::string_view face(reinterpret_cast<const char*>(entry.data()), kFaceSize);
        const std::string_view name = face.substr(0, face.find('\0'));
        // An entry counts as empty when its face bytes are all zero, whatever its size and pitch
        // bytes hold; its slot then keeps the fallback.
        if (std::ranges::all_of(face, [](char c) { return c == '\0'; })) continue;
        m_slots[n] = {.name = std::string(name),
                      .size = entry[kSizeByte],
                      .attributes = {entry[kPitchByte], kWesternCharacterSet}};
        m_used[n] = true;
    }
    // The default is the first slot that matches the fallback in name and pitch byte, which an
    // unused slot does too. With the window defaults, "System" at index 4 matches if it was marked
    // 0x22. If no slot matches, the index equals the length of m_slots.
    const auto first = std::ranges::find_if(m_slots, [&](const FontRecord& font) {
        return font.name == fallbackFont.name && font.attributes[0] == fallbackFont.attributes[0];
    });
    for (int n = 0; n < kStoredCount; ++n) m_appearance.fonts[n] = m_slots[n];
    m_appearance.defaultIndex = static_cast<uint16_t>(first - m_slots.begin());
    m_appearance.defaultSize = fallbackFont.size;
}

}  // namespace pardo
