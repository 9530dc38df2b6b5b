#include "runtime/output/reports/ReportLayout.h"

#include <algorithm>
#include <optional>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemLooks.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {

namespace {

constexpr int16_t kFieldKind = 0;
constexpr int16_t kNothingKind = 33;
constexpr int kStyleAttribute = 8;
constexpr int kAlignmentAttribute = 9;
constexpr int kFontAttribute = 11;
constexpr size_t kKindWord = 0, kPageBreakWord = 1, kPositionWord = 2, kSpaceWord = 3, kDistanceWord = 4;
/// The page footer always stands at a distance from the bottom of the page.
constexpr int16_t kFooterPositionMode = 4;

/// A text's embedded calculations stand in square brackets.
constexpr auto kBracketText = static_cast<CalculationKind>(14);
constexpr char kCalculationOpening = '[';

/// The tokens of the item's data parameter, made from its text when it is stored as typed; the typed text of a
/// field's calculation is kept too, since value maps are looked up in it.
void readCalculation(ItemList& items, ReportItem& item) {
    const ItemList::ItemData data = items.getItemData();
    if (data.bytes.empty()) return;
    const std::string_view stored = asText(data.bytes);
    const ItemScope scope = items.getScope();
    if (data.kind != parameter_kind::kText) {
        item.tokenKind = static_cast<CalculationKind>(data.kind);
        item.tokens.assign(stored);
        if (!item.isText()) item.text = std::string(calculationText().detokenizeText(scope, item.calculation()).text());
        return;
    }
    item.text.assign(stored);
    if (item.isText() && stored.find(kCalculationOpening) == std::string_view::npos) return;
    const CalculationKind kind = item.isText() ? kBracketText : CalculationKind::Tokens;
    MemHandle tokens;
    if (calculationText().tokenizeText(scope, kind, stored, tokens).code != ErrorCode::None) return;
    item.tokenKind = kind;
    item.tokens.assign(tokens.text());
}

/// The item's font from the report font table, its style and the colour of its text.
void readAppearance(ItemList& items, const Appearance* appearance, ReportItem& item) {
    if (items.hasStyleAttribute(kStyleAttribute))
        item.style = static_cast<uint8_t>(items.getStyleAttribute(kStyleAttribute).kind8Byte() & kAllStyles);
    if (appearance == nullptr) return;
    if (items.hasStyleAttribute(kFontAttribute)) {
        const FontRecord record =
            items.getStyleAttribute(kFontAttribute).fontRecord(*appearance, FontTableChoice::Second);
        if (!record.name.empty() && record.size > 0) {
            item.font = fontSpecOf(record);
            item.hasFont = true;
            item.style = static_cast<uint8_t>(item.style | (record.style & kAllStyles));
        }
    }
    // The text prints in the colour that the layout shows it in.
    item.colour = static_cast<uint32_t>(textObjectInk(items, itemColours(items)));
}

/// A drawn object prints as its layout draws it, its outline in the colour of its ink.
void readObjectLook(ItemList& items, ReportItem& item) {
    item.drawn.look = backgroundLook(items);
    item.colour = static_cast<uint32_t>(item.drawn.look.ink);
}

ReportItem readItem(ItemList& items, int number, const Appearance* appearance) {
    items.selectItem(number);
    ItemDescriptor d;
    items.describeItem(d, false);
    ReportItem item;
    item.number = static_cast<int16_t>(number);
    item.kind = d.kind;
    item.line = d.top;
    item.left = d.left;
    item.width = d.width;
    item.height = d.height;
    // A line keeps its ends: the right one across, the lower one in points below its line's top.
    if (item.kind == item_kind::kLine) item.width = static_cast<int16_t>(d.width - d.left);
    item.readOptions(d.options);
    item.dataName = d.dataName;
    item.marker = d.section;
    if (items.hasStyleAttribute(kAlignmentAttribute))
        item.alignment = static_cast<int16_t>(items.getStyleAttribute(kAlignmentAttribute).payload());
    if (item.isField() || item.isPicture() || item.isText()) {
        readCalculation(items, item);
        readAppearance(items, appearance, item);
    }
    if (item.isGraphic()) readObjectLook(items, item);
    if (item.isField()) {
        item.format = std::string(items.getItemFormat(true).view());
        item.totalKind = static_cast<int16_t>(items.getItemColumn(item_column::kKindWord));
    }
    return item;
}

}  // namespace

