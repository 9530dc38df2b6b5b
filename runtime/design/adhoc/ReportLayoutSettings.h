#pragma once

#include <cstdint>

#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

class Library;

/// What a document's report keeps of its layout besides its items: the settings record and the height of one
/// label. The height lives on the report's record section, in the first section marker of the record (section type
/// 2), in a word of the marker that neither a section nor an edit of the marker uses. A report generated again from
/// its layout is given them back, so a height typed once stays.
struct ReportLayoutSettings {
    ReportSettings settings;
    /// Thousandths of an inch; 0 when the report has none.
    int16_t labelHeight = 0;
    /// The report has a record section to keep a label height on.
    bool keepsLabelHeight = false;
};

ReportLayoutSettings readReportLayoutSettings(Library& library, ClassNumber report);
/// Writes the settings record and, where the report has its record section, the label height.
void writeReportLayoutSettings(Library& library, ClassNumber report, const ReportLayoutSettings& layout);
/// Puts the label height on the report's record section; false when the report has none.
bool writeLabelHeight(Library& library, ClassNumber report, int16_t height);

}  // namespace pardo
