#include "runtime/devtools/debugger/TraceListWindow.h"

#include <fmt/format.h>

#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/debugger/TracedLines.h"
#include "runtime/foundation/system/Desktop.h"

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

TraceListWindow::TraceListWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

TraceListWindow::~TraceListWindow() {
    traced().setListener({});
}

TraceListWindow* TraceListWindow::show() {
    return openWindow<TraceListWindow>(kTraceListRow, nullptr);
}

std::unique_ptr<ScreenObject> TraceListWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                    const ScreenRect& rect) {
    return std::make_unique<TracedLinesField>(tracedLinesRequest(placeholder.control, rect));
}

TracedLinesField* TraceListWindow::list() const {
    return dynamic_cast<TracedLinesField*>(findChild(kList, false));
}

void TraceListWindow::build() {
    setControlText(kLimit, fmt::format("{}", traced().limit()));
    traced().setListener([this](int32_t row, bool redraw) { rowsChanged(row, redraw); });
    fill();
}

void TraceListWindow::fill() {
    TracedLinesField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    for (const DebugTraceList::Row& row : traced().rows()) (void)lines->insertLine(0, row.text);
    lines->setUpdateMode(true);
    if (lines->lineCount() > 0) lines->setCurrentLine(lines->lineCount());
}

void TraceListWindow::rowsChanged(int32_t row, bool redraw) {
    TracedLinesField* lines = list();
    if (!lines) return;
    if (redraw || row != lines->lineCount() + 1) return fill();
    (void)lines->insertLine(0, traced().rows()[static_cast<size_t>(row - 1)].text);
    lines->setCurrentLine(row);
}

bool TraceListWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kClear)) {
        traced().clear();
        return true;
    }
    if (action.isClickOn(kPrint)) {
        std::vector<std::string> lines;
        for (const DebugTraceList::Row& row : traced().rows()) lines.push_back(row.text);
        (void)printTracedLines(kTraceListTitle, lines);
        return true;
    }
    if (action.is(WindowAction::Kind::LeftForwards) && action.described.item == kLimit) {
        const int32_t entered = controlNumber(kLimit, 0);
        if (entered >= 1 && entered <= DebugOptions::kMaxLimit)
            traced().setLimit(entered);
        else
            beep();
        setControlText(kLimit, fmt::format("{}", traced().limit()));
        return false;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.described.item == kList) {
        const TracedLinesField* lines = list();
        const int32_t row = lines ? lines->currentLine() : 0;
        if (row < 1 || row > traced().rowCount()) return true;
        const DebugTraceList::Row& chosen = traced().rows()[static_cast<size_t>(row - 1)];
        if (!chosen.position.empty()) methodDebugger().showLine(chosen.position);
        if (!chosen.item.isEmpty() && currentItems().getItemType(chosen.item) != TypeDesc{})
            (void)ValueWindow::openValueWindow(chosen.item);
        return true;
    }
    return false;
}

}  // namespace pardo
