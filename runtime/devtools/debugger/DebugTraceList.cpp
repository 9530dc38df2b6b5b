/*
 * Collects the rows of the debugger's trace. The public methods shape a text, a position or a
 * value into a row and pass it to append, which stores it and tells the listener.
 */
#include "runtime/devtools/debugger/DebugTraceList.h"

#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/debugger/TraceLog.h"

namespace pardo {

void DebugTraceList::append(Row row) {
    bool redraw = false;
    if (rowCount() >= m_limit + kSlack) {
        m_rows.resize(static_cast<size_t>(m_limit));
        redraw = true;
    }
    m_rows.push_back(std::move(row));
    // The listener runs after the row is stored, so the count it gets is the new row's number,
    // counted from 1.
    if (m_listener) m_listener(rowCount(), redraw);
}

void DebugTraceList::appendText(std::string_view text, std::string_view detail) {
    std::string line(text);
    if (!detail.empty()) line += columnCode(kTextColumn) + std::string(detail);
    append({std::move(line), {}, {}});
}

void DebugTraceList::appendPosition(const MethodPosition& position) {
    if (!position.namesLine()) return;
    append({methodDebugger().positionText(position, 1), position, {}});
}

void DebugTraceList::appendValue(std::string_view text, std::string_view detail, const ItemRef& item) {
    std::string line(text);
    if (!detail.empty()) line += columnCode(kTextColumn) + std::string(detail);
    append({std::move(line), {}, item});
}

void DebugTraceList::clear() {
    m_rows.clear();
    // Row 0 with redraw set reports the emptied list.
    if (m_listener) m_listener(0, true);
}

}  // namespace pardo
