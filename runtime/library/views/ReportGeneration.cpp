#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ReportGenerator.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"

namespace pardo {
namespace {

constexpr TextId kLayoutClassName{22028};
constexpr int kCopyTemplate = 1;
constexpr int32_t kSmallestGap = 20;
constexpr int32_t kDefaultGap = 200;
/// The kinds of section that print totals.
constexpr int16_t kFirstTotalsSection = 10;
constexpr int16_t kLastTotalsSection = 12;

/// One section of the report: its line and its markers, by item identity.
struct Section {
    int16_t sectionKind = 0;
    std::optional<int32_t> heading[2];
    std::optional<int32_t> field[2];

    /// 0 for a section that takes no columns.
    int form() const {
        if (field[0] && field[1]) return 1;
        if (heading[0] && heading[1]) return 2;
        if (heading[0] && field[0]) return 5;
        if (field[0]) return 3;
        if (heading[0]) return 4;
        return 0;
    }
    bool isTotals() const { return sectionKind >= kFirstTotalsSection && sectionKind <= kLastTotalsSection; }
};

/// The marker number (1 or 2) that a heading text "#1" or "#2" carries; 0 for none.
int headingMarker(std::string_view text) {
    for (size_t at = text.find('#'); at != std::string_view::npos && at + 1 < text.size(); at = text.find('#', at + 1))
        if (text[at + 1] == '1' || text[at + 1] == '2') return text[at + 1] - '0';
    return 0;
}

/// A field of one of the library's file classes.
bool isFileClassField(Library& library, const ItemRef& name) {
    return !name.isEmpty() && name.itemNumber() > 0 &&
           library.classKind(static_cast<ClassNumber>(name.groupCode())) == LibraryClassKind::File;
}

/// The sections of the report by the line of their markers: each holds the items of its lines, up to the next
/// section marker's.
std::map<int16_t, Section> findSections(ItemList& items, Library& library) {
    std::map<int16_t, Section> sections;
    for (items.selectItem(0); items.nextItem(false);) {
        if (!items.isKind32()) continue;
        ItemDescriptor descriptor;
        items.describeItem(descriptor, false);
        sections[descriptor.top].sectionKind = descriptor.section[0];
    }
    for (items.selectItem(0); items.nextItem(false);) {
        if (items.isKind32()) continue;
        ItemDescriptor descriptor;
        items.describeItem(descriptor, false);
        auto owner = sections.upper_bound(descriptor.top);
        if (owner == sections.begin()) continue;  // above the first section
        Section& section = (--owner)->second;
        const int32_t ident = items.itemIdent();
        if (items.isKind16()) {
            if (const int marker = headingMarker(items.getItemText().view());
                marker > 0 && !section.heading[marker - 1])
                section.heading[marker - 1] = ident;
        } else if (items.isForegroundKind() && isFileClassField(library, descriptor.dataName)) {
            const int marker = descriptor.dataName.itemNumber();
            if ((marker == 1 || marker == 2) && !section.field[marker - 1]) section.field[marker - 1] = ident;
        }
    }
    return sections;
}

/// Places the columns of the print fields in one section, copying its markers; false when the next column would
/// reach the report's width.
class SectionPlacer {
public:
    SectionPlacer(ItemList& items, const ReportGenerator& generator, const Section& section)
        : m_items(items), m_generator(generator), m_section(section) {}

    bool place() {
        const std::optional<int32_t> heading = m_section.isTotals() ? std::nullopt : m_section.heading[0];
        const std::optional<int32_t> field = m_section.field[0];
        m_headingFont = fontOf(heading);
        m_fieldFont = fontOf(field);
        int32_t left = std::min(leftOf(heading), leftOf(field));
        const int32_t gap = gapBetween(m_section.field[0] ? m_section.field : m_section.heading);
        for (const ReportGenerator::PrintField& printed : m_generator.fields()) {
            if (m_section.isTotals() && !printed.total) continue;
            const int32_t width = columnWidth(printed);
            if (left + width >= ReportGenerator::kWidestReport) return false;
            if (heading) copyMarker(*heading, left, width, nullptr, headingText(printed));
            if (field) copyMarker(*field, left, width, &printed.field, {});
            left += width + gap;
        }
        return true;
    }

private:
    int32_t leftOf(const std::optional<int32_t>& ident) {
        if (!ident || !m_items.selectItemByIdent(*ident)) return ReportGenerator::kWidestReport;
        ItemDescriptor descriptor;
        m_items.describeItem(descriptor, false);
        return descriptor.left;
    }

