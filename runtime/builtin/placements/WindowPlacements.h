#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/systemtables/TableBlock.h"

namespace pardo {

class Library;

/// One placement: a rectangle in the main window's client area and whether windows placed by it cascade.
struct WindowPlacement {
    ScreenRect rect;
    bool cascadeFlag = false;
};

/// What the default placements are computed from: the main window's client area, the toolbars docked at its top and
/// left, the caption height and the dialog units (pixels of 4 horizontal and of 8 vertical units).
struct PlacementMetrics {
    ScreenRect client;
    int dockedTop = 0;
    int dockedLeft = 0;
    int captionHeight = 0;
    int unitWidth = 0;
    int unitHeight = 0;

    /// The metrics of the main window as it is now.
    static PlacementMetrics current();
};

/// The rectangles by which the runtime places its own windows, by placement code 1 to 15, kept as the 416 bytes of
/// their stored form: 32 reserved bytes, then 16 entries of 24 bytes (the rectangle as four 16-bit words, left, top,
/// right, bottom; the cascade byte; 15 reserved bytes). Reserved bytes and entry 16 are never interpreted and are
/// carried along as they were loaded. A library stores the table as its system table "#WIWINDPOS"; see
/// docs/formats/window-placements.md.
class WindowPlacementTable {
public:
    static constexpr size_t kSize = 416;
    static constexpr size_t kEntrySize = 24;
    static constexpr int kFirstCode = 1;
    static constexpr int kLastCode = 15;
    static constexpr int kEntries = 16;
    static constexpr const char* kClassName = "#WIWINDPOS";

    using Bytes416 = std::array<uint8_t, kSize>;

    WindowPlacementTable();

    /// Entry `code` (1 to 16); codes outside give an empty placement and are not stored.
    WindowPlacement entry(int code) const;
    void setEntry(int code, const WindowPlacement& placement);
    /// The 24 bytes of an entry as they stand, reserved bytes included.
    std::array<uint8_t, kEntrySize> entryBytes(int code) const;
    void setEntryBytes(int code, const std::array<uint8_t, kEntrySize>& bytes);

    /// Every byte zero, then the defaults of codes 1 to 15.
    void reset(const PlacementMetrics& metrics);
    static WindowPlacement defaultPlacement(int code, const PlacementMetrics& metrics);

    /// Reads a stored item block; a block that is damaged (a length outside 0 to 416, data beyond the block) leaves
    /// the defaults. A shorter table from an older version replaces only its own bytes.
    void load(Bytes block, const PlacementMetrics& metrics);
    /// The item block that a library stores: the 24-byte header, then the table little-endian.
    TableBlock storedBlock() const;

    const Bytes416& bytes() const { return m_bytes; }
    void setBytes(const Bytes416& bytes) { m_bytes = bytes; }

private:
    static size_t offsetOf(int code) { return 32 + kEntrySize * static_cast<size_t>(code - 1); }
    /// Between little-endian (left, top, right, bottom) and the big-endian (top, left, bottom, right) of the other
    /// platform; the change is its own inverse.
    void turnEntries();

    Bytes416 m_bytes{};
};

/// The one table of the process: the placements of the current library, or the defaults.
WindowPlacementTable& windowPlacements();

/// Fills the table from the library's "#WIWINDPOS", or with the defaults when it has none or it cannot be read.
void loadWindowPlacements(Library& library);
/// Writes the table into the library; 1212 when "#WIWINDPOS" names a class of another kind.
[[nodiscard]] DataFileError saveWindowPlacements(Library& library);
/// The defaults for codes 1 to 15, from the main window as it is now.
void resetWindowPlacements();
/// A step of converting a library: a library that has "#WIWINDPOS" gets entry 2's default in it.
[[nodiscard]] DataFileError upgradeWindowPlacements(Library& library);

}  // namespace pardo
