#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/devtools/debugger/TraceLog.h"

namespace pardo {

class TracedLinesField;

/// Window 1944: the trace log's lines, with buttons that clear and print them and open the find dialog, and the
/// number of lines that a search keeps. A double click on a line that names a place opens that place.
class TraceLogWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1944;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kClear = 10;
    static constexpr int32_t kPrint = 11;
    static constexpr int32_t kFind = 12;
    static constexpr int32_t kLimit = 20;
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
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    TracedLinesField* list() const;
    void rowsChanged(int32_t row, bool redraw);
    void fill();
    void limitEntered();
};

}  // namespace pardo
