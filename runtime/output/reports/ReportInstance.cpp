#include "runtime/output/reports/ReportInstance.h"

#include <algorithm>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/desktop/colours/ColourTable.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/formats/FormatKind.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/jobs/PrintJobs.h"

namespace pardo {

namespace {

namespace rs = report_section;
namespace ro = report_option;

constexpr TextId kNullText{25015};
/// The reference item of the system class that names the sort field of the subtotals printing.
constexpr int16_t kSubtotalFieldItem = 123;
/// A value map in a field's calculation: "/" value "=" text, up to the next "/".
constexpr char kMapSeparator = '/';
constexpr char kMapEquals = '=';
/// Sort values are compared on this many characters.
constexpr size_t kSortTextLength = 70;
constexpr int32_t kDefaultLinePoints = 12;
constexpr int16_t kMinLabelWidth = 200;
constexpr int32_t kLabelSpan = 30000;
constexpr int32_t kUnlimitedLines = 32000;
/// From this line limit on, the lines that a wrapped text leaves empty take no room.
constexpr int32_t kOpenEndedLimit = 240;
constexpr int32_t kLinesBetweenBreakChecks = 20;
constexpr int16_t kNoRightEdge = 30000;
/// Each number is followed by this character unless it is negative and in parentheses.
constexpr char kNumberTrail = static_cast<char>(160);
constexpr char kFullStop = '.';
/// In a styled text, 14 and the byte after it choose a font of the report's font table, 15 and the byte a colour.
constexpr std::string_view kStyleCodes = "\x0e\x0f";
constexpr uint8_t kNumberPlaces = 24;
/// The face of texts whose items name none.
constexpr std::string_view kReportFace = "Arial";
constexpr uint8_t kReportPoints = 10;
/// The screen's page without a printer.
constexpr Resolution kScreenGrid{96, 96};

/// Errors of an export from this number on have a message for the user.
constexpr int32_t kFirstExportMessage = 100;
constexpr int32_t kExportUserBreak = 3;

/// Numbers are written with the exchange decimal separator while a row goes out.
class ExchangeDecimalSeparator {
public:
    explicit ExchangeDecimalSeparator(char separator)
        : m_display(std::exchange(settings().decimalSeparator, separator)) {}
    ExchangeDecimalSeparator(const ExchangeDecimalSeparator&) = delete;
    ExchangeDecimalSeparator& operator=(const ExchangeDecimalSeparator&) = delete;
    ~ExchangeDecimalSeparator() { settings().decimalSeparator = m_display; }

private:
    char m_display;
};

enum Alignment : int16_t { kLeft = 0, kRight = 1, kCentre = 2, kUnlimited = 3 };
enum PositionMode : int16_t { kAfterStart = 1, kAfterEnd = 2, kFromPageTop = 3, kFromPageBottom = 4 };
enum PageBreakMode : int16_t { kAlways = 1, kWhenNoRoom = 2 };

/// The value may borrow from the item until the item changes.
void peekValue(const ItemRef& item, Value& value) {
    value.clear();
    if (item.groupCode() == 0 && item.itemNumber() == 0) return;
    currentItems().getItemValue(item, DataType::AsStored, 0, value);
}

Value readValue(const ItemRef& item) {
    Value value;
    peekValue(item, value);
    value.makeOwned();
    return value;
}

bool isZeroLike(const Value& value) {
    if (value.isNull()) return true;
    switch (value.type()) {
        case DataType::Number:
        case DataType::Integer: return value.getNumber() == 0;
        default: return value.isEmpty();
    }
}

/// A number's text, or a text that reads as one.
bool isPlainNumber(const Value& value, std::string_view text) {
    if (text.empty()) return false;
    if (value.type() == DataType::Number || value.type() == DataType::Integer || value.type() == DataType::Sequence)
        return true;
    bool ok = false;
    Value::ofText(text).getNumber(&ok);
    return ok;
}

/// Appends the number's text with thousands separators every three digits left of the decimal separator, never
/// straight after a minus sign.
void appendGrouped(std::string_view text, std::string& out) {
    const size_t point = std::min(text.find(settings().decimalSeparator), text.size());
    const size_t firstDigit = !text.empty() && text[0] == '-' ? 1 : 0;
    out.append(text.substr(0, firstDigit));
    for (size_t at = firstDigit; at < point; ++at) {
        if (at > firstDigit && (point - at) % 3 == 0) out += settings().thousandsSeparator;
        out += text[at];
    }
    out.append(text.substr(point));
}

/// Where the text's first line ends: at a carriage return or a line feed, else at its end.
size_t lineEnd(std::string_view text) {
    return static_cast<size_t>(std::ranges::find_if(text, [](char c) { return c == '\r' || c == '\n'; }) -
                               text.begin());
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ReportInstance::ReportInstance(DestinationCode code, OutputDestinations& destinations, PageDevice* device,
                               ItemList& report, ReportRunSettings settings)
    : PrintJob(Kind::Report, code, destinations, device), m_settings(std::move(settings)) {
    setResolutions(kScreenGrid, deviceResolution(), textResolution());
    FontSpec standard;
    setFontSpec(standard, kReportFace, kReportPoints, kVariableSwiss, 0, 0);
    setFont(standard);
    if (code == DestinationCode::Dde || code == DestinationCode::FeatureTarget) {
        m_settings.exportRows = true;
        m_settings.exportFormat = kLinkExportFormat;
    }
    m_settings.exportFormat = std::max<int16_t>(m_settings.exportFormat, 1);
    setExport(m_settings.exportRows);
    setPageSplit(m_settings.pagesAcross);
    if (m_settings.sortLevels.size() > ReportRunSettings::kMaxSortLevels)
        m_settings.sortLevels.resize(ReportRunSettings::kMaxSortLevels);
    for (const ReportSortLevel& level : m_settings.sortLevels) m_levels.push_back({.settings = level});
    m_layout.read(report, m_settings.noSubtotalOrTotalSections);
    m_accumulators.push_back({});  // the record count
    scanItems();
}

ReportInstance::~ReportInstance() = default;

OutputError ReportInstance::start(PrintJobs& jobs, TextPageSettings textSettings) {
    // Text destinations lay out their body from the margins as they open; devices give their resolution and page
    // only then, and the body is measured again inside the margins.
    const bool textDestination = isTextDestination(code());
    if (isExporting()) return jobs.open(*this, textSettings);
    if (textDestination) applySettings();
    if (const auto error = jobs.open(*this, textSettings); error != OutputError::None) return error;
    if (!textDestination) {
        applySettings();
        setPageMetrics(pageWidth(), pageHeight());
    }
    numberAccumulatorRows();
    measureLines();
    return OutputError::None;
}

void ReportInstance::applySettings() {
    setMargins(toDeviceWidth(m_settings.leftMargin), toDeviceHeight(m_settings.topMargin),
               toDeviceHeight(m_settings.bottomMargin));
    m_settings.repeatCount = std::max<int16_t>(m_settings.repeatCount, 0);
    if (!m_settings.labels) return;
    m_settings.labelWidth = std::max(m_settings.labelWidth, kMinLabelWidth);
    m_settings.labelsAcross =
        static_cast<int16_t>(std::min<int32_t>(m_settings.labelsAcross, kLabelSpan / m_settings.labelWidth));
    if (m_settings.labelsAcross <= 0) m_settings.labels = false;
    m_labelColumnWidth = toDeviceWidth(m_settings.labelWidth);
}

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
    if (kind == TotalKind::Average)
        m_accumulators.push_back({.item = item.dataName, .kind = TotalKind::AverageCount, .places = 0});
    addReferencedValues(item, true);
}

void ReportInstance::addReferencedValues(const ReportItem& item, bool withFileFields) {
    if (!item.dataName.isEmpty() && (withFileFields || !item.dataName.isFileField())) addHeldValue(item.dataName);
    addCalculationReferences(item);
}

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
        at += length - 1;
    }
}

