/*
 * Shows the debugger's trace list in the window shared with the trace log. The rows stay in the
 * debugger's DebugTraceList, and the base class fetches their texts, limit and title through the
 * overrides here. While the window is built it becomes the list's listener, so later row changes
 * reach it until it is destroyed.
 */
#include "runtime/devtools/debugger/TraceListWindow.h"

#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/devtools/debugger/MethodDebugger.h"

namespace pardo {
namespace {

constexpr TextId kTraceListTitle{20044};

const PlaceholderRow kTraceListPlaceholders[] = {{TraceListWindow::kList, ControlFieldKind::List}};

const BuiltInWindowRow kTraceListRow{.windowId = TraceListWindow::kWindowId,
                                     .templateId = TraceListWindow::kWindowId,
                                     .opener = OpenerRule::OnePerProcess,
                                     .owner = OwnerRule::None,
                                     .placeholders = kTraceListPlaceholders};

DebugTraceList& traced() {
    return methodDebugger().traceList();
}

}  // namespace

TraceListWindow::TraceListWindow(const BuiltInWindowRow& row, Library* library) : TracedLinesWindow(row, library) {}

TraceListWindow::~TraceListWindow() {
    // The listener holds this window's address, so it has to go before the window does, or the
    // next traced row would call a destroyed object.
    traced().setListener({});
}

TraceListWindow* TraceListWindow::show() {
    return openWindow<TraceListWindow>(kTraceListRow, nullptr);
}

void TraceListWindow::build() {
    TracedLinesWindow::build();
    traced().setListener([this](int32_t row, bool redraw) { rowsChanged(row, redraw); });
}

std::vector<std::string> TraceListWindow::rowTexts() const {
    std::vector<std::string> texts;
    for (const DebugTraceList::Row& row : traced().rows()) texts.push_back(row.text);
    return texts;
}

std::string TraceListWindow::rowText(int32_t row) const {
    // Rows count from 1 and the vector from 0: row 1 reads element 0. There is no range check, so
    // the caller must pass an existing row.
    return traced().rows()[static_cast<size_t>(row - 1)].text;
}

void TraceListWindow::clearRows() {
    traced().clear();
}

int32_t TraceListWindow::limit() const {
    return traced().limit();
}

bool TraceListWindow::setLimit(int32_t limit) {
    if (limit < 1 || limit > DebugOptions::kMaxLimit) return false;
    traced().setLimit(limit);
    return true;
}

TextId TraceListWindow::printTitle() const {
    return kTraceListTitle;
}

void TraceListWindow::openRow(int32_t row) {
    if (row > traced().rowCount()) return;
    const DebugTraceList::Row& chosen = traced().rows()[static_cast<size_t>(row - 1)];
    // The two checks are independent: a row with both a position and an item opens both.
    if (!chosen.position.empty()) methodDebugger().showLine(chosen.position);
    if (!chosen.item.isEmpty() && currentItems().getItemType(chosen.item) != TypeDesc{})
        (void)ValueWindow::openValueWindow(chosen.item);
}

}  // namespace pardo
