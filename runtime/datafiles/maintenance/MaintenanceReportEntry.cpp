/*
 * Turns an entry of the report into its line of text and decides how its state may change. Both
 * rest on one table with a row for each finding, which gives the text, the details that fill it,
 * the state after a repair and the detail that tells one problem from another. Names are looked up
 * when the text is asked for, so an entry with a file needs that file to be there still.
 */
#include "runtime/datafiles/maintenance/MaintenanceReportEntry.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "runtime/datafiles/maintenance/SegmentMaintenance.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

/// What fills a "$" of an entry's text, and what tells the problems of one type apart.
enum class Detail { None, Slot, Index, Address, Number, SecondNumber, FileName };

// A row whose afterRepair is left at Information describes a mere message. It never becomes open,
// and so no repair marks it.
struct Kind {
    TextId text{};
    std::array<Detail, 4> details{};
    FindingState afterRepair = FindingState::Information;  ///< Information for what is no problem
    Detail identity = Detail::None;
};

using enum Detail;
using enum FindingState;

/// In the order of Finding.
constexpr Kind kKinds[] = {
    {},
    {TextId{12621}, {Address}, Repaired},
    {TextId{12622}},
    {TextId{12623}, {Slot}, Repaired, Slot},
    {TextId{12624}, {Slot}},
    {TextId{12625}, {Slot, Address}, Repaired, Address},
    {TextId{12626}, {Slot, Address}, Repaired, Address},
    {TextId{12627}, {Slot, Number, Address}, Repaired, Address},
    {TextId{12634}, {Slot, Address}, Repaired, Address},
    {TextId{12628}, {Index, Slot}, Rebuilt, Index},
    {TextId{12629}, {Index, Slot}, Repaired, Index},
    {TextId{12636}, {Index, Slot, Address, Number}, Repaired, Index},
    {TextId{12635}, {Index, Slot, Number, Address}, Repaired, Index},
    {TextId{12637}, {Address}, Removed, Address},
    {TextId{12638}, {Slot, Address}, Repaired, Slot},
    {TextId{12630}, {FileName}},
    {TextId{12631}},
    {TextId{12632}},
    {TextId{12633}},
    {TextId{12640}, {Slot}, Repaired, Slot},
    {TextId{12641}, {Slot, Number, SecondNumber}},
};
// This catches a missing row but not two that are swapped. A new finding at the end of the enum
// must be named here too.
static_assert(std::size(kKinds) == static_cast<size_t>(Finding::RecordRenumbered) + 1);

/// The texts of the states from Open on follow this one.
constexpr TextId kStateTexts{12660};
constexpr int kTextColumn = 12;

// A number outside the table, a negative one included, gets the empty first row, which counts as
// no problem.
const Kind& kindOf(Finding type) {
    const auto number = static_cast<size_t>(type);
    return kKinds[number < std::size(kKinds) ? number : 0];
}

// The entry must have a file, as several of the details dereference it; text() sees to that.
std::string detailText(const MaintenanceReportEntry& entry, Detail detail) {
    Operation reading;
    const BlockAddress& address = entry.address;
    switch (detail) {
        case Slot: return slotName(reading, *entry.file, entry.slot);
        case Index: return indexDescription(reading, *entry.file, entry.index);
        case Address:
            return address.isNull() ? "" : fmt::format("{}:{}:{}", address.segment, address.block, address.slot);
        case Number: return std::to_string(entry.number);
        case SecondNumber: return std::to_string(entry.secondNumber);
        case FileName: return fromUtf8(segmentFileName(*entry.file, 1, false));
        case None: break;
    }
    return {};
}

}  // namespace

bool MaintenanceReportEntry::isProblem() const {
    return stateAfterRepair() != Information;
}

FindingState MaintenanceReportEntry::stateAfterRepair() const {
    return kindOf(type).afterRepair;
}

// The detail to compare comes from the table. ChainsBroken goes by class, so mending class 3
// leaves the finding of class 4 open, while FreeSpaceWrong has no identity and one repair settles
// all of that type in the file.
bool MaintenanceReportEntry::isSettledBy(const MaintenanceReportEntry& mended) const {
    if (file != mended.file || type != mended.type) return false;
    switch (kindOf(type).identity) {
        case Slot: return slot == mended.slot;
        case Index: return index == mended.index;
        case Address: return mended.address.isNull() || address == mended.address;
        default: return true;
    }
}

CountedString MaintenanceReportEntry::text() const {
    CountedString message(resourceText(kindOf(type).text));
    message.dollarsToNul();
    // The details fill the gaps in the order of the table row. All four places are used, the spare
    // ones with empty text, and an entry without a file gets empty text throughout.
    for (const Detail detail : kindOf(type).details) message.substituteNul(file ? detailText(*this, detail) : "");
    message.trimSpaces(false, true);
    // Titles and interruptions stand at the left margin without a state, and an empty line stays
    // empty.
    if (message.empty() || type == Finding::Title || type == Finding::Interrupted) return message;

    CountedString line;
    // Open is 1 and Repaired is 2, so they take the texts 12661 and 12662. Information shows no
    // word, but its message still begins at the common column.
    if (state != Information) line = resourceText(kStateTexts + static_cast<int>(state));
    line.putAtColumn(message, kTextColumn, false, false);
    return line;
}

}  // namespace pardo