void ReportInstance::addHeldValue(const ItemRef& item) {
    if (std::ranges::none_of(m_held, [&](const HeldValue& held) { return held.item.sameItem(item); }))
        m_held.push_back({.item = item});
}

void ReportInstance::numberAccumulatorRows() {
    int16_t row = 0;
    for (size_t level = m_levels.size(); level >= 1; --level) {
        const ReportSortLevel& settings = m_levels[level - 1].settings;
        if (!settings.printSubtotals) continue;
        m_layout.section(rs::subtotalOf(static_cast<int>(level))).accumulatorRow = ++row;
        addHeldValue(settings.field);
    }
    m_layout.section(rs::kTotals).accumulatorRow = ++row;
    m_rows.assign(static_cast<size_t>(row), std::vector<Value>(m_accumulators.size()));
}

void ReportInstance::measureLines() {
    const auto defaultHeight = static_cast<int16_t>(pointsToDevice(code(), kDefaultLinePoints));
    std::array<bool, ReportLayout::kLines> measured{};
    m_lineHeights.fill(defaultHeight);
    for (const ReportItem& item : m_layout.items()) {
        if (item.line < 0 || item.line >= ReportLayout::kLines) continue;
        auto& height = m_lineHeights[static_cast<size_t>(item.line)];
        auto& seen = measured[static_cast<size_t>(item.line)];
        if (item.isMarker()) {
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
    // The references are the report's own and stay where they are, so each is matched to its value once.
    const auto slot = std::ranges::find(m_valueSlots, &item, &ValueSlot::reference);
    RecordValue* entry = slot != m_valueSlots.end() ? slot->value : nullptr;
    if (entry == nullptr) {
        const auto known =
            std::ranges::find_if(m_values, [&](const RecordValue& kept) { return kept.item.sameItem(item); });
        entry = known != m_values.end() ? &*known : &m_values.emplace_back(RecordValue{.item = item});
        m_valueSlots.push_back({&item, entry});
    }
    if (entry->generation != m_valueGeneration) {
        peekValue(item, entry->value);
        entry->generation = m_valueGeneration;
    }
    return entry->value;
}

void ReportInstance::setReportItem(const ItemRef& item, const Value& value) {
    currentItems().setItemValue(item, value);
    forgetRecordValues();
}

OutputError ReportInstance::printRecord() {
    if (isCancelled()) return OutputError::UserBreak;
    forgetRecordValues();
    evaluateFirstField();
    if (isExporting()) {
        setRecordsPrinted(++m_records);
        return static_cast<OutputError>(exportRecord());
    }
    detectBreaks();
    ++m_records;
    setRecordsPrinted(m_records);
    if (m_groupStart) printGroupStart();
    const ReportSection& record = m_layout.section(rs::kRecord);
    for (int copy = 0; copy < m_settings.repeatCount && record.isDefined() && !isCancelled(); ++copy) {
        printSection(rs::kRecord);
        flushPages();
    }
    if (m_layout.section(rs::kRecord).isDefined() == false && m_pagePending) beginPendingPage();
    if (m_settings.repeatCount == 0) assignRecordCalculations();
    accumulate();
    return isCancelled() ? OutputError::UserBreak : OutputError::None;
}

void ReportInstance::evaluateFirstField() {
    const auto& items = m_layout.items();
    if (items.empty()) return;
    const ReportItem& first = items.front();
    if (first.isField() && first.has(ro::kCalculated) && first.hasCalculation() && !first.dataName.isEmpty())
        assignCalculation(first);
}

void ReportInstance::assignRecordCalculations() {
    const auto [first, last] = m_layout.itemRange(rs::kRecord);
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

bool ReportInstance::detectBreaks() {
    bool broke = false;
    for (size_t n = 0; n < m_levels.size(); ++n) {
        Level& level = m_levels[n];
        if (level.settings.field.itemNumber() == 0) continue;
        const Value& value = recordValue(level.settings.field);
        std::string_view text = value.isNull() ? resourceText(kNullText) : value.peekText(m_scratchText);
        text = text.substr(0, kSortTextLength);
        if (level.settings.upperCase) {
            m_upperText.assign(text);
            upperCaseBuffer({reinterpret_cast<uint8_t*>(m_upperText.data()), m_upperText.size()});
            text = m_upperText;
        }
        level.unchanged = m_records > 0 && text == level.previous;
        if (level.unchanged) continue;
        level.previous.assign(text);
        if (broke || m_records == 0) continue;
        broke = true;
        printSubtotals(rs::subtotalOf(static_cast<int>(n + 1)));
        flushPages();
    }
    return broke;
}

void ReportInstance::printGroupStart() {
    for (Level& level : m_levels) level.unchanged = false;
    endLabelRow();
    printSection(rs::kGroupHeading);
    flushPages();
    for (size_t n = 0; n < m_levels.size(); ++n) {
        if (!m_levels[n].printed) continue;
        m_levels[n].printed = false;
        printSection(rs::headingOf(static_cast<int>(n + 1)));
        flushPages();
    }
    m_groupStart = false;
}

void ReportInstance::accumulate() {
    for (HeldValue& held : m_held) {
        held.last = recordValue(held.item);
        held.last.makeOwned();
    }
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
            if (accumulator.kind == TotalKind::Average) ++column;  // nor is the value counted
            continue;
        }
        addToCell(cell, accumulator.kind, value, accumulator.places);
    }
}

void ReportInstance::addToCell(Value& cell, TotalKind kind, const Value& value, uint8_t places) {
    const double number = value.getNumber();
    switch (kind) {
        case TotalKind::Count:
        case TotalKind::AverageCount: cell = Value::ofNumber((cell.isNull() ? 0 : cell.getNumber()) + 1, 0); return;
        case TotalKind::Minimum:
        case TotalKind::Maximum: {
            const bool takes =
                cell.isNull() || (kind == TotalKind::Minimum ? number < cell.getNumber() : number > cell.getNumber());
            if (takes)
                cell = Value::ofNumber(
                    number, std::max(places, value.type() == DataType::Number ? value.subtype() : uint8_t{0}));
            return;
        }
        default: {
            const uint8_t kept = std::max(cell.isNull() ? uint8_t{0} : cell.subtype(), places);
            cell = Value::ofNumber((cell.isNull() ? 0 : cell.getNumber()) + number, kept);
        }
    }
}

// Subtotals and totals.

void ReportInstance::printSubtotals(int upTo) {
    bool newPage = false;
    bool labelRowEnded = false;
    for (int number = rs::kFirstSubtotal; number <= upTo; ++number) {
        const int row = m_layout.section(number).accumulatorRow;
        if (row == 0) continue;
        if (!std::exchange(labelRowEnded, true)) endLabelRow();
        for (HeldValue& held : m_held) {
            held.saved = readValue(held.item);
            setReportItem(held.item, held.last);
        }
        putTotalsIntoItems(row - 1);
        if (number != rs::kTotals) pointAtSortField(rs::kTotals - number);
        printSection(number);
        if (number == rs::kTotals) continue;
        const int level = rs::kTotals - number;
        m_levels[static_cast<size_t>(level - 1)].printed = true;
        for (const HeldValue& held : m_held) setReportItem(held.item, held.saved);
        rollRow(row - 1);
        newPage = newPage || m_levels[static_cast<size_t>(level - 1)].settings.newPageAfterSubtotals;
    }
    if (newPage || upTo == rs::kTotals) {
        if (pagesBegun() > 1 || m_layout.footerOnFirstPage()) printSection(rs::kPageFooter);
    }
    if (newPage && upTo != rs::kTotals) {
        endLabelRow();
        endPage();
        m_pagePending = true;
    }
}

void ReportInstance::pointAtSortField(int level) {
    const ItemRef subtotalField(m_layout.scope(), item_group::kSystem, kSubtotalFieldItem);
    if (auto* context = dynamic_cast<RecordContext*>(&currentItems()))
        (void)context->setItemReference(subtotalField, m_levels[static_cast<size_t>(level - 1)].settings.field);
}

void ReportInstance::putTotalsIntoItems(int row) {
    const std::vector<Value>& cells = m_rows[static_cast<size_t>(row)];
    for (size_t column = 1; column < m_accumulators.size(); ++column) {
        const Accumulator& accumulator = m_accumulators[column];
        if (accumulator.kind == TotalKind::AverageCount) continue;
        if (accumulator.kind != TotalKind::Average) {
            setReportItem(accumulator.item, cells[column]);
            continue;
        }
        const Value& sum = cells[column];
        const double count = cells[column + 1].isNull() ? 0 : cells[column + 1].getNumber();
        const double average = count == 0 || sum.isNull() ? 0 : sum.getNumber() / count;
        setReportItem(accumulator.item, Value::ofNumber(average, sum.isNull() ? accumulator.places : sum.subtype()));
    }
}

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
                next[column] =
                    Value::ofNumber((next[column].isNull() ? 0 : next[column].getNumber()) + cell.getNumber(), places);
            }
        }
        if (extreme)
            cell.clear();
        else
            cell = Value::ofNumber(0, cell.isNull() ? m_accumulators[column].places : cell.subtype());
    }
}

