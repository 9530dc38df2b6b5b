/*
 * Draws a headed list whose columns stand at stops counted in digit widths, and runs an insertion
 * marker between its lines. The marker and the chosen line exclude each other: placing the marker
 * clears the current line and the row flags, while choosing a line sets the marker back to 0. The
 * base class paints the pane and the marker is laid over it, with paintRow() turning the icon
 * numbers of the middle columns into marks.
 */
#include "runtime/builtin/searchlines/SearchLinesList.h"

#include <algorithm>
#include <charconv>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

struct Mark {
    int icon;
    std::string_view shown;
};
/// Flags, ascending and descending orders and the order options; the orders themselves show their number.
constexpr Mark kMarks[] = {
    {140, "+"}, {141, "-"}, {142, "d"}, {143, "t"}, {144, "s"}, {145, "*"}, {146, "#"}, {151, "1"},
    {152, "2"}, {153, "3"}, {154, "4"}, {155, "5"}, {156, "6"}, {157, "7"}, {158, "8"}, {159, "9"},
};

/// The marker is a bar this thick across the lines.
constexpr int kMarkerThickness = 2;

}  // namespace

// Marks of "$   $" with headings of "No  Name" give the starts 0 and 4 and the columns "No" and
// "Name". A start past the end of the headings leaves its column empty but keeps the separator
// before it, so that text and starts stay in step.
ColumnHeading columnHeading(std::string_view headings, std::string_view marks, size_t count) {
    ColumnHeading heading;
    for (size_t at = 0; at < marks.size() && heading.starts.size() < count; ++at)
        if (marks[at] == '$') heading.starts.push_back(static_cast<int>(at));
    for (size_t n = 0; n < heading.starts.size(); ++n) {
        const auto start = static_cast<size_t>(heading.starts[n]);
        const size_t end = n + 1 < heading.starts.size() ? static_cast<size_t>(heading.starts[n + 1]) : headings.size();
        if (n > 0) heading.text += HeadedListField::kColumnSeparator;
        if (start >= headings.size()) continue;
        std::string_view part = headings.substr(start, end > start ? end - start : 0);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        heading.text += part;
    }
    return heading;
}

void SearchLinesList::processEvent(Event& event, EventSlot& slot) {
    const ListValue* shown = list();
    const int32_t before = shown ? shown->currentLine() : 0;
    HeadedListField::processEvent(event, slot);
    shown = list();
    // Only a key that really moved the current line goes on. The marker is taken away before the
    // window hears of the choice, so the window finds none.
    if (!shown || shown->currentLine() == before || !keyOfEvent(event)) return;
    setMarker(0);
    if (auto* window = dynamic_cast<BuiltInWindow*>(parent())) window->lineChosenByKey(number());
}

void SearchLinesList::setMarker(int32_t line) {
    if (line == m_marker) return;
    m_marker = line;
    if (ListValue* shown = list(); shown && line != 0) {
        (void)shown->setCurrentLine(0);
        for (int32_t row = 1; row <= shown->rowCount(); ++row)
            if (shown->isRowFlagSet(row)) (void)shown->setRowFlag(row, false);
    }
    if (isOpen()) invalidate(true, false);
}

void SearchLinesList::mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key,
                                  bool secondButton, EventSlot& reply) {
    const ListValue* shown = list();
    if (code == kPressed && !secondButton && shown) {
        // The point lies in the lines' pane; its distance from the top of the line under it places the marker.
        const int linesTop = visibleRect().top + getContentRect().top - rect().top;
        const int intoLine = (point.y - linesTop) % std::max(lineHeight(), 1);
        const int32_t line = row + 1;
        m_placingMarker = line > shown->rowCount() || intoLine < kMarkerReach;
        if (m_placingMarker) return setMarker(std::min(line, shown->rowCount() + 1));
    }
    if (m_placingMarker) {
        if (code == kReleasedInside || code == kReleasedOutside) m_placingMarker = false;
        return;
    }
    if (code == kPressed || code == kPressedWithShift) setMarker(0);
    HeadedListField::mouseAction(code, point, column, row, key, secondButton, reply);
}

void SearchLinesList::paintPane(const PaneView& view, const ScreenRect& clip) {
    HeadedListField::paintPane(view, clip);
    NativeDrawing* record = drawing();
    if (m_marker == 0 || !record) return;
    const ScreenRect inside = getContentRect().translated(view.offset);
    const int top = inside.top + (m_marker - 1 - view.position.y) * lineHeight();
    const ScreenRect bar{inside.left, std::max(top - kMarkerThickness / 2, inside.top), inside.right,
                         std::max(top - kMarkerThickness / 2, inside.top) + kMarkerThickness};
    if (!bar.intersects(clip)) return;
    DrawingPass pass(*record, clip);
    record->fillRect(rect16(bar), kBlackColour, kBlackColour, 0, 0);
}

void SearchLinesList::setStops(std::vector<int> stops) {
    if (stops == m_stops) return;
    m_stops = std::move(stops);
    if (isOpen()) invalidate(true, true);
}

int SearchLinesList::digitWidth() const {
    NativeDrawing* const record = const_cast<SearchLinesList*>(this)->drawing();
    return record ? std::max(record->charWidth('0', attributes().font, 0), 1) : 1;
}

int SearchLinesList::columnStop(size_t column) const {
    if (column >= m_stops.size()) return HeadedListField::columnStop(column);
    return m_stops[column] * digitWidth() + kTextInset;
}

// A cell is looked up only when all of it is a number: "152" gives "2", while "15x", an empty cell
// and an unlisted number come back unchanged. The result may point into the cell, which must
// outlive it.
std::string_view SearchLinesList::markText(std::string_view cell) {
    int icon = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), icon);
    if (error != std::errc() || end != cell.data() + cell.size()) return cell;
    const auto* found = std::ranges::find(kMarks, icon, &Mark::icon);
    return found != std::end(kMarks) ? found->shown : cell;
}

void SearchLinesList::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                               ColourValue ink) {
    const std::string text = cellText(list, row, 0);
    const std::vector<std::string_view> parts = tabColumns(text);
    for (size_t column = 0; column < parts.size(); ++column) {
        // The first and last columns are drawn as they are, since digits there could happen to
        // equal an icon number.
        const std::string_view shown =
            column == 0 || column + 1 == parts.size() ? parts[column] : markText(parts[column]);
        record.drawText(line.left + columnStop(column), line.top + kLineGap / 2, shown, attributes().font, 0, ink);
    }
}

}  // namespace pardo
