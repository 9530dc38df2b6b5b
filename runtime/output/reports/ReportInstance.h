#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/output/jobs/PrintJob.h"
#include "runtime/output/reports/ReportLayout.h"

namespace pardo {

class ExchangeFormat;
class ItemList;
class PrintJobs;

/// A sort level of a report: the field whose changes begin a new group, and what the report does then.
struct ReportSortLevel {
    ItemRef field;
    bool upperCase = false;
    bool newPageAfterSubtotals = false;
    bool printSubtotals = false;
};

/// What a run takes from its report's settings. Lengths are thousandths of an inch.
struct ReportRunSettings {
    static constexpr size_t kMaxSortLevels = 9;

    int16_t leftMargin = 0;
    int16_t topMargin = 0;
    int16_t bottomMargin = 0;
    bool labels = false;
    int16_t labelsAcross = 0;
    int16_t labelWidth = 0;
    int16_t recordSpacing = 0;
    int16_t repeatCount = 1;
    std::vector<ReportSortLevel> sortLevels;  ///< outermost first; those beyond nine are passed over
    bool noSubtotalOrTotalSections = false;
    /// Print option 1: single-line fields may reach past the page's width.
    bool noRightLimit = false;
    /// Print option 2: items wider than the page continue on sheets to its right.
    bool pagesAcross = false;
    /// The report writes the fields of its record section as the rows of an exchange format instead of printing.
    bool exportRows = false;
    int16_t exportFormat = 1;
};

/// The print job of one report: it prints the record section for every record that it is handed, notices when
/// the sort fields change and then prints subtotals, headings and totals, and places the sections on pages with
/// their headers and footers. The class is read once, when the job is made; a record costs its values and one pass
/// over the accumulators. In export mode the fields of the record section become the columns of an exchange
/// format's rows, one row per record, and nothing is laid out on pages.
class ReportInstance : public PrintJob {
public:
    /// DDE and the feature target always export, as tab-separated text.
    static constexpr int16_t kLinkExportFormat = 6;

    ReportInstance(DestinationCode code, OutputDestinations& destinations, PageDevice* device, ItemList& report,
                   ReportRunSettings settings);
    ~ReportInstance() override;
    /// The report's drawn object of that number.
    const PageObject* pageObject(int16_t itemNumber) const override;

    /// Opens the job on its destination as the current one.
    OutputError start(PrintJobs& jobs, TextPageSettings textSettings);
    /// Prints the record that the fields of the report now show.
    OutputError printRecord();
    /// Nothing once the job is cancelled; else prints the record and hands on the pages that are complete.
    void printRecordUnlessCancelled();
    /// Prints the subtotals, the totals and the last footer and hands on the last page: the page count.
    int32_t endReport();

    const ReportLayout& layout() const { return m_layout; }
    bool isExporting() const { return m_settings.exportRows; }
    int16_t exportFormat() const { return m_settings.exportFormat; }
    int16_t lineHeight(int line) const { return m_lineHeights[static_cast<size_t>(line)]; }

private:
    /// An average's column is followed by one that counts its values, of the kind of its own.
    enum class TotalKind : int16_t { Sum = 1, Average = 2, Count = 3, Minimum = 4, Maximum = 5, AverageCount = 6 };
    struct Accumulator {
        ItemRef item;  ///< empty for the record count
        TotalKind kind = TotalKind::Count;
        uint8_t places = 0;
        bool countsRecords() const { return item.isEmpty(); }
    };
    /// An item that subtotals change for the time being: its value at the last printed record, and its value
    /// before the subtotals put that back.
    struct HeldValue {
        ItemRef item;
        Value last;
        Value saved;
    };
    struct Level {
        ReportSortLevel settings;
        std::string previous;
        bool unchanged = false;
        bool printed = true;  ///< every heading prints before the first record
    };
    /// Why a field printed nothing and what that does to the rest of its section.
    enum class Suppression : int { None = 0, Line = 1, Rest = 2, LineAndRest = 3 };

    void applySettings();
    void scanItems();
    void addAccumulator(const ReportItem& item);
    void addHeldValue(const ItemRef& item);
    /// The item and every item that its calculation names; file fields only when `withFileFields`.
    void addReferencedValues(const ReportItem& item, bool withFileFields);
    void addCalculationReferences(const ReportItem& item);
    void numberAccumulatorRows();
    void measureLines();

    bool detectBreaks();
    void printGroupStart();
    void accumulate();
    static void addToCell(Value& cell, TotalKind kind, const Value& value, uint8_t places);
    void evaluateFirstField();
    void assignRecordCalculations();
    void printSubtotals(int upTo);
    void putTotalsIntoItems(int row);
    /// Makes the system class's subtotal field refer to the level's sort field.
    void pointAtSortField(int level);
    void rollRow(int row);