int32_t ReportInstance::endReport() {
    setComplete(false);
    if (pagesBegun() == 0 || isCancelled()) return pagesBegun();
    if (isExporting())
        endExport();
    else
        printSubtotals(rs::kTotals);
    endLabelRow();
    endPage();
    flushPages();
    setComplete(!isCancelled());
    return pagesBegun();
}

// Export.

int32_t ReportInstance::exportRecord() {
    if (!m_format) {
        if (const int32_t error = beginExport(); error != 0) return exportFailed(error);
    }
    const int32_t error = writeExportRow();
    if (error != 0) return exportFailed(error);
    if (code() == DestinationCode::Dde)
        (void)destinations().sendDdeDestination(code(), std::to_string(m_settings.exportFormat));
    if (destinations().host().checkUserBreak()) {
        cancel();
        return kExportUserBreak;
    }
    return 0;
}

int32_t ReportInstance::beginExport() {
    if (pagesBegun() == 0) setPagesBegun(1);
    ExchangeSettings exchange = currentExchangeSettings();
    if (const ExchangeResult made = makeExchangeFormat(m_format, m_settings.exportFormat, destinations(), exchange);
        made != ExchangeResult::Done)
        return static_cast<int32_t>(made);
    ExchangeSpec spec;
    spec.format = m_settings.exportFormat;
    m_exportColumns.clear();
    const auto [first, last] = m_layout.itemRange(rs::kRecord);
    for (size_t at = first; at < last; ++at) {
        const ReportItem& item = m_layout.items()[at];
        if (!(item.isField() || item.isPicture()) || item.has(ro::kNotOutput)) continue;
        if (m_exportColumns.size() == ExchangeSpec::kMaxColumns) break;
        m_exportColumns.push_back(&item);
        spec.columns[m_exportColumns.size()] = item.dataName;
    }
    spec.columnCount = static_cast<int16_t>(m_exportColumns.size());
    m_format->setSpec(ExchangeFormat::Direction::Write, &spec);
    FileObject* file = &destinations().destinationFile(code());
    if (const ExchangeResult attached = m_format->attach(code(), file, false); attached != ExchangeResult::Done)
        return static_cast<int32_t>(attached);
    return static_cast<int32_t>(m_format->writeHeader());
}

