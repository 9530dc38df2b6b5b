// A report job's set-up from its class, the records handed to it, the breaks of its sort levels and its totals.
#include "runtime/output/reports/ReportInstance.h"

#include <algorithm>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/jobs/PrintJobs.h"
#include "runtime/output/reports/ReportItemCodes.h"

namespace pardo {

namespace {

namespace rs = report_section;
namespace ro = report_option;
using namespace report_detail;

/// The reference item of the system class that names the sort field of the subtotals printing.
constexpr int16_t kSubtotalFieldItem = 123;
/// Sort values are compared on this many characters.
constexpr size_t kSortTextLength = 70;
constexpr int32_t kDefaultLinePoints = 12;
constexpr int16_t kMinLabelWidth = 200;
constexpr int32_t kLabelSpan = 30000;
constexpr uint8_t kNumberPlaces = 24;
/// The face of texts whose items name none.
constexpr std::string_view kReportFace = "Arial";
constexpr uint8_t kReportPoints = 10;
/// The screen's page without a printer.
constexpr Resolution kScreenGrid{96, 96};

/// The value may borrow from the item until the item changes.
void peekValue(const ItemRef& item, Value& value) {
    value.clear();
    // A reference with neither group nor number names no item, and the value stays cleared.
    if (item.groupCode() == 0 && item.itemNumber() == 0) return;
    currentItems().getItemValue(item, DataType::AsStored, 0, value);
}

// An owned copy, for values that must outlive a change of the item, such as those that
// printSubtotals saves.
Value readValue(const ItemRef& item) {
    Value value;
    peekValue(item, value);
    value.makeOwned();
    return value;
}

}  // namespace

ReportInstance::ReportInstance(DestinationCode code, OutputDestinations& destinations, PageDevice* device,
                               ItemList& report, ReportRunSettings settings)
    : PrintJob(Kind::Report, code, destinations, device), m_settings(std::move(settings)) {
    setResolutions(kScreenGrid, deviceResolution(), textResolution());
    FontSpec standard;
    setFontSpec(standard, kReportFace, kReportPoints, kVariableSwiss, 0, 0);
    setFont(standard);
    // Both of these destinations take rows, not pages, whatever the settings ask for.
    if (code == DestinationCode::Dde || code == DestinationCode::FeatureTarget) {
        m_settings.exportRows = true;
        m_settings.exportFormat = kLinkExportFormat;
    }
    m_settings.exportFormat = std::max<int16_t>(m_settings.exportFormat, 1);
    setExport(m_settings.exportRows);
    setPageSplit(m_settings.pagesAcross);
    // Further sort levels are dropped without an error.
    if (m_settings.sortLevels.size() > ReportRunSettings::kMaxSortLevels)
        m_settings.sortLevels.resize(ReportRunSettings::kMaxSortLevels);
    for (const ReportSortLevel& level : m_settings.sortLevels) m_levels.push_back({.settings = level});
    m_layout.read(report, m_settings.noSubtotalOrTotalSections);
    // Column 0 has no item of its own, so putTotalsIntoItems starts at column 1. It must be added
    // before scanItems appends the totalled fields.
    m_accumulators.push_back({});  // the record count
    scanItems();
}

ReportInstance::~ReportInstance() = default;

// Gives null for an unknown number and for an item that is not a graphic. The object belongs to
// the layout.
const PageObject* ReportInstance::pageObject(int16_t itemNumber) const {
    const auto& items = m_layout.items();
    const auto drawn = std::ranges::find(items, itemNumber, &ReportItem::number);
    return drawn == items.end() || !drawn->isGraphic() ? nullptr : &drawn->drawn;
}

OutputError ReportInstance::start(PrintJobs& jobs, TextPageSettings textSettings) {
    // Text destinations lay out their body from the margins as they open; devices give their resolution and page
    // only then, and the body is measured again inside the margins.
    const bool textDestination = isTextDestination(code());
    // An export prints no sections and printRecord leaves before accumulating, so margins, line
    // heights and accumulator rows are not set up for it.
    if (isExporting()) return jobs.open(*this, textSettings);
    if (textDestination) applySettings();
    if (const auto error = jobs.open(*this, textSettings); error != OutputError::None) return error;
    if (!textDestination) {
        applySettings();
        setPageMetrics(pageWidth(), pageHeight());
    }
    // Must run before the first record, because accumulate writes into the first row that this
    // creates.
    numberAccumulatorRows();
    measureLines();
    return OutputError::None;
}

void ReportInstance::applySettings() {
    setMargins(toDeviceWidth(m_settings.leftMargin), toDeviceHeight(m_settings.topMargin),
               toDeviceHeight(m_settings.bottomMargin));
    // A count of 0 prints no record section, but printRecord still assigns the section's
    // calculations.
    m_settings.repeatCount = std::max<int16_t>(m_settings.repeatCount, 0);
    if (!m_settings.labels) return;
    m_settings.labelWidth = std::max(m_settings.labelWidth, kMinLabelWidth);
    // The minimum width also keeps this division from dividing by zero. A width of 50 becomes 200,
    // and 200 labels across then become 30000 / 200 = 150.
    m_settings.labelsAcross =
        static_cast<int16_t>(std::min<int32_t>(m_settings.labelsAcross, kLabelSpan / m_settings.labelWidth));
    if (m_settings.labelsAcross <= 0) m_settings.labels = false;
    m_labelColumnWidth = toDeviceWidth(m_settings.labelWidth);
}

// Collects the totalled fields of the whole layout, and the items that subtotal and total sections
// calculate with. The section of an item is known from the last marker before it.
void ReportInstance::scanItems() {
    int16_t lastMarker = 0;
    for (const ReportItem& item : m_layout.items()) {
        if (item.isMarker()) {
            if (item.marker[0] == rs::kEndOfLayout) break;
            lastMarker = item.marker[0];
            continue;
        }
        if (item.isField() && item.has(ro::kTotalled)) addAccumulator(item);
        // What subtotals and totals calculate with is put back to its value at the last record while they print.
        if (rs::isSubtotalOrTotals(lastMarker) && (item.isText() || item.hasCalculation()))
            addCalculationReferences(item);
    }
}

// Each item is totalled once: if several fields total the same item, the first one in the layout
// decides the kind. A kind outside the known range counts as a sum.
void ReportInstance::addAccumulator(const ReportItem& item) {
    const bool known =
        std::ranges::any_of(m_accumulators, [&](const Accumulator& a) { return a.item.sameItem(item.dataName); });
    if (known || item.dataName.itemNumber() == 0) return;
    const Value current = readValue(item.dataName);
    const uint8_t places = current.type() == DataType::Number ? current.subtype() : kNumberPlaces;
    const bool knownKind = item.totalKind >= static_cast<int16_t>(TotalKind::Sum) &&
                           item.totalKind <= static_cast<int16_t>(TotalKind::Maximum);
    const TotalKind kind = knownKind ? static_cast<TotalKind>(item.totalKind) : TotalKind::Sum;
    m_accumulators.push_back({.item = item.dataName, .kind = kind, .places = places});
    // An average takes two neighbouring columns, the sum and then the number of values. accumulate
    // and putTotalsIntoItems rely on the count being at column + 1.
    if (kind == TotalKind::Average)
        m_accumulators.push_back({.item = item.dataName, .kind = TotalKind::AverageCount, .places = 0});
    // The totalled item is held even if it is a file field, because putTotalsIntoItems overwrites
    // it with the total and the record's own value must come back afterwards.
    addReferencedValues(item, true);
}

// The flag concerns only the item's own data name; file fields named in its calculation are not
// held in either case.
void ReportInstance::addReferencedValues(const ReportItem& item, bool withFileFields) {
    if (!item.dataName.isEmpty() && (withFileFields || !item.dataName.isFileField())) addHeldValue(item.dataName);
    addCalculationReferences(item);
}

// Finds the items that a calculation names by walking its tokens beside their classes, one class
// for each byte.
void ReportInstance::addCalculationReferences(const ReportItem& item) {
    if (!item.hasCalculation()) return;
    const Calculation calculation = item.calculation();
    const std::vector<uint8_t> classes =
        evaluator().classifyParameterText(asText(calculation.tokens), static_cast<int>(calculation.kind));
    constexpr uint8_t kItemToken = 2;
    for (size_t at = 0; at < calculation.tokens.size() && at < classes.size(); ++at) {
        if (classes[at] != kItemToken) continue;
        ItemRef named;
        const size_t length = named.readTokens(m_layout.scope(), calculation.tokens.subspan(at));
        if (length == 0) continue;
        if (!named.isEmpty() && !named.isFileField()) addHeldValue(named);
        // Skips the rest of the reference, so that its inner bytes are not read as tokens. A
        // reference of 4 bytes at 3 sets this to 6, and the loop goes on at 7.
        at += length - 1;
    }
}

// An item must be held only once: a second entry would save the value that printSubtotals had
// already put in for the first, and restoring it would lose the current record's value.
void ReportInstance::addHeldValue(const ItemRef& item) {
    if (std::ranges::none_of(m_held, [&](const HeldValue& held) { return held.item.sameItem(item); }))
        m_held.push_back({.item = item});
}

// Rows count from 1, from the innermost level outwards, with the totals last. If levels 1 and 3 of
// three print subtotals, level 3 gets row 1, level 1 row 2 and the totals row 3. The accumulators
// must be complete by now, since their number fixes the columns.
void ReportInstance::numberAccumulatorRows() {
    int16_t row = 0;
    for (size_t level = m_levels.size(); level >= 1; --level) {
        const ReportSortLevel& settings = m_levels[level - 1].settings;
        if (!settings.printSubtotals) continue;
        m_layout.section(rs::subtotalOf(static_cast<int>(level))).accumulatorRow = ++row;
        // At a break the record already has the new value of the sort field; holding it lets the
        // subtotal show the value of the group that ended.
        addHeldValue(settings.field);
    }
    m_layout.section(rs::kTotals).accumulatorRow = ++row;
    m_rows.assign(static_cast<size_t>(row), std::vector<Value>(m_accumulators.size()));
}

// A line is as high as its highest font, and a line without such items keeps the default. The
// first font replaces the default even if it is lower: with a default of 16, a single font of 9
// gives 9, and fonts of 14 and 20 give 20.
void ReportInstance::measureLines() {
    const auto defaultHeight = static_cast<int16_t>(pointsToDevice(code(), kDefaultLinePoints));
    std::array<bool, ReportLayout::kLines> measured{};
    m_lineHeights.fill(defaultHeight);
    for (const ReportItem& item : m_layout.items()) {
        if (item.line < 0 || item.line >= ReportLayout::kLines) continue;
        auto& height = m_lineHeights[static_cast<size_t>(item.line)];
        auto& seen = measured[static_cast<size_t>(item.line)];
        if (item.isMarker()) {
            // A marker's line takes no room, and the test for a height of 0 below keeps later
            // items on it from giving it any.
            height = 0;
            seen = true;
        } else if ((item.isField() || item.isText()) && !item.has(ro::kNoFontHeight) && height != 0) {
            const auto itemHeight = static_cast<int16_t>(fontHeight(item.hasFont ? item.font : font()));
            height = seen ? std::max(height, itemHeight) : itemHeight;
            seen = true;
        }
    }
    const auto [first, last] = m_layout.itemRange(rs::kPageFooter);
    const ReportSection& footer = m_layout.section(rs::kPageFooter);
    m_footerHeight = 0;
    if (footer.isDefined() && first <= last)
        for (int line = footer.firstLine; line <= std::min<int>(footer.lastLine, ReportLayout::kLines - 1); ++line)
            m_footerHeight = static_cast<int16_t>(m_footerHeight + m_lineHeights[static_cast<size_t>(line)]);
}

// Records.

const Value& ReportInstance::recordValue(const ItemRef& item) {
    // A value is read from its item once per generation. Code that changes items must call
    // forgetRecordValues afterwards, as setReportItem does, or old values go on being used.
    RecordValue& entry = valueSlotOf(item);
    if (entry.generation != m_valueGeneration) {
        peekValue(item, entry.value);
        entry.generation = m_valueGeneration;
    }
    return entry.value;
}

ReportInstance::RecordValue& ReportInstance::findValueSlot(const ItemRef& item) {
    // The references are the report's own and stay where they are, so each is matched to its value once.
    const auto slot = std::ranges::find(m_valueSlots, &item, &ValueSlot::reference);
    // The quick match is by address, so callers must not pass a temporary reference: another one
    // could later stand at the same address.
    if (slot != m_valueSlots.end()) {
        m_lastSlot = static_cast<size_t>(slot - m_valueSlots.begin());
        return *slot->value;
    }
    // Different references to the same item share one entry, so the item is read once for all of
    // them.
    const auto known =
        std::ranges::find_if(m_values, [&](const RecordValue& kept) { return kept.item.sameItem(item); });
    RecordValue& entry = known != m_values.end() ? *known : m_values.emplace_back(RecordValue{.item = item});
    m_lastSlot = m_valueSlots.size();
    // The slot keeps a pointer to the entry, so entries must not move when m_values grows.
    m_valueSlots.push_back({&item, &entry});
    return entry;
}

void ReportInstance::setReportItem(const ItemRef& item, const Value& value) {
    currentItems().setItemValue(item, value);
    forgetRecordValues();
}

// Handles one record in a fixed order: breaks, headings, record section, totals. Breaks come
// before accumulate so that the subtotals of the ended group do not include this record.
OutputError ReportInstance::printRecord() {
    if (isCancelled()) return OutputError::UserBreak;
    forgetRecordValues();
    // Comes before the breaks, so that a sort level on the first field's data name compares the
    // value calculated for this record.
    evaluateFirstField();
    if (isExporting()) {
        setRecordsPrinted(++m_records);
        return static_cast<OutputError>(exportRecord());
    }
    // Must see the count before it is raised: a count of 0 tells detectBreaks that there is no
    // earlier group to close.
    detectBreaks();
    ++m_records;
    setRecordsPrinted(m_records);
    if (m_groupStart) printGroupStart();
    const ReportSection& record = m_layout.section(rs::kRecord);
    for (int copy = 0; copy < m_settings.repeatCount && record.isDefined() && !isCancelled(); ++copy) {
        printSection(rs::kRecord);
        flushPages();
    }
    // Without a record section nothing else in this method would begin the page that a subtotal
    // left pending.
    if (m_layout.section(rs::kRecord).isDefined() == false && m_pagePending) beginPendingPage();
    // Printing the section would have assigned these; without copies they are assigned here, so
    // that accumulate and later calculations find this record's values.
    if (m_settings.repeatCount == 0) assignRecordCalculations();
    accumulate();
    return isCancelled() ? OutputError::UserBreak : OutputError::None;
}

// Applies only if the layout's very first item is a calculated field with a data name to assign
// to.
void ReportInstance::evaluateFirstField() {
    const auto& items = m_layout.items();
    if (items.empty()) return;
    const ReportItem& first = items.front();
    if (first.isField() && first.has(ro::kCalculated) && first.hasCalculation() && !first.dataName.isEmpty())
        assignCalculation(first);
}

void ReportInstance::assignRecordCalculations() {
    const auto [first, last] = m_layout.itemRange(rs::kRecord);
    // The end of the range is exclusive.
    for (size_t at = first; at < last; ++at) {
        const ReportItem& item = m_layout.items()[at];
        if (item.isField() && item.has(ro::kCalculated) && item.hasCalculation() && !item.dataName.isEmpty())
            assignCalculation(item);
    }
}

void ReportInstance::printRecordUnlessCancelled() {
    if (isCancelled()) return;
    printRecord();
    if (!isCancelled()) flushPages();
}

// Compares each sort field with its value at the record before. Levels run from the outermost to
// the innermost, and the first one that changed decides how far the subtotals go.
bool ReportInstance::detectBreaks() {
    bool broke = false;
    for (size_t n = 0; n < m_levels.size(); ++n) {
        Level& level = m_levels[n];
        if (level.settings.field.itemNumber() == 0) continue;
        const Value& value = recordValue(level.settings.field);
        // A null is compared as the text shown for nulls, so consecutive nulls form one group.
        std::string_view text = value.isNull() ? resourceText(kNullText) : value.peekText(m_scratchText);
        // Values that differ only after the 70th character do not break the group.
        text = text.substr(0, kSortTextLength);
        if (level.settings.upperCase) {
            // The conversion works in place, so it needs a copy; the text may belong to the item.
            m_upperText.assign(text);
            upperCaseBuffer({reinterpret_cast<uint8_t*>(m_upperText.data()), m_upperText.size()});
            text = m_upperText;
        }
        level.unchanged = m_records > 0 && text == level.previous;
        if (level.unchanged) continue;
        level.previous.assign(text);
        // One call closes the inner levels too: if level 2 of three changes, printSubtotals takes
        // level 3 and then level 2. The loop still goes on, so that the inner levels remember
        // their new values.
        if (broke || m_records == 0) continue;
        broke = true;
        printSubtotals(rs::subtotalOf(static_cast<int>(n + 1)));
        flushPages();
    }
    return broke;
}

void ReportInstance::printGroupStart() {
    // Sort fields that print blank when unchanged must show their values again at the start of a
    // group.
    for (Level& level : m_levels) level.unchanged = false;
    endLabelRow();
    printSection(rs::kGroupHeading);
    flushPages();
    for (size_t n = 0; n < m_levels.size(); ++n) {
        // The flag is set when a level's subtotals print and is used up here, so a heading prints
        // once for it.
        if (!m_levels[n].printed) continue;
        m_levels[n].printed = false;
        printSection(rs::headingOf(static_cast<int>(n + 1)));
        flushPages();
    }
    m_groupStart = false;
}

void ReportInstance::accumulate() {
    // Remembers the values of this record, since the items already belong to the next one when a
    // break is found.
    for (HeldValue& held : m_held) {
        held.last = recordValue(held.item);
        held.last.makeOwned();
    }
    // Records are added to the first row only; the others get their sums when rollRow passes a
    // finished row on.
    std::vector<Value>& row = m_rows.front();
    const Value one = Value::ofNumber(1, 0);
    for (size_t column = 0; column < m_accumulators.size(); ++column) {
        const Accumulator& accumulator = m_accumulators[column];
        Value& cell = row[column];
        if (accumulator.countsRecords()) {
            addToCell(cell, TotalKind::Count, one, 0);
            continue;
        }
        const Value& value = recordValue(accumulator.item);
        if (value.isNull()) {
            // Passing over the count column keeps nulls out of the average: 10, null and 20 give a
            // sum of 30, a count of 2 and an average of 15.
            if (accumulator.kind == TotalKind::Average) ++column;  // nor is the value counted
            continue;
        }
        addToCell(cell, accumulator.kind, value, accumulator.places);
    }
}

// Adds one value to a cell, where a null cell means that nothing was added yet. Counts ignore the
// value itself and go up by one.
void ReportInstance::addToCell(Value& cell, TotalKind kind, const Value& value, uint8_t places) {
    const double number = value.getNumber();
    switch (kind) {
        case TotalKind::Count:
        case TotalKind::AverageCount: cell = Value::ofNumber((cell.isNull() ? 0 : cell.getNumber()) + 1, 0); return;
        case TotalKind::Minimum:
        case TotalKind::Maximum: {
            // The first value is taken whatever it is, so minima and maxima do not start from 0.
            const bool takes =
                cell.isNull() || (kind == TotalKind::Minimum ? number < cell.getNumber() : number > cell.getNumber());
            if (takes)
                cell = Value::ofNumber(
                    number, std::max(places, value.type() == DataType::Number ? value.subtype() : uint8_t{0}));
            return;
        }
        default: {
            // The places of a sum only grow: a cell with 2 places stays at 2 if the column has 0.
            const uint8_t kept = std::max(cell.isNull() ? uint8_t{0} : cell.subtype(), places);
            cell = Value::ofNumber((cell.isNull() ? 0 : cell.getNumber()) + number, kept);
        }
    }
}

// Subtotals and totals.

void ReportInstance::printSubtotals(int upTo) {
    // Section numbers rise from the innermost subtotal to the totals, and a section's level is
    // kTotals minus its number. Each section printed shows its row, which is then added to the row
    // after it.
    bool newPage = false;
    bool labelRowEnded = false;
    for (int number = rs::kFirstSubtotal; number <= upTo; ++number) {
        const int row = m_layout.section(number).accumulatorRow;
        // Row 0 marks a section without subtotals; its level is passed over and the sums stay for
        // the next printing section.
        if (row == 0) continue;
        if (!std::exchange(labelRowEnded, true)) endLabelRow();
        for (HeldValue& held : m_held) {
            // The sections must print with the last record of the ended group, while the current
            // record's values wait in saved.
            held.saved = readValue(held.item);
            setReportItem(held.item, held.last);
        }
        // Must follow the loop above: a totalled item is held as well, and its last value would
        // otherwise overwrite the total.
        putTotalsIntoItems(row - 1);
        if (number != rs::kTotals) pointAtSortField(rs::kTotals - number);
        printSection(number);
        // The totals have the last row, so there is no row after it for rollRow to add to.
        if (number == rs::kTotals) continue;
        const int level = rs::kTotals - number;
        m_levels[static_cast<size_t>(level - 1)].printed = true;
        // Gives the items back to the current record, before the next section saves them again and
        // before the record itself prints.
        for (const HeldValue& held : m_held) setReportItem(held.item, held.saved);
        rollRow(row - 1);
        // One printed level that asks for a new page is enough, whichever of the levels it is.
        newPage = newPage || m_levels[static_cast<size_t>(level - 1)].settings.newPageAfterSubtotals;
    }
    if (newPage || upTo == rs::kTotals) {
        if (pagesBegun() > 1 || m_layout.footerOnFirstPage()) printSection(rs::kPageFooter);
    }
    if (newPage && upTo != rs::kTotals) {
        endLabelRow();
        endPage();
        // The next page is only noted here and begins when something is to be printed on it.
        m_pagePending = true;
    }
}

void ReportInstance::pointAtSortField(int level) {
    const ItemRef subtotalField(m_layout.scope(), item_group::kSystem, kSubtotalFieldItem);
    // Has an effect only if the current items are a RecordContext; otherwise the subtotal prints
    // without this reference being set.
    if (auto* context = dynamic_cast<RecordContext*>(&currentItems()))
        (void)context->setItemReference(subtotalField, m_levels[static_cast<size_t>(level - 1)].settings.field);
}

void ReportInstance::putTotalsIntoItems(int row) {
    const std::vector<Value>& cells = m_rows[static_cast<size_t>(row)];
    for (size_t column = 1; column < m_accumulators.size(); ++column) {
        const Accumulator& accumulator = m_accumulators[column];
        // The count is used up by the average in the column before it and has no item to show it.
        if (accumulator.kind == TotalKind::AverageCount) continue;
        if (accumulator.kind != TotalKind::Average) {
            setReportItem(accumulator.item, cells[column]);
            continue;
        }
        const Value& sum = cells[column];
        const double count = cells[column + 1].isNull() ? 0 : cells[column + 1].getNumber();
        // A group whose values were all null has a count of 0 and shows 0, which also avoids a
        // division by zero.
        const double average = count == 0 || sum.isNull() ? 0 : sum.getNumber() / count;
        setReportItem(accumulator.item, Value::ofNumber(average, sum.isNull() ? accumulator.places : sum.subtype()));
    }
}

// Adds a printed row to the next one and empties it for the next group. Inner subtotals of 30 and
// 12 thus give 42 in the row after. The given row must not be the last.
void ReportInstance::rollRow(int row) {
    std::vector<Value>& cells = m_rows[static_cast<size_t>(row)];
    std::vector<Value>& next = m_rows[static_cast<size_t>(row + 1)];
    for (size_t column = 0; column < cells.size(); ++column) {
        Value& cell = cells[column];
        const TotalKind kind = m_accumulators[column].kind;
        const bool extreme = kind == TotalKind::Minimum || kind == TotalKind::Maximum;
        if (!cell.isNull()) {
            if (extreme) {
                addToCell(next[column], kind, cell, cell.subtype());
            } else {
                const uint8_t places =
                    std::max(next[column].isNull() ? uint8_t{0} : next[column].subtype(), cell.subtype());
                // Counts are added here as numbers, because addToCell would raise a count by only
                // one, however many records the cell stands for.
                next[column] =
                    Value::ofNumber((next[column].isNull() ? 0 : next[column].getNumber()) + cell.getNumber(), places);
            }
        }
        // A minimum or maximum goes back to null, since a 0 would win against the next group's
        // values. Sums restart at 0 and keep their places.
        if (extreme)
            cell.clear();
        else
            cell = Value::ofNumber(0, cell.isNull() ? m_accumulators[column].places : cell.subtype());
    }
}

int32_t ReportInstance::endReport() {
    // Set first, so that the early return for an empty or cancelled report leaves it incomplete.
    setComplete(false);
    if (pagesBegun() == 0 || isCancelled()) return pagesBegun();
    if (isExporting())
        endExport();
    else
        printSubtotals(rs::kTotals);
    endLabelRow();
    endPage();
    flushPages();
    // Asked again, because the user or an error may have cancelled the job while the last sections
    // or the export's end were written.
    setComplete(!isCancelled());
    return pagesBegun();
}

}  // namespace pardo
