/*
 * Turns the definitions and indexes of a file class into lines of separated columns and draws them
 * in a list. The list itself holds empty lines that give it its length; when a row is painted, its
 * text is asked from the callback, split at the separators and drawn column by column. Column
 * stops come from the "$" marks of a template, are kept in digit widths and become drawing
 * positions through the width of "0" in the list's font. The line builders read a view whose
 * current definition or index they depend on.
 */
#include "runtime/design/classes/fileclass/FileClassLines.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/types/DataTypeTexts.h"

namespace pardo {
namespace file_class_lines {
namespace {

constexpr TextId kNoText{3268};
constexpr TextId kYesText{3269};
constexpr char kColumn = HeadedListField::kColumnSeparator;
/// The bits that a mask shows; the last one is never set by the editor.
constexpr int kMaskBits = 31;

std::string_view yesOrNo(bool yes) {
    return resourceText(yes ? kYesText : kNoText);
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // Blank text must end here, as there is no last character to count to. For "  Name " the first
    // is 2 and the last 5, which gives 4 characters.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Mask 0x17 has bits 0, 1, 2 and 4 set, so the first run ends at bit 2 and the text is "1-3 5". A
// run of two is also written as a range, "1-2".
std::string maskText(uint32_t mask) {
    std::string text;
    for (int bit = 0; bit < kMaskBits; ++bit) {
        if ((mask >> bit & 1U) == 0) continue;
        int last = bit;
        while (last + 1 < kMaskBits && (mask >> (last + 1) & 1U) != 0) ++last;
        if (!text.empty()) text += ' ';
        text += last == bit ? fmt::format("{}", bit + 1) : fmt::format("{}-{}", bit + 1, last + 1);
        // Continues behind the run, so that its bits are not written a second time.
        bit = last;
    }
    return text;
}

std::string fieldLine(ClassDefinitions& definitions, const Library* library) {
    std::string line = std::to_string(definitions.current());
    const std::string name = definitions.getName(true);
    if (name.empty()) return line;
    const TypeDesc type = definitions.getType().type;
    const CountedString typeName = describeDataType(type, library, {.main = true});
    const CountedString detail = describeDataType(type, library, {.main = false, .detail = true, .length = true});
    const bool firstOption = definitions.getFieldOptions().first;
    // Separator 0 stands between seven columns. paddedLine in the listing picks its widths by this
    // order, so a new or moved column needs a change there too.
    return fmt::format("{1}{0}{2}{0}{3}{0}{4}{0}{5}{0}{6}{0}{7}", kColumn, line, name, typeName.view(), detail.view(),
                       yesOrNo(!firstOption), maskText(definitions.getFlags()), definitions.getDescription(true));
}

std::string indexLine(ClassDefinitions& definitions, int index) {
    // Reading the component names moves the view's definition, which is put back at the end. The
    // index stays selected.
    const int kept = definitions.current();
    std::string names;
    if (!definitions.selectIndex(index)) return {};
    std::string line = definitions.getIndexName();
    const bool flag = definitions.indexFlag() != 0;
    const bool componentFlag = definitions.indexFieldCount() > 0 && definitions.getIndexComponent(1).flagA;
    for (int k = 1; k <= definitions.indexFieldCount(); ++k) {
        const uint16_t field = definitions.getIndexComponent(k).field;
        // The comma depends on the position, not on the text so far, so a component whose
        // definition cannot be selected leaves an empty place, as in "A,,C".
        if (k > 1) names += ',';
        if (definitions.select(field)) names += definitions.getName(true);
    }
    (void)definitions.select(kept);
    return fmt::format("{1}{0}{2}{0}{3}{0}{4}", kColumn, line, yesOrNo(flag), yesOrNo(!componentFlag), names);
}

Heading headingOf(std::string_view headings, std::string_view marks, size_t columns) {
    Heading heading;
    std::vector<size_t> starts;
    for (size_t i = 0; i < marks.size() && starts.size() < columns; ++i)
        if (marks[i] == '$') starts.push_back(i);
    for (size_t n = 0; n < starts.size(); ++n) {
        // The last column runs to the end of the headings. With marks at 0 and 5, "No   Name"
        // gives the columns "No" and "Name" and the stops 0 and 5.
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : std::string_view::npos;
        if (n > 0) heading.text += kColumn;
        // A mark beyond the end of the headings still gets its separator and stop, so text and
        // stops keep the same number of columns.
        if (starts[n] < headings.size()) heading.text += trimmed(headings.substr(starts[n], end - starts[n]));
        heading.stops.push_back(static_cast<int>(starts[n]));
    }
    return heading;
}

}  // namespace file_class_lines

DefinitionLinesField::DefinitionLinesField(const ControlFieldRequest& request, LineText text)
    : HeadedListField(request), m_text(std::move(text)) {}

void DefinitionLinesField::setStops(std::vector<int> stops) {
    if (stops == m_stops) return;
    m_stops = std::move(stops);
    if (isOpen()) invalidate(true, true);
}

void DefinitionLinesField::setLineCount(int32_t count) {
    // Updating is off while lines come and go one at a time, and one redraw follows. The lines are
    // all empty, so it does not matter where new ones are inserted.
    setUpdateMode(false);
    while (lineCount() > count) (void)deleteLine(lineCount());
    while (lineCount() < count) (void)insertLine(0, {});
    setUpdateMode(true);
    if (isOpen()) invalidate(true, false);
}

void DefinitionLinesField::redrawLine(int32_t line) {
    const ScreenRect lines = getContentRect();
    const int top = lines.top + (line - 1) * lineHeight();
    invalidateRectInPanes({lines.left, top, lines.right, top + lineHeight()});
}

int DefinitionLinesField::digitWidth() const {
    auto* self = const_cast<DefinitionLinesField*>(this);
    NativeDrawing* record = self->drawing();
    // Gives 0 when there is nothing to draw with; both callers handle that.
    return record ? record->charWidth('0', attributes().font, 0) : 0;
}

int DefinitionLinesField::widthInDigits(std::string_view text) {
    const int digit = digitWidth();
    NativeDrawing* record = drawing();
    if (digit <= 0 || !record) return static_cast<int>(text.size());
    // Rounds up so that the text fits: 50 wide with digits of 7 gives 56 / 7 = 8.
    return (record->textWidth(text, attributes().font, 0) + digit - 1) / digit;
}

int DefinitionLinesField::columnStop(size_t column) const {
    if (column >= m_stops.size()) return HeadedListField::columnStop(column);
    // A digit width of at least 1 keeps the columns apart even when the font cannot be measured.
    return m_stops[column] * std::max(digitWidth(), 1) + kTextInset;
}

void DefinitionLinesField::paintRow(NativeDrawing& record, ListValue& /*list*/, int32_t row, const ScreenRect& line,
                                    ColourValue ink) {
    // The parts are views into this string, so it has to live until the last column is drawn.
    const std::string text = shownLine(row);
    const std::vector<std::string_view> parts = tabColumns(text);
    for (size_t column = 0; column < parts.size(); ++column)
        record.drawText(line.left + columnStop(column), line.top + kLineGap / 2, parts[column], attributes().font, 0,
                        ink);
}

}  // namespace pardo