int32_t ReportInstance::writeExportRow() {
    const ExchangeDecimalSeparator separator(m_format->settings().exchangeSeparator);
    for (size_t column = 0; column < m_exportColumns.size(); ++column) {
        // A field's value is calculated or mapped as for printing; a picture goes as it is.
        const ReportItem& item = *m_exportColumns[column];
        Value value = item.isField() ? fieldValue(item) : recordValue(item.dataName);
        value.makeOwned();
        const ExchangeResult written = m_format->writeValue(static_cast<int>(column + 1), value);
        if (written != ExchangeResult::Done) return static_cast<int32_t>(written);
    }
    return static_cast<int32_t>(m_format->endRow());
}

int32_t ReportInstance::exportFailed(int32_t error) {
    if (error >= kFirstExportMessage) destinations().host().showError(static_cast<OutputError>(error));
    cancel();
    return error;
}

void ReportInstance::endExport() {
    if (!m_format) return;
    const auto ended = static_cast<int32_t>(m_format->writeEnd());
    if (ended >= kFirstExportMessage) exportFailed(ended);
    m_format.reset();
}

// Sections and pages.

int32_t ReportInstance::pageLength() const {
    return bodyHeight();
}

int32_t ReportInstance::footerReserve() const {
    return pagesBegun() > 1 || m_layout.footerOnFirstPage() ? m_footerHeight : 0;
}

