#pragma once

#include <cstdint>

#include "runtime/devtools/debugger/TraceLog.h"
#include "runtime/devtools/debugger/TracedLines.h"

namespace pardo {

/// Window 1944: the trace log's lines, with buttons that clear and print them and open the find dialog, and the
/// number of lines that a search keeps. A double click on a line that names a place opens that place.
class TraceLogWindow final : public TracedLinesWindow {
public:
    static constexpr int32_t kWindowId = 1944;
    static constexpr int32_t kFind = 12;
    /// Sent to the windows when the current library changes.
    static constexpr int32_t kLibrariesChanged = 28;

    TraceLogWindow(const BuiltInWindowRow& row, Library* library);
    ~TraceLogWindow() override;

    /// Brings the log window to the front, or makes it.
    static TraceLogWindow* show();
    static TraceLogWindow* find();

    void notify(int32_t code, int32_t a, int32_t b) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::vector<std::string> rowTexts() const override;
    std::string rowText(int32_t row) const override;
    void clearRows() override { traceLog().clear(); }
    int32_t limit() const override { return traceLog().limit(); }
    bool setLimit(int32_t limit) override { return traceLog().setLimit(limit); }
    TextId printTitle() const override;
    void openRow(int32_t row) override;
};

}  // namespace pardo
