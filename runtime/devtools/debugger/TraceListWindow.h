#pragma once

#include <cstdint>

#include "runtime/devtools/debugger/TracedLines.h"

namespace pardo {

/// Window 1920: the debugger's trace list, with buttons that clear and print it and the number of rows it keeps. A
/// double click on a traced line shows that line in the debugging window; on a watched value, the item's value window.
class TraceListWindow final : public TracedLinesWindow {
public:
    static constexpr int32_t kWindowId = 1920;

    TraceListWindow(const BuiltInWindowRow& row, Library* library);
    ~TraceListWindow() override;

    /// Brings the window to the front, or makes it.
    static TraceListWindow* show();

protected:
    void build() override;
    std::vector<std::string> rowTexts() const override;
    std::string rowText(int32_t row) const override;
    void clearRows() override;
    int32_t limit() const override;
    bool setLimit(int32_t limit) override;
    TextId printTitle() const override;
    void openRow(int32_t row) override;
};

}  // namespace pardo