bool ReportInstance::pageIsFull(int32_t bottom) const {
    return pageLength() - footerReserve() < bottom;
}

void ReportInstance::printSection(int number) {
    if (number == rs::kPageHeader || number == rs::kReportHeading) {
        m_pagePending = false;
    } else if (m_pagePending) {
        beginPendingPage();
    }
    const ReportSection& section = m_layout.section(number);
    if (!section.isDefined()) {
        if (number == rs::kPageHeader) m_lastSection = rs::kPageHeader;
        return;
    }
    if (!(m_settings.labels && m_labelColumn != 0)) {
        positionSection(number, section);
        m_labelRowTop = position().top;
    } else {
        setPosition({position().slot, m_labelRowTop});
    }
    const JobPosition start = position();
    m_sectionBottom = position().top;
    printLines(number, section);
    stretchPendingItems(start, position(), static_cast<int16_t>(number));
    setPosition({position().slot, std::max(position().top, m_sectionBottom)});
    if (number == rs::kRecord && m_settings.labels) {
        m_labelRowBottom = std::max(m_labelRowBottom, position().top);
        if (++m_labelColumn >= m_settings.labelsAcross) endLabelRow();
    }
    if (rs::isSubtotalOrTotals(number)) m_groupStart = true;
    m_lastSection = static_cast<int16_t>(number);
}

void ReportInstance::beginPendingPage() {
    m_pagePending = false;
    if (isContinuous() && pagesBegun() > 0) return;
    startNewPage();
    if (pagesBegun() == 1) printSection(rs::kReportHeading);
    const int32_t headingEnd = position().top;
    printSection(rs::kPageHeader);
    setPosition({position().slot, std::max(headingEnd, position().top)});
    setPageBands(position().slot, static_cast<int16_t>(position().top), static_cast<int16_t>(footerReserve()));
}

void ReportInstance::positionSection(int number, const ReportSection& section) {
    int16_t positionMode = section.positionMode;
    int32_t distance = toDeviceHeight(section.distance);
    if (number == rs::kRecord && m_lastSection == rs::kRecord && m_layout.spaceRecords()) {
        positionMode = kAfterEnd;
        distance = toDeviceHeight(m_settings.recordSpacing);
    }
    int32_t top = position().top;
    if (positionMode == kAfterStart) top = std::max(0, m_sectionStart + distance);
    if (positionMode == kAfterEnd) top += distance;
    setPosition({position().slot, top});
    const bool afterHeader = m_lastSection == rs::kPageHeader;
    const bool breaks = section.pageBreakMode == kAlways ||
                        (section.pageBreakMode == kWhenNoRoom && pageIsFull(top + toDeviceHeight(section.spaceNeeded)));
    if (!afterHeader && breaks) {
        pageBreak(number);
        top = position().top;
    }
    if (!isContinuous()) {
        if (positionMode == kFromPageTop) top = distance;
        if (positionMode == kFromPageBottom) top = distance > pageLength() ? 0 : pageLength() - distance;
    }
    setPosition({position().slot, top});
    m_sectionStart = top;
}

void ReportInstance::pageBreak(int number) {
    const bool lastLabelColumn = !m_settings.labels || m_labelColumn == m_settings.labelsAcross - 1;
    if ((pagesBegun() > 1 || m_layout.footerOnFirstPage()) && lastLabelColumn && number != rs::kPageFooter) {
        const int16_t column = std::exchange(m_labelColumn, 0);
        const JobPosition before = position();
        printSection(rs::kPageFooter);
        setPosition(before);
        m_labelColumn = column;
    }
    endPage();
    if (isContinuous()) return;
    startNewPage();
    const bool hasHeader = m_layout.section(rs::kPageHeader).isDefined();
    if (number == rs::kPageHeader && hasHeader) return;
    if (hasHeader) {
        printSection(rs::kPageHeader);
    } else {
        addItem(PageItem{}, {});
        m_lastSection = rs::kPageHeader;
    }
    setPageBands(position().slot, static_cast<int16_t>(position().top), static_cast<int16_t>(footerReserve()));
    m_sectionBottom = position().top;
}

