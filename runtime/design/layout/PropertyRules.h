#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pardo::properties {

/// The panes of a properties window's kind list: 1 the item pane, then the detail panes of the view's kind.
namespace pane {
constexpr int16_t kNone = -1;
constexpr int16_t kItem = 1;
constexpr int16_t kFormat = 2;
/// Report views.
constexpr int16_t kPositionAndSize = 3;
constexpr int16_t kPrintOptions = 4;
}  // namespace pane

/// Whether detail pane `detail` (1 the item pane) is offered for the item pane `itemKind` of a report or window view.
bool detailApplies(bool report, int itemKind, int detail);

/// A row of the window properties' field-type list: the field type and whether option 18 is set.
struct FieldTypeRow {
    int16_t type = 0;
    bool option18 = false;
};
constexpr int kFieldTypeRows = 14;
/// The row's type; a row that is not there counts as an entry field without the option.
FieldTypeRow fieldTypeOfRow(int row);
/// The row of a type, for an entry field by its option 18.
int rowOfFieldType(int16_t type, bool option18);

/// The report's section types in the order that a marker's list shows them, lines counted from 1.
constexpr int kSectionTypeLines = 26;
/// The section type code of a line of the list; 0 for a line that is not there.
int16_t sectionTypeOfLine(int line);
/// The line of a section type code; 0 for a code that has none.
int lineOfSectionType(int16_t code);
/// The list's text of a line, as the report engine's names of the sections have it.
std::string sectionTypeText(int line);

/// A report item's top line as typed: kept to the lines of the layout.
int16_t reportLineOf(int32_t typed);
/// A height typed as a negative number of text lines, kept to the lines left from `line` to the end of the layout.
int16_t textLinesBelow(int32_t typedLines, int line);
/// Fixed heights are points; the window shows and takes them as thousandths of an inch.
int32_t thousandthsOfPoints(int32_t points);
int16_t pointsOfThousandths(int32_t thousandths);

/// A measurement as the user typed it: nothing for empty text, which the window refuses; 0 for text that is no
/// measurement of the page; else thousandths of an inch, read in the application's units.
std::optional<int16_t> typedMeasurement(const std::string& text);

}  // namespace pardo::properties