void ReportItem::readOptions(const BitSet& read) {
    namespace ro = report_option;
    options = read;
    constexpr int kTextOptions[] = {ro::kNotOutput,   ro::kBlankWhenUnchanged, ro::kSuppressLine, ro::kSuppressRest,
                                    ro::kParentheses, ro::kThousands,          ro::kNullAsText};
    m_printsValueAsIs = std::ranges::none_of(kTextOptions, [&](int option) { return has(option); });
}

bool ReportItem::isField() const {
    return kind == kFieldKind;
}
bool ReportItem::isText() const {
    return kind == item_kind::kText;
}
bool ReportItem::isMarker() const {
    return kind == item_kind::kSection;
}
bool ReportItem::isPicture() const {
    return kind == item_kind::kPicture;
}
bool ReportItem::printsNothing() const {
    return kind == kNothingKind;
}

void ReportLayout::read(ItemList& items, bool noSubtotalsOrTotals) {
    m_items.clear();
    m_sections = {};
    m_open = 0;
    m_scope = items.getScope();
    std::optional<LibraryAppearance> appearance;
    if (m_scope.library != nullptr) appearance.emplace(*m_scope.library);
    const Appearance* looks = appearance ? &*appearance : nullptr;
    for (int number = items.stepItemNumber(0, 1); number != 0; number = items.stepItemNumber(number, 1))
        m_items.push_back(readItem(items, number, looks));
    m_hasFloatingItems =
        std::ranges::any_of(m_items, [](const ReportItem& item) { return item.has(report_option::kFloating); });
    std::ranges::stable_sort(m_items, [](const ReportItem& a, const ReportItem& b) {
        return a.line != b.line ? a.line < b.line : a.left < b.left;
    });
    for (size_t index = 0; index < m_items.size(); ++index) {
        const ReportItem& item = m_items[index];
        const int16_t type = item.marker[kKindWord];
        // Types beyond the section table are passed over, as are position markers, which only move the print
        // position inside their section.
        if (!item.isMarker() || type < 0 || type >= report_section::kCount || type == report_section::kPositionMarker)
            continue;
        closeOpenSection(index);
        if (type == report_section::kEndOfLayout) break;
        if (section(type).isDefined() || type == 0) continue;
        if (noSubtotalsOrTotals && report_section::isSubtotalOrTotals(type)) continue;
        define(type, index);
    }
    fillSubtotalsFromAbove();
}

void ReportLayout::closeOpenSection(size_t index) {
    if (m_open == 0) return;
    ReportSection& open = section(m_open);
    open.lastItem = static_cast<int16_t>(index);  // the item before the marker, counted from 1
    open.lastLine = static_cast<int16_t>(m_items[index].line - 1);
    m_open = 0;
}

void ReportLayout::define(int16_t type, size_t index) {
    const ReportItem& marker = m_items[index];
    ReportSection& defined = section(type);
    defined.firstItem = static_cast<int16_t>(index + 2);
    defined.lastItem = static_cast<int16_t>(m_items.size());
    // A marker above the first line begins its section at the first line: there are none before it.
    defined.firstLine = static_cast<int16_t>(std::max(marker.line + 1, 0));
    defined.lastLine = kLines - 1;
    defined.pageBreakMode = marker.marker[kPageBreakWord];
    defined.positionMode = marker.marker[kPositionWord];
    defined.spaceNeeded = marker.marker[kSpaceWord];
    defined.distance = marker.marker[kDistanceWord];
    if (type == report_section::kRecord) m_spaceRecords = marker.has(report_option::kSpaceRecords);
    if (type == report_section::kPageFooter) {
        defined.positionMode = kFooterPositionMode;
        m_footerOnFirstPage = marker.has(report_option::kFooterOnFirstPage);
    }
    m_open = type;
}

void ReportLayout::fillSubtotalsFromAbove() {
    for (int number = report_section::kTotals - 1; number >= report_section::kFirstSubtotal; --number) {
        if (section(number).isDefined()) continue;
        for (int above = number + 1; above <= report_section::kTotals; ++above) {
            if (!section(above).isDefined()) continue;
            section(number) = section(above);
            break;
        }
    }
}

std::pair<size_t, size_t> ReportLayout::itemRange(int number) const {
    const ReportSection& s = section(number);
    if (!s.isDefined()) return {0, 0};
    const auto last = std::min(static_cast<size_t>(std::max<int16_t>(s.lastItem, 0)), m_items.size());
    return {static_cast<size_t>(s.firstItem - 1), std::max(last, static_cast<size_t>(s.firstItem - 1))};
}

}  // namespace pardo
