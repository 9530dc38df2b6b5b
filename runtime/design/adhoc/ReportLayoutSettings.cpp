#include "runtime/design/adhoc/ReportLayoutSettings.h"

#include "runtime/library/views/ItemColumns.h"

namespace pardo {
namespace {

/// The section type of the record section, whose marker keeps the label height.
constexpr int32_t kRecordSectionType = 2;
/// The marker's word that keeps it: the word of items of kind 33, which a section marker has no use for. The marker's
/// extra word would not do: storing a marker's descriptor, as every edit of it in the layout does, clears that.
constexpr int kLabelHeightWord = item_column::kKind33Word;

/// Selects the first marker of the record section; false when the report has none.
bool findRecordMarker(ItemList& items) {
    while (items.nextItem(false))
        if (items.isKind32() && items.getItemColumn(item_column::kSectionKind) == kRecordSectionType) return true;
    return false;
}

}  // namespace

ReportLayoutSettings readReportLayoutSettings(Library& library, ClassNumber report) {
    ItemList items(library, report, true);
    ReportLayoutSettings layout{.settings = items.readClassSettings()};
    layout.keepsLabelHeight = findRecordMarker(items);
    if (layout.keepsLabelHeight) layout.labelHeight = static_cast<int16_t>(items.getItemColumn(kLabelHeightWord));
    return layout;
}

void writeReportLayoutSettings(Library& library, ClassNumber report, const ReportLayoutSettings& layout) {
    ItemList(library, report, true).writeClassSettings(layout.settings);
    (void)writeLabelHeight(library, report, layout.labelHeight);
}

bool writeLabelHeight(Library& library, ClassNumber report, int16_t height) {
    ItemList items(library, report, true);
    if (!findRecordMarker(items)) return false;
    items.setItemColumn(kLabelHeightWord, height);
    items.notifyOwner(true);
    return true;
}

}  // namespace pardo