    /// The gap that the section shows between its first and second marker of a kind.
    int32_t gapBetween(const std::optional<int32_t> (&markers)[2]) {
        if (!markers[0] || !markers[1]) return kDefaultGap;
        ItemDescriptor first, second;
        m_items.selectItemByIdent(*markers[0]);
        m_items.describeItem(first, false);
        m_items.selectItemByIdent(*markers[1]);
        m_items.describeItem(second, false);
        const int32_t gap = second.left - (first.left + first.width);
        return gap < kSmallestGap ? kDefaultGap : gap;
    }

    /// The marker's font; the default font without a marker.
    ItemFont fontOf(const std::optional<int32_t>& ident) {
        if (!ident || !m_items.selectItemByIdent(*ident)) return {defaultFont(1), 0};
        return itemFont(m_items);
    }

    /// The label of the query's line, else the field's name.
    static std::string headingText(const ReportGenerator::PrintField& printed) {
        if (!printed.label.empty()) return printed.label;
        return std::string(itemNames().getItemName(printed.field).view());
    }

    /// The field's characters in digits of the field's font, or its heading's width in the heading's font when that
    /// is wider, up to the widest column.
    int32_t columnWidth(const ReportGenerator::PrintField& printed) const {
        const int32_t characters =
            ReportGenerator::columnCharacters(currentItems().getItemType(printed.field), printed.format);
        const int32_t heading = ReportGenerator::textWidthInUnits(m_headingFont, headingText(printed));
        const int32_t widest = ReportGenerator::digitWidthInUnits(m_fieldFont, ReportGenerator::kWidestColumn);
        return std::max(ReportGenerator::digitWidthInUnits(m_fieldFont, characters), std::min(heading, widest));
    }

    /// Adds a copy of the marker on its line, at the column, with the marker's appearance; a field item shows the
    /// field, a heading the text.
    void copyMarker(int32_t ident, int32_t left, int32_t width, const ItemRef* field, const std::string& text) {
        if (!m_items.selectItemByIdent(ident)) return;
        if (m_items.copyItemFrom(m_items, true, false, nullptr, true) != ItemList::Error::None) return;
        ItemDescriptor descriptor;
        m_items.describeItem(descriptor, true);
        descriptor.left = static_cast<int16_t>(left);
        descriptor.width = static_cast<int16_t>(width);
        if (field) descriptor.dataName = *field;
        (void)m_items.storeItemDescriptor(descriptor, false);
        if (!field) {
            bool changed = false;
            (void)m_items.setItemText(m_items.defaultParameterKind(), asBytes(text), changed);
        }
    }

    ItemList& m_items;
    const ReportGenerator& m_generator;
    const Section& m_section;
    ItemFont m_headingFont;
    ItemFont m_fieldFont;
};

/// Deletes the markers that the columns were copied from.
void deleteMarkers(ItemList& items, const Section& section) {
    for (const auto* markers : {&section.heading, &section.field})
        for (const std::optional<int32_t>& ident : *markers)
            if (ident && items.selectItemByIdent(*ident)) items.deleteItem();
}

/// Replaces the report's items by copies of every item of the layout, in order.
int16_t copyItems(Library& library, ClassNumber layout, ItemList& items) {
    DataFileError error = DataFileError::None;
    ItemList source(library, layout, true, &error);
    if (error != DataFileError::None) return static_cast<int16_t>(error);
    items.deleteAllItems();
    for (source.selectItem(0); source.nextItem(false);)
        if (const ItemList::Error copied = items.copyItemFrom(source, true, false, nullptr, true);
            copied != ItemList::Error::None)
            return static_cast<int16_t>(copied);
    return 0;
}

}  // namespace

int16_t TempLibraryFile::generateReport(ClassNumber query, ClassNumber report, int mode) {
    DataFileError error = DataFileError::None;
    RowTableSource table(*this, query, &error);
    if (error != DataFileError::None) return static_cast<int16_t>(error);
    const ReportGenerator generator(table);
    const auto layout = findClass(resourceText(kLayoutClassName), kEveryClass);
    if (!layout || layout->kind != LibraryClassKind::Report) return kNoLayout;
    ItemList items(*this, report, true, &error);
    if (error != DataFileError::None) return static_cast<int16_t>(error);
    if (mode == kCopyTemplate)
        if (const int16_t copied = copyItems(*this, layout->number, items); copied != 0) return copied;
    int16_t result = 0;
    for (const auto& [line, section] : findSections(items, *this)) {
        if (section.form() == 0) continue;
        if (!SectionPlacer(items, generator, section).place()) result = kReportTooWide;
        deleteMarkers(items, section);
        if (result != 0) break;
    }
    items.notifyOwner(true);
    return result;
}

}  // namespace pardo
