#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/system/Appearance.h"
#include "runtime/systemtables/TableBlock.h"

namespace pardo {

/// The two tables of a library's fonts: those in which window fields and those in which report fields are given.
enum class FontTableKind { Window, Report };

/// The faces that fonts are drawn in, as a font table sees them.
namespace font_faces {

/// The pitch-and-family byte of a face: fixed or variable pitch in the low bits, the family (roman, swiss, modern)
/// above. It follows the family that the desktop layer draws the face in: of fixed pitch where the display says so or
/// the family's name does ("Mono", "Courier", "Fixed").
uint8_t pitchAndFamily(std::string_view face);
/// The faces that fields of the kind may take: the desktop layer's families, which print as they show. Empty
/// without a display.
std::vector<std::string> offered(FontTableKind kind);

/// The faces that a font list offers for a table of the kind: "System Fixed" first, then each face of the desktop
/// layer. Each is scalable.
std::vector<std::string> listed(FontTableKind kind);
/// A face as a line of a font list: the scalable-face icon mark, a tab, and the name behind its start-of-name byte.
std::string listLine(std::string_view face);

constexpr std::string_view kSystemFixed = "System Fixed";
constexpr char kIconMark = '\x04';
constexpr std::string_view kScalableIcon = "164";
constexpr char kNameStart = '\x02';

}  // namespace font_faces

/// The names of the four font tables, as the font table window shows them: those of windows and of reports, then
/// the same two of the other platform, which the window keeps.
struct FontTableNames {
    std::string window;
    std::string report;
    std::string otherWindow;
    std::string otherReport;
};
void setFontTableNames(FontTableNames& names);

/// The metrics of the system font, a fixed-pitch "System" of twelve points at the screen's resolution: its widest
/// character and its height, with the standard character cell beside them.
struct SystemFontMetrics {
    int maxCharWidth = 8;
    int textHeight = 15;
    int cellWidth = 8;
    int cellHeight = 12;
};
/// The defaults above when there is no display to make the font on.
SystemFontMetrics systemFontMetrics();

/// One font table of a library: 16 stored entries and, in memory, 32 slots, every slot that holds no stored font
/// holding the table's fallback font.
class LibraryFontTable {
public:
    static constexpr int kStoredCount = 16;
    static constexpr int kSlotCount = 32;
    static constexpr size_t kEntrySize = 30;
    static constexpr size_t kFaceSize = 28;
    static constexpr uint16_t kBlockHeaderLength = TableBlock::kHeaderLength + kStoredCount * kEntrySize;

    /// Every entry unused.
    explicit LibraryFontTable(FontTableKind kind);

    static std::string_view className(FontTableKind kind);
    std::string_view className() const { return className(m_kind); }

    /// False, and nothing changed, when the block is no font table.
    bool read(const TableBlock& block);
    /// The first entries name the usual faces, each with its pitch byte and the table's size.
    void setDefaults();
    /// With `enumerate`, each used entry takes the pitch byte of its face as the desktop layer draws it ("System
    /// Fixed" is always of fixed pitch) and the table's size; without it, every entry takes size 10 and fixed pitch.
    void computeFontMarks(bool enumerate);
    TableBlock block() const;

    /// The face of entry n (0 to 15) when it is used, else empty.
    std::string faceName(int n) const;
    /// Only a face that the desktop layer offers; false for that or an entry outside 0 to 15.
    bool setFace(int n, std::string_view face);

    const FontRecord& slot(int n) const { return m_slots.at(n); }
    bool isUsed(int n) const { return m_used.at(n); }
    /// Slots 0 to 15, with the first fallback slot and the table's size, for the appearance of fields.
    const FontTable& appearanceTable() const { return m_appearance; }
    FontRecord fallback() const;

private:
    uint8_t pointSize() const;
    /// Fills the slots from the entries: the used ones as stored, the rest with the fallback font.
    void fillSlots();

    FontTableKind m_kind;
    std::array<std::array<uint8_t, kEntrySize>, kStoredCount> m_entries{};
    std::array<FontRecord, kSlotCount> m_slots;
    std::array<bool, kSlotCount> m_used{};
    FontTable m_appearance;
};

}  // namespace pardo