void ReportInstance::printLines(int number, const ReportSection& section) {
    const auto [first, last] = m_layout.itemRange(number);
    const auto& items = m_layout.items();
    const bool checksRoom = number != rs::kPageHeader && number != rs::kReportHeading && number != rs::kPageFooter;
    m_suppressRest = false;
    size_t at = first;
    for (int line = section.firstLine; line <= section.lastLine && line < ReportLayout::kLines; ++line) {
        while (at < last && items[at].line < line) ++at;
        size_t end = at;
        while (end < last && items[end].line == line) ++end;
        const int32_t height = m_lineHeights[static_cast<size_t>(line)];
        bool suppressed = false;
        for (size_t i = at; i < end; ++i) {
            const ReportItem& item = items[i];
            if (!item.isField() || !item.has(ro::kSuppressLine)) continue;
            std::string ignored;
            if (fieldText(item, false, ignored) != Suppression::None) suppressed = true;
            if (suppressed && item.has(ro::kSuppressRest)) m_suppressRest = true;
        }
        if (m_suppressRest) return;
        if (suppressed) continue;
        if (checksRoom && at < end && pageIsFull(position().top + height)) pageBreak(number);
        const int32_t top = printLine(number, at, end);
        setPosition({position().slot, top + height});
        if (m_suppressRest) return;
        if (destinations().host().checkUserBreak()) {
            cancel();
            return;
        }
    }
}

int32_t ReportInstance::printLine(int number, size_t from, size_t to) {
    const auto& items = m_layout.items();
    int32_t top = position().top;
    for (size_t i = from; i < to; ++i)
        if (items[i].isGraphic()) printGraphic(number, items[i], top);
    m_floatShift = 0;
    m_rightFloatShift = 0;
    for (size_t i = from; i < to && !m_suppressRest;) {
        const ReportItem& item = items[i];
        if (item.isMarker() && item.marker[0] == rs::kPositionMarker) {
            ReportSection moved;
            moved.pageBreakMode = item.marker[1];
            moved.positionMode = item.marker[2];
            moved.spaceNeeded = item.marker[3];
            moved.distance = item.marker[4];
            positionSection(number, moved);
            top = position().top;
            ++i;
            continue;
        }
        // Right-aligned floating fields before a field aligned right or centred print from the last back, each
        // pushing those before it to the right.
        const size_t runEnd = m_layout.hasFloatingItems() ? rightFloatingRunEnd(i, to) : i + 1;
        for (size_t k = runEnd; k > i && !m_suppressRest; --k) {
            const Suppression result = printItem(number, items[k - 1], top);
            if (result == Suppression::Rest || result == Suppression::LineAndRest) m_suppressRest = true;
        }
        i = runEnd;
    }
    return top;
}

size_t ReportInstance::rightFloatingRunEnd(size_t from, size_t to) const {
    const auto& items = m_layout.items();
    const auto floatsRight = [](const ReportItem& item) {
        return (item.isField() || item.isText()) && item.has(ro::kFloating) && item.alignment == kRight;
    };
    size_t end = from;
    while (end < to && floatsRight(items[end])) ++end;
    const bool closed = end < to && (items[end].isField() || items[end].isText()) &&
                        (items[end].alignment == kRight || items[end].alignment == kCentre);
    return end > from && closed ? end + 1 : from + 1;
}

void ReportInstance::printGraphic(int number, const ReportItem& item, int32_t top) {
    PageItem placed;
    // An object whose alignment is the unlimited one waits for its section's height.
    placed.kind = static_cast<int16_t>(item.alignment == kUnlimited ? -item.kind : item.kind);
    placed.section = static_cast<int16_t>(number);
    placed.itemNumber = item.number;
    placed.left = static_cast<int16_t>(toDeviceWidth(item.left) + m_labelColumn * m_labelColumnWidth);
    placed.top = static_cast<int16_t>(top - position().top);
    placed.width = toDeviceWidth(item.width);
    placed.height = static_cast<int16_t>(pointsToDevice(code(), std::max<int16_t>(item.height, 0)));
    placed.colour = item.colour;
    addItem(placed, {});
    m_sectionBottom = std::max(m_sectionBottom, top + placed.height);
}

ReportInstance::Suppression ReportInstance::printItem(int number, const ReportItem& item, int32_t top) {
    if (item.isField()) {
        std::string& text = m_fieldText;
        if (const Suppression result = fieldText(item, true, text); result != Suppression::None) return result;
        if (!text.empty()) printWrappedText(number, item, text, top);
    } else if (item.isText()) {
        m_hasFormatColour = false;
        printWrappedText(number, item, textOf(item), top);
    }
    return Suppression::None;
}

