#include "runtime/builtin/searchlines/SearchLinesList.h"

#include <algorithm>
#include <charconv>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"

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

}  // namespace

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
    if (!shown || shown->currentLine() == before || !keyOfEvent(event)) return;
    if (auto* window = dynamic_cast<BuiltInWindow*>(parent())) window->lineChosenByKey(number());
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
        const std::string_view shown =
            column == 0 || column + 1 == parts.size() ? parts[column] : markText(parts[column]);
        record.drawText(line.left + columnStop(column), line.top + kLineGap / 2, shown, attributes().font, 0, ink);
    }
}

}  // namespace pardo
