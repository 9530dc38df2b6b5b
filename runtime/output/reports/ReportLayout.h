#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/BitSet.h"
#include "runtime/foundation/values/Calculation.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ItemLooks.h"
#include "runtime/output/jobs/PrintJob.h"

namespace pardo {

class ItemList;

/// Section numbers of a report: the kind that a section marker carries.
namespace report_section {
constexpr int16_t kPageHeader = 1;
constexpr int16_t kRecord = 2;
constexpr int16_t kFirstSubtotal = 3;  ///< 12 - n belongs to sort level n
constexpr int16_t kTotals = 12;
constexpr int16_t kGroupHeading = 13;
constexpr int16_t kEndOfLayout = 14;
constexpr int16_t kPositionMarker = 15;
constexpr int16_t kReportHeading = 16;
constexpr int16_t kPageFooter = 17;
constexpr int16_t kFirstLevelHeading = 18;  ///< 17 + n belongs to sort level n
constexpr int16_t kCount = 27;

constexpr int16_t subtotalOf(int level) {
    return static_cast<int16_t>(kTotals - level);
}
constexpr int16_t headingOf(int level) {
    return static_cast<int16_t>(kPageFooter + level);
}
constexpr bool isSubtotalOrTotals(int section) {
    return section >= kFirstSubtotal && section <= kTotals;
}
}  // namespace report_section

/// Option bits of a report's items.
namespace report_option {
constexpr int kNotOutput = 12;
constexpr int kTotalled = 13;
constexpr int kCalculated = 14;
constexpr int kLookUpRecord = 15;
constexpr int kBlankWhenUnchanged = 16;
constexpr int kSuppressLine = 17;
constexpr int kSuppressRest = 18;
constexpr int kParentheses = 20;
constexpr int kThousands = 21;
constexpr int kNullAsText = 25;
constexpr int kNoFontHeight = 26;
constexpr int kSpaceRecords = 35;
constexpr int kFooterOnFirstPage = 36;
constexpr int kFullStops = 37;
constexpr int kFloating = 38;
}  // namespace report_option

/// A drawn object of a report, with its look in the layout.
struct PrintedObject final : PageObject {
    BackgroundLook look;
    void draw(ShapeSurface& surface, const Rect16& rect, int scale) const override {
        drawBackgroundShape(surface, rect, look, scale);
    }
};

/// One item of a report class as the run needs it: read once, before the first record.
struct ReportItem {
    int16_t number = 0;
    int16_t kind = 0;
    int16_t line = 0;
    int16_t left = 0;    ///< thousandths of an inch
    int16_t width = 0;   ///< thousandths of an inch
    int16_t height = 0;  ///< points; -1 a single line, below that a count of lines
    int16_t alignment = 0;
    BitSet options{4};
    ItemRef dataName;
    std::string text;  ///< a text's words, or a field's calculation as typed
    /// A field's calculation, or the calculations embedded in a text, as tokens; empty for none.
    std::string tokens;
    CalculationKind tokenKind = CalculationKind::None;
    std::string format;     ///< the display format, resolved from the library's table
    int16_t totalKind = 0;  ///< of a totalled field: 1 sum, 2 average, 3 count, 4 minimum, 5 maximum; 0 a sum
    /// The face and size from the report's font table, when the item names one; bold, italic and underline; RGB.
    FontSpec font{};
    bool hasFont = false;
    uint8_t style = 0;
    uint32_t colour = 0;
    /// A drawn object prints as its layout draws it.
    PrintedObject drawn;
    std::array<int16_t, 5> marker{};  ///< a section marker's kind, page-break mode, position mode, space, distance

    bool has(int option) const { return options.contains(option); }
    /// None of the options that suppress a field or change its text is set.
    bool printsValueAsIs() const { return m_printsValueAsIs; }
    void readOptions(const BitSet& read);
    bool hasCalculation() const { return !tokens.empty(); }
    Calculation calculation() const {
        return {tokenKind, {reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size()}};
    }
    bool isField() const;
    bool isText() const;
    bool isMarker() const;
    bool printsNothing() const;
    bool isPicture() const;
    bool isGraphic() const { return !isField() && !isText() && !isMarker() && !printsNothing() && !isPicture(); }

private:
    bool m_printsValueAsIs = true;
};

/// Where one section of a report lies and how it is placed. Lengths are thousandths of an inch.
struct ReportSection {
    int16_t firstItem = 0;  ///< index + 1 into the layout's items; 0 when the report has no such section
    int16_t lastItem = 0;
    int16_t firstLine = 0;
    int16_t lastLine = 0;
    int16_t pageBreakMode = 0;
    int16_t positionMode = 0;
    int16_t spaceNeeded = 0;
    int16_t distance = 0;
    int16_t accumulatorRow = 0;  ///< 1 for the innermost level that prints subtotals; 0 for none

    bool isDefined() const { return firstItem != 0; }
};

/// A report class cut into its sections at its markers.
class ReportLayout {
public:
    static constexpr int16_t kLines = 240;

    /// Items after a marker of the end of the layout belong to no section. With `noSubtotalsOrTotals` the
    /// subtotal and totals markers define nothing.
    void read(ItemList& items, bool noSubtotalsOrTotals);

    /// Where the report's items and calculations are resolved.
    const ItemScope& scope() const { return m_scope; }
    /// Items in line order, then left to right.
    const std::vector<ReportItem>& items() const { return m_items; }
    ReportSection& section(int number) { return m_sections[static_cast<size_t>(number)]; }
    const ReportSection& section(int number) const { return m_sections[static_cast<size_t>(number)]; }
    bool spaceRecords() const { return m_spaceRecords; }
    bool footerOnFirstPage() const { return m_footerOnFirstPage; }
    /// Whether any item floats, so that lines look for runs of them.
    bool hasFloatingItems() const { return m_hasFloatingItems; }
    /// The items of a section, as indexes into items().
    std::pair<size_t, size_t> itemRange(int number) const;

private:
    void define(int16_t type, size_t index);
    void closeOpenSection(size_t index);
    void fillSubtotalsFromAbove();

    ItemScope m_scope;
    std::vector<ReportItem> m_items;
    std::array<ReportSection, report_section::kCount> m_sections{};
    int16_t m_open = 0;
    bool m_spaceRecords = false;
    bool m_footerOnFirstPage = false;
    bool m_hasFloatingItems = false;
};

}  // namespace pardo