bool ReportInstance::sortFieldUnchanged(const ItemRef& item) const {
    return std::ranges::any_of(
        m_levels, [&](const Level& level) { return level.unchanged && level.settings.field.sameItem(item); });
}

ReportInstance::Suppression ReportInstance::fieldText(const ReportItem& item, bool formatted, std::string& text) {
    text.clear();
    m_hasFormatColour = false;
    const Value& value = fieldValue(item);
    const int code = (item.has(ro::kSuppressLine) ? 1 : 0) + (item.has(ro::kSuppressRest) ? 2 : 0);
    if (code != 0 && isZeroLike(value)) return static_cast<Suppression>(code);
    if (item.has(ro::kNotOutput) || (item.has(ro::kBlankWhenUnchanged) && sortFieldUnchanged(item.dataName)))
        return Suppression::None;
    if (item.has(ro::kNullAsText) && value.isNull()) {
        text = resourceText(kNullText);
        return Suppression::None;
    }
    if (formatted && !item.format.empty() && !value.isNull()) {
        FormattedText shaped = value.toFormattedText(item.format, formatKindOfType(value.type()));
        if (shaped.applied) {
            text = std::move(shaped.text);
            if (shaped.colour != 0) {
                m_formatColour = static_cast<uint32_t>(colourConstantRgb(shaped.colour));
                m_hasFormatColour = true;
            }
            return Suppression::None;
        }
    }
    const std::string_view shown = value.peekText(m_scratchText);
    const std::string_view number = trimmed(shown);
    if (!formatted || !(item.has(ro::kParentheses) || item.has(ro::kThousands)) || !isPlainNumber(value, number)) {
        text.assign(shown);
        return Suppression::None;
    }
    const bool negative = number[0] == '-';
    const bool parenthesised = item.has(ro::kParentheses) && negative;
    if (parenthesised) text += '(';
    const std::string_view digits = parenthesised ? number.substr(1) : number;
    if (item.has(ro::kThousands))
        appendGrouped(digits, text);
    else
        text.append(digits);
    if (item.has(ro::kParentheses)) text += negative ? ')' : kNumberTrail;
    return Suppression::None;
}

const Value& ReportInstance::fieldValue(const ReportItem& item) {
    if (item.has(ro::kCalculated) && item.hasCalculation()) {
        if (item.dataName.isEmpty()) {
            evaluate(item, m_calculated);
            return m_calculated;
        }
        assignCalculation(item);
        return recordValue(item.dataName);
    }
    const Value& value = recordValue(item.dataName);
    if (item.text.empty()) return value;
    m_mapKey.assign(1, kMapSeparator).append(value.peekText(m_scratchText)).append(1, kMapEquals);
    if (const size_t found = item.text.find(m_mapKey); found != std::string::npos) {
        const size_t from = found + m_mapKey.size();
        const size_t to = std::min(item.text.find(kMapSeparator, from), item.text.size());
        m_calculated = Value::ofText(std::string_view(item.text).substr(from, to - from));
        m_calculated.makeOwned();
        return m_calculated;
    }
    if (!item.hasCalculation()) return value;
    evaluate(item, m_calculated);
    return m_calculated;
}

void ReportInstance::evaluate(const ReportItem& item, Value& result) {
    evaluator().evaluateParameter(currentItems(), m_layout.scope(), item.calculation(), result);
    result.makeOwned();
}

void ReportInstance::assignCalculation(const ReportItem& item) {
    evaluator().evaluateAndAssign(currentItems(), m_layout.scope(), item.calculation(), item.dataName);
    forgetRecordValues();
}

std::string_view ReportInstance::textOf(const ReportItem& item) {
    std::string_view text = item.text;
    if (item.hasCalculation()) {
        Value evaluated;
        evaluate(item, evaluated);
        m_evaluatedText.assign(evaluated.peekText(m_scratchText));
        text = m_evaluatedText;
    }
    if (text.find_first_of(kStyleCodes) == std::string_view::npos) return text;
    // The codes that change a run's font or colour, each with the byte that names it, are not text of their own:
    // the runs print in the item's font and colour.
    std::string plain;
    for (size_t at = 0; at < text.size(); ++at) {
        if (kStyleCodes.find(text[at]) != std::string_view::npos) {
            ++at;
            continue;
        }
        plain += text[at];
    }
    m_evaluatedText = std::move(plain);
    return m_evaluatedText;
}

