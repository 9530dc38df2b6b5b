/*
 * Keeps a printer's settings as one byte vector and reads or changes its head by fixed offsets. A
 * block enters through defaultsFor or fromBytes, and both guarantee at least kHeadSize bytes,
 * which lets the field readers index without checks. A field counts only when its bit in the
 * fields word is set, so readers ask isSet first and withPage updates the word together with the
 * values. Changes are made on a copy of the bytes, so an existing block stays as it was.
 * pageOptions turns the head into the options that a print document takes.
 */
#include "runtime/output/printer/PrinterSettingsBlock.h"

#include <algorithm>
#include <cstring>

namespace pardo {

namespace {

/// Offsets of the head's fields, all little-endian.
namespace head {
constexpr size_t kDeviceName = 0;
// Width of the device name and of the form name. text() stops at this width, so a stored name that
// fills it without a closing zero is still read correctly.
constexpr size_t kNameLength = 32;
constexpr size_t kSpecVersion = 32;
constexpr size_t kSize = 36;
constexpr size_t kFields = 40;
constexpr size_t kOrientation = 44;
constexpr size_t kPaperSize = 46;
constexpr size_t kPaperLength = 48;
constexpr size_t kPaperWidth = 50;
constexpr size_t kScale = 52;
constexpr size_t kCopies = 54;
constexpr size_t kPrintQuality = 58;
constexpr size_t kColour = 60;
constexpr size_t kDuplex = 62;
constexpr size_t kCollate = 68;
constexpr size_t kFormName = 70;
}  // namespace head

/// The bits of the fields word that mark a field as set.
namespace field {
constexpr uint32_t kOrientation = 0x1;
constexpr uint32_t kPaperSize = 0x2;
constexpr uint32_t kPaperLength = 0x4;
constexpr uint32_t kPaperWidth = 0x8;
constexpr uint32_t kScale = 0x10;
constexpr uint32_t kCopies = 0x100;
constexpr uint32_t kPrintQuality = 0x400;
constexpr uint32_t kColour = 0x800;
constexpr uint32_t kDuplex = 0x1000;
constexpr uint32_t kCollate = 0x8000;
constexpr uint32_t kFormName = 0x10000;
}  // namespace field

constexpr uint16_t kSpecVersion = 0x0401;
constexpr int16_t kPortrait = 1;
constexpr int16_t kLandscape = 2;
constexpr int16_t kMonochrome = 1;
constexpr int16_t kDuplexLongEdge = 2;
constexpr int16_t kDuplexShortEdge = 3;
constexpr int16_t kSimplex = 1;
constexpr int kTenthsPerMillimetre = 10;

/// The standard papers by their number in the head.
constexpr StandardPaper kPapers[] = {
    {1, "Letter"}, {3, "Tabloid"}, {5, "Legal"}, {7, "Executive"}, {8, "A3"}, {9, "A4"}, {11, "A5"}, {13, "B5"},
};

// Low byte first, without a bounds check: the vector must already reach past offset + 1.
void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    put16(bytes, offset, static_cast<uint16_t>(value));
    put16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

void putName(std::vector<uint8_t>& bytes, std::string_view deviceName) {
    // The whole field is cleared first, so that a shorter name leaves no tail of the longer one
    // before it.
    std::fill_n(bytes.begin() + head::kDeviceName, head::kNameLength, uint8_t{0});
    // One byte stays zero as the end of the name: a device name of 40 bytes is cut to 31.
    const size_t length = std::min(deviceName.size(), head::kNameLength - 1);
    std::memcpy(bytes.data() + head::kDeviceName, deviceName.data(), length);
}

}  // namespace

PrinterSettingsBlock PrinterSettingsBlock::defaultsFor(std::string_view deviceName) {
    // With all bytes zero the fields word marks nothing, so pageOptions() leaves its defaults
    // untouched.
    std::vector<uint8_t> bytes(kHeadSize, 0);
    putName(bytes, deviceName);
    put16(bytes, head::kSpecVersion, kSpecVersion);
    // The block has to state its own size, because fromBytes refuses one that gives less than 156.
    put16(bytes, head::kSize, static_cast<uint16_t>(kHeadSize));
    return PrinterSettingsBlock(std::move(bytes));
}

// Only the name field changes. The bytes after the head go along unread, even when they came from
// a different printer.
PrinterSettingsBlock PrinterSettingsBlock::forPrinter(std::string_view deviceName) const {
    if (deviceName == this->deviceName()) return *this;
    std::vector<uint8_t> bytes = m_bytes;
    putName(bytes, deviceName);
    return PrinterSettingsBlock(std::move(bytes));
}

std::optional<PrinterSettingsBlock> PrinterSettingsBlock::fromBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeadSize) return std::nullopt;
    PrinterSettingsBlock block(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The size is unsigned: without the cast, a stored 40000 would come out of field16 as -25536.
    const auto ownSize = static_cast<uint16_t>(block.field16(head::kSize));
    // A block of 220 bytes that gives its size as 200 is accepted and keeps all 220; one that
    // gives 240 is refused, as bytes would be missing.
    if (ownSize < kHeadSize || ownSize > bytes.size()) return std::nullopt;
    return block;
}

// The result is signed, so callers can meet negative values. The bytes 0x9A 0x0B give 0x0B9A,
// which is 2970.
int16_t PrinterSettingsBlock::field16(size_t offset) const {
    return static_cast<int16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
}