    void printSection(int number);
    void beginPendingPage();
    void positionSection(int number, const ReportSection& section);
    void pageBreak(int number);
    bool pageIsFull(int32_t height) const;
    void printLines(int number, const ReportSection& section);
    /// The items of one line, graphic objects first: the line's top, which a position marker may move.
    int32_t printLine(int number, size_t from, size_t to);
    /// Past a run of right-aligned floating items and the field after it; else past the item.
    size_t rightFloatingRunEnd(size_t from, size_t to) const;
    void printGraphic(int number, const ReportItem& item, int32_t top);
    Suppression printItem(int number, const ReportItem& item, int32_t top);
    /// The field's text as it prints: a view of the value or of a text kept by the job, valid until the next field.
    Suppression fieldText(const ReportItem& item, bool formatted, std::string_view& shownText);
    /// The field's value: its calculation assigned first, or its value mapped or calculated.
    const Value& fieldValue(const ReportItem& item);
    void evaluate(const ReportItem& item, Value& result);
    void assignCalculation(const ReportItem& item);
    /// A text's words with its embedded calculations evaluated.
    std::string_view textOf(const ReportItem& item);
    void printWrappedText(int number, const ReportItem& item, std::string_view text, int32_t top);
    void endLabelRow();

    /// 0 or the format's error; errors from 100 on have been shown and have cancelled the job.
    int32_t exportRecord();
    int32_t beginExport();
    int32_t writeExportRow();
    void endExport();
    int32_t exportFailed(int32_t error);

    int32_t pageLength() const;
    int32_t footerReserve() const;
    int16_t toDeviceWidth(int32_t thousandths) const { return static_cast<int16_t>(toDeviceX(code(), thousandths)); }
    int16_t toDeviceHeight(int32_t thousandths) const { return static_cast<int16_t>(toDeviceY(code(), thousandths)); }
    bool sortFieldUnchanged(const ItemRef& item) const;
    /// The item's value as the current record gives it, read once per record: the values stay until the record
    /// changes or the report puts values into items.
    const Value& recordValue(const ItemRef& item);
    void forgetRecordValues() { ++m_valueGeneration; }
    struct RecordValue;
    /// Every record asks for its values in the same order, so the slot after the last one asked for is tried first.
    RecordValue& valueSlotOf(const ItemRef& item) {
        const size_t next = m_lastSlot + 1;
        if (next < m_valueSlots.size() && m_valueSlots[next].reference == &item) {
            m_lastSlot = next;
            return *m_valueSlots[next].value;
        }
        return findValueSlot(item);
    }
    RecordValue& findValueSlot(const ItemRef& item);
    void setReportItem(const ItemRef& item, const Value& value);

    ReportRunSettings m_settings;
    ReportLayout m_layout;
    std::array<int16_t, ReportLayout::kLines> m_lineHeights{};
    std::vector<Level> m_levels;
    std::vector<HeldValue> m_held;
    std::vector<Accumulator> m_accumulators;
    std::vector<std::vector<Value>> m_rows;  ///< one row per level that prints subtotals, innermost first; then totals

    bool m_groupStart = true;
    bool m_pagePending = true;
    int32_t m_records = 0;
    int16_t m_lastSection = 0;
    int16_t m_footerHeight = 0;
    int32_t m_sectionStart = 0;
    int16_t m_labelColumn = 0;
    int16_t m_labelColumnWidth = 0;
    int32_t m_labelRowTop = 0;
    int32_t m_labelRowBottom = 0;
    int32_t m_sectionBottom = 0;
    bool m_suppressRest = false;
    /// What floating fields leave of their width along the current line, for the fields after them.
    int32_t m_floatShift = 0;
    int32_t m_rightFloatShift = 0;
    std::unique_ptr<ExchangeFormat> m_format;
    /// The items of the record section that are the export's columns, in column order.
    std::vector<const ReportItem*> m_exportColumns;
    struct RecordValue {
        ItemRef item;
        Value value;  ///< may borrow from the item while its generation is current
        uint32_t generation = 0;
    };
    struct ValueSlot {
        const ItemRef* reference = nullptr;
        RecordValue* value = nullptr;
    };
    std::deque<RecordValue> m_values;  ///< a deque, so that values handed out stay where they are
    std::vector<ValueSlot> m_valueSlots;
    size_t m_lastSlot = 0;
    uint32_t m_valueGeneration = 1;
    /// Values and texts read on the way, kept so that a record allocates nothing for them.
    CountedString m_scratchText;
    Value m_calculated;
    std::string m_mapKey;
    std::string m_evaluatedText;
    /// The colour that a field's format asked for; 0 for the item's own.
    uint32_t m_formatColour = 0;
    bool m_hasFormatColour = false;
    std::string m_fieldText;
    std::string m_upperText;
};

}  // namespace pardo