void ReportInstance::printWrappedText(int number, const ReportItem& item, std::string_view text, int32_t top) {
    const int32_t lineHeight = std::max<int32_t>(1, m_lineHeights[static_cast<size_t>(item.line)]);
    const bool floatsRight = item.alignment == kRight;
    int32_t left = toDeviceWidth(item.left) + m_labelColumn * m_labelColumnWidth +
                   (floatsRight && item.has(ro::kFloating) ? m_rightFloatShift : m_floatShift);
    const int32_t ownWidth = toDeviceWidth(item.width);
    int32_t width = ownWidth;
    bool firstLine = true;
    const FontSpec& face = item.hasFont ? item.font : font();
    const uint32_t colour = m_hasFormatColour ? m_formatColour : item.colour;
    const auto measure = [&](std::string_view run) { return textWidth(run, face, item.style); };
    const auto place = [&](std::string_view run, int32_t runWidth, int32_t runLeft, int32_t runTop) {
        PageItem placed;
        placed.section = static_cast<int16_t>(number);
        placed.font = face;
        placed.style = item.style;
        placed.colour = colour;
        placed.itemNumber = item.number;
        placed.left = static_cast<int16_t>(runLeft);
        placed.top = static_cast<int16_t>(runTop - position().top);
        placed.width = static_cast<int16_t>(runWidth);
        placed.height = static_cast<int16_t>(lineHeight);
        addItem(placed, run);
        m_sectionBottom = std::max(m_sectionBottom, runTop + lineHeight);
        // A floating field gives the room that its first line leaves to the fields after it.
        if (item.has(ro::kFloating) && std::exchange(firstLine, false)) {
            if (floatsRight)
                m_rightFloatShift += ownWidth - placed.width;
            else
                m_floatShift += placed.width - ownWidth;
        }
    };
    const auto offset = [&](int32_t used) {
        if (item.alignment == kRight) return width - used;
        if (item.alignment == kCentre) return (width - used) / 2;
        return 0;
    };
    if (item.height == -1 && item.alignment != kUnlimited) {
        const int32_t rightEdge = m_settings.noRightLimit ? kNoRightEdge : pageWidth();
        if (!item.has(ro::kFullStops)) {
            if (item.alignment == kRight) {
                width += left;
                left = 0;
            } else if (item.alignment == kCentre) {
                const int32_t side = std::min(left, std::max(0, rightEdge - left - width));
                left -= side;
                width += 2 * side;
            } else {
                width = std::max(width, rightEdge - left);
            }
        }
        std::string_view line = text.substr(0, lineEnd(text));
        int32_t used = measure(line);
        if (used <= width) {
            place(line, used, left + offset(used), top);
            return;
        }
        while (!line.empty() && used > width) {
            line.remove_suffix(1);
            used = measure(line);
        }
        std::string marked(line);
        if (item.has(ro::kFullStops)) {
            for (size_t stops = 1; stops <= line.size(); ++stops) {
                marked.assign(line.substr(0, line.size() - stops)).append(stops, kFullStop);
                if (measure(marked) <= width || stops == line.size()) break;
            }
        }
        const int32_t markedWidth = measure(marked);
        place(marked, markedWidth, left + offset(markedWidth), top);
        return;
    }
    int32_t limit = kUnlimitedLines;
    if (item.alignment != kUnlimited) {
        const int32_t height = item.height >= 0 ? pointsToDevice(code(), item.height) : -item.height;
        limit = item.height >= 0 ? std::max<int32_t>(1, (height + lineHeight - 1) / lineHeight) : height;
    }
    const bool checksRoom = number >= rs::kRecord && number != rs::kPageFooter;
    for (int32_t count = 0; count < limit; ++count) {
        if (text.empty() && limit >= kOpenEndedLimit) break;
        if (checksRoom && pageIsFull(top + lineHeight)) {
            pageBreak(number);
            top = position().top;
        }
        // A line ends at a carriage return, else after its last space that fits; a word wider than the field is
        // cut, and every line takes at least one character, so that the text is always used up.
        size_t end = lineEnd(text);
        size_t take = 0;
        size_t breakAt = 0;
        while (take < end && measure(text.substr(0, take + 1)) <= width) {
            ++take;
            if (text[take - 1] == ' ') breakAt = take;
        }
        if (take < end && breakAt > 0) take = breakAt;
        take = std::max<size_t>(take, std::min<size_t>(1, end));
        std::string_view line = text.substr(0, take);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (!line.empty()) {
            const int32_t lineWidth = measure(line);
            place(line, lineWidth, left + offset(lineWidth), top);
        }
        text.remove_prefix(take == end && end < text.size() ? take + 1 : take);
        m_sectionBottom = std::max(m_sectionBottom, top + lineHeight);
        top += lineHeight;
        if ((count + 1) % kLinesBetweenBreakChecks == 0 && destinations().host().checkUserBreak()) {
            cancel();
            return;
        }
    }
}

void ReportInstance::endLabelRow() {
    if (m_labelColumn == 0) return;
    m_labelColumn = 0;
    setPosition({position().slot, std::max(m_labelRowBottom, position().top)});
    m_labelRowBottom = 0;
}

}  // namespace pardo
