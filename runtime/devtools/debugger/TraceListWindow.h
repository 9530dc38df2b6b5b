#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

class TracedLinesField;

/// Window 1920: the debugger's trace list, with buttons that clear and print it and the number of rows it keeps. A
/// double click on a traced line shows that line in the debugging window; on a watched value, the item's value window.
class TraceListWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1920;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kClear = 10;
    static constexpr int32_t kPrint = 11;
    static constexpr int32_t kLimit = 20;

    TraceListWindow(const BuiltInWindowRow& row, Library* library);
    ~TraceListWindow() override;

    /// Brings the window to the front, or makes it.
    static TraceListWindow* show();

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    TracedLinesField* list() const;
    void fill();
    void rowsChanged(int32_t row, bool redraw);
};

}  // namespace pardo