uint32_t PrinterSettingsBlock::field32(size_t offset) const {
    // Each half goes through uint16_t to stop sign extension. A low half of 0x8000, the collate
    // bit, would otherwise become 0xFFFF8000 and make every higher field look set.
    return static_cast<uint32_t>(static_cast<uint16_t>(field16(offset))) |
           (static_cast<uint32_t>(static_cast<uint16_t>(field16(offset + 2))) << 16);
}

bool PrinterSettingsBlock::isSet(uint32_t fieldBit) const {
    return (field32(head::kFields) & fieldBit) != 0;
}

std::string PrinterSettingsBlock::text(size_t offset, size_t length) const {
    const auto* begin = reinterpret_cast<const char*>(m_bytes.data() + offset);
    return std::string(begin, strnlen(begin, length));
}

std::span<const StandardPaper> PrinterSettingsBlock::standardPapers() {
    return kPapers;
}

std::string PrinterSettingsBlock::deviceName() const {
    return text(head::kDeviceName, head::kNameLength);
}

// A number outside kPapers also gives 0, so a caller cannot tell it from a paper that is not set.
int16_t PrinterSettingsBlock::paperNumber() const {
    if (!isSet(field::kPaperSize)) return 0;
    const int16_t number = field16(head::kPaperSize);
    const bool standard =
        std::ranges::any_of(kPapers, [number](const StandardPaper& paper) { return paper.number == number; });
    return standard ? number : 0;
}

// An orientation that is not marked as set counts as portrait here, while pageOptions() leaves it
// open.
bool PrinterSettingsBlock::isLandscape() const {
    return isSet(field::kOrientation) && field16(head::kOrientation) == kLandscape;
}

PrinterSettingsBlock PrinterSettingsBlock::withPage(int16_t paperNumber, bool landscape) const {
    std::vector<uint8_t> bytes = m_bytes;
    // The orientation is marked as set even for portrait, so the result no longer leaves it to the
    // printer.
    uint32_t fields = field32(head::kFields) | field::kOrientation;
    put16(bytes, head::kOrientation, static_cast<uint16_t>(landscape ? kLandscape : kPortrait));
    // A paper of a size of its own, or a form, stays unless another paper is chosen.
    if (paperNumber != this->paperNumber()) {
        // The length, width and form bits go too, since pageOptions() prefers a size to a paper
        // number. With fields 0xD (orientation, length, width) and paper 9, the word drops to 0x1
        // and then becomes 0x3.
        fields &= ~(field::kPaperSize | field::kPaperLength | field::kPaperWidth | field::kFormName);
        if (paperNumber != 0) fields |= field::kPaperSize;
        put16(bytes, head::kPaperSize, static_cast<uint16_t>(paperNumber));
    }
    put32(bytes, head::kFields, fields);
    return PrinterSettingsBlock(std::move(bytes));
}

platform::desktop::PageOptions PrinterSettingsBlock::pageOptions() const {
    using platform::desktop::PageOptions;
    PageOptions options;
    const auto has = [this](uint32_t bit) { return isSet(bit); };
    if (has(field::kOrientation))
        options.orientation = field16(head::kOrientation) == kLandscape ? PageOptions::Orientation::Landscape
                                                                        : PageOptions::Orientation::Portrait;
    // A size counts only when both sides are set and positive; with one side alone the paper
    // number decides.
    if (has(field::kPaperLength) && has(field::kPaperWidth) && field16(head::kPaperLength) > 0 &&
        field16(head::kPaperWidth) > 0) {
        // Lengths are stored in tenths of a millimetre and the division drops the rest: 2100 by
        // 2970 gives 210 by 297, and 2159 gives 215.
        options.paperWidthMm = field16(head::kPaperWidth) / kTenthsPerMillimetre;
        options.paperHeightMm = field16(head::kPaperLength) / kTenthsPerMillimetre;
    } else if (has(field::kPaperSize)) {
        const int16_t number = field16(head::kPaperSize);
        for (const StandardPaper& paper : kPapers) {
            // A number that is not in the table leaves the name empty, which lets the form name
            // below take its turn.
            if (paper.number == number) options.paperName = paper.name;
        }
    }
    // The form name comes last, used when neither a size nor a listed paper was found.
    if (options.paperName.empty() && options.paperWidthMm == 0 && has(field::kFormName))
        options.paperName = text(head::kFormName, head::kNameLength);
    // Negative values of scale, copies and resolution are raised to 0 before they reach the
    // options.
    if (has(field::kScale)) options.scalePercent = std::max<int16_t>(0, field16(head::kScale));
    if (has(field::kCopies)) options.copies = std::max<int16_t>(0, field16(head::kCopies));
    if (has(field::kPrintQuality)) options.resolution = std::max<int16_t>(0, field16(head::kPrintQuality));
    if (has(field::kColour)) options.monochrome = field16(head::kColour) == kMonochrome;
    if (has(field::kDuplex)) {
        const int16_t duplex = field16(head::kDuplex);
        // A value outside the three known ones gives Default, the same as leaving the choice open.
        options.duplex = duplex == kDuplexLongEdge    ? PageOptions::Duplex::LongEdge
                         : duplex == kDuplexShortEdge ? PageOptions::Duplex::ShortEdge
                         : duplex == kSimplex         ? PageOptions::Duplex::Off
                                                      : PageOptions::Duplex::Default;
    }
    if (has(field::kCollate)) options.collate = field16(head::kCollate) != 0;
    return options;
}

}  // namespace pardo
