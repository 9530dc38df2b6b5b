/*
 * Fills, paints and prints lists of lines whose tab codes set columns. Painting and printing split
 * a line with the same forEachPart(), so both follow the same codes. The window base fetches its
 * rows from the derived class: build() fills the list once, and rowsChanged() then adds single
 * rows or fills it again. Clicks and the limit field come in through handleAction(), which hands
 * the work back to the derived class.
 */
#include "runtime/devtools/debugger/TracedLines.h"

#include <fmt/format.h>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/windows/ReportOutput.h"

namespace pardo {
namespace {

constexpr char kColumnCode = '\t';
constexpr char kColumnDigit = '0';

/// Calls `part` with each piece of the line and the column it starts at (0 for the first).
template <class Part>
void forEachPart(std::string_view line, Part part) {
    // "A", a tab, the byte 23 and "B" give "A" at column 0 and "B" at column 23. A line that
    // starts with a code first gives an empty piece at 0, and a tab as the last byte is dropped.
    int column = 0;
    for (;;) {
        const size_t code = line.find(kColumnCode);
        part(line.substr(0, code), column);
        if (code == std::string_view::npos || code + 1 >= line.size()) return;
        // Read as unsigned, or columns from 128 up would turn negative where char is signed.
        column = static_cast<unsigned char>(line[code + 1]);
        line = line.substr(code + 2);
    }
}

}  // namespace

void TracedLinesField::paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                                ColourValue ink) {
    const CountedString stored = list.getRowText(row);
    // Columns are counted in widths of the digit 0: at 8 pixels, column 23 starts 184 pixels after
    // the inset. A long piece does not push the next one to the right.
    const int width = record.charWidth(kColumnDigit, attributes().font, 0);
    forEachPart(stored.view(), [&](std::string_view part, int column) {
        record.drawText(line.left + kTextInset + width * column, line.top + kLineGap / 2, part, attributes().font, 0,
                        ink);
    });
}

std::unique_ptr<ScreenObject> TracedLinesWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                      const ScreenRect& rect) {
    // list() finds the control by casting to this type, so another kind of field here would leave
    // the window without rows.
    return std::make_unique<TracedLinesField>(tracedLinesRequest(placeholder.control, rect));
}

TracedLinesField* TracedLinesWindow::list() const {
    return dynamic_cast<TracedLinesField*>(findChild(kList, false));
}

void TracedLinesWindow::build() {
    setControlText(kLimit, fmt::format("{}", limit()));
    fill();
}

void TracedLinesWindow::fill() {
    TracedLinesField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    for (const std::string& text : rowTexts()) (void)lines->insertLine(0, text);
    lines->setUpdateMode(true);
    // Selects the last line, so the newest row is the current one after a refill.
    if (lines->lineCount() > 0) lines->setCurrentLine(lines->lineCount());
}

void TracedLinesWindow::rowsChanged(int32_t row, bool redraw) {
    TracedLinesField* lines = list();
    if (!lines) return;
    // A single insert is right only when the new row directly follows those shown. With 10 lines,
    // row 11 is inserted, while row 13 means that rows were missed and everything is read again.
    if (redraw || row != lines->lineCount() + 1) return fill();
    (void)lines->insertLine(0, rowText(row));
    lines->setCurrentLine(row);
}

bool TracedLinesWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kClear)) {
        // The list field is not touched here: clearing the trace log tells its listener to redraw,
        // and that empties the field.
        clearRows();
        return true;
    }
    if (action.isClickOn(kPrint)) {
        (void)printTracedLines(printTitle(), rowTexts());
        return true;
    }
    if (action.is(WindowAction::Kind::LeftForwards) && action.control == kLimit) {
        if (!setLimit(controlNumber(kLimit, 0))) beep();
        // Writes back the limit in force: an entry of 0 is refused with a beep and the former
        // number returns.
        setControlText(kLimit, fmt::format("{}", limit()));
        return false;
    }
    if (action.is(WindowAction::Kind::DoubleClick) && action.described.item == kList) {
        const TracedLinesField* lines = list();
        if (const int32_t row = lines ? lines->currentLine() : 0; row >= 1) openRow(row);
        return true;
    }
    return false;
}

ControlFieldRequest tracedLinesRequest(int32_t control, const ScreenRect& rect) {
    ControlFieldRequest request;
    request.kind = ControlFieldKind::List;
    request.id = control;
    request.rect = rect;
    request.border = true;
    request.verticalScroll = true;
    return request;
}

std::string spacedLine(std::string_view line) {
    std::string spaced;
    forEachPart(line, [&](std::string_view part, int column) {
        // Pads only up to the column: "abc" before column 5 gets two spaces. Text already past the
        // column is kept whole, and the next piece follows it directly.
        if (spaced.size() < static_cast<size_t>(column)) spaced.resize(static_cast<size_t>(column), ' ');
        spaced += part;
    });
    return spaced;
}

bool printTracedLines(TextId title, const std::vector<std::string>& lines) {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return false;
    OutputError error{};
    const auto code = static_cast<DestinationCode>(reportOutput().reportDestination());
    ListingJob* job = output->beginListing(code, title, {}, error);
    if (!job) return false;
    for (const std::string& line : lines)
        if (!job->printLine(spacedLine(line))) break;
    // Reached also when a line could not be printed, so a job that was begun is ended either way.
    return output->endListing(*job);
}

}  // namespace pardo
