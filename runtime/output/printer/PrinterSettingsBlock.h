#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Printing.h"

namespace pardo {

/// A standard paper by its number in the settings and its name, which the print service knows too.
struct StandardPaper {
    int16_t number;
    const char* name;
};

/// The stored settings of a printer, as class data keeps them and externals receive them: a head of 156 bytes that
/// names the printer and says how its pages print, then bytes of the printer's own that are kept and never read.
/// The layout is docs/formats/printer-settings.md.
class PrinterSettingsBlock {
public:
    static constexpr size_t kHeadSize = 156;

    /// Settings for a printer that say nothing beyond its name.
    static PrinterSettingsBlock defaultsFor(std::string_view deviceName);
    /// These settings as another printer's: the same head and own bytes under that printer's name.
    PrinterSettingsBlock forPrinter(std::string_view deviceName) const;
    /// Nothing when the block is shorter than its head or than the size that it gives itself.
    static std::optional<PrinterSettingsBlock> fromBytes(std::span<const uint8_t> bytes);

    /// The papers that the head can name.
    static std::span<const StandardPaper> standardPapers();

    std::string deviceName() const;
    /// The standard paper that the head names; 0 when it leaves the paper to the printer.
    int16_t paperNumber() const;
    bool isLandscape() const;
    /// These settings with the paper and the orientation set. Paper 0 leaves the paper to the printer; a paper
    /// other than the one named so far takes the place of a size or a form that the settings give.
    PrinterSettingsBlock withPage(int16_t paperNumber, bool landscape) const;
    /// What the head says of the pages; fields that it does not mark as set stay the printer's.
    platform::desktop::PageOptions pageOptions() const;
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    explicit PrinterSettingsBlock(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    int16_t field16(size_t offset) const;
    uint32_t field32(size_t offset) const;
    /// Whether the fields word marks the field of that bit as set.
    bool isSet(uint32_t fieldBit) const;
    std::string text(size_t offset, size_t length) const;

    std::vector<uint8_t> m_bytes;
};

}  // namespace pardo
