#pragma once

#include <cstdint>
#include <optional>

#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/foundation/system/Cursor.h"

namespace pardo {

/// The list of a query's rows (control 1 of the query part): a headed list that also shows an insertion gap between
/// two rows, where the rows the panes add go in. A press on the boundary between two lines opens the gap there, a
/// press below the last line opens it after that line, and any other press closes it; while the gap is open, the
/// arrow, page, Home and End keys move the selection from the gap rather than from the current line. Return and
/// typed characters belong to the owning window, which edits the current row. The gap is the line editor's
/// insertion marker, where the rows that the panes add go in; it shows as a line one pixel high.
class QueryRowsList final : public SearchLinesList {
public:
    /// No gap.
    static constexpr int32_t kNoGap = 0;
    /// How many pixels from a line's edge a press still counts as a press on the boundary.
    static constexpr int kBoundarySlop = 1;

    explicit QueryRowsList(const ControlFieldRequest& request);

    /// The gap lies above this line; line count + 1 puts it below the last line. kNoGap for none.
    int32_t gap() const { return marker(); }
    /// Moves the gap, limited to the lines there are, and redraws where it was and where it is.
    void setGap(int32_t line);
    /// A query shown again has no gap until a row added at one opens it again.
    void resetLines() override;

    /// Over a boundary between two lines, where a press opens the gap, the cursor shows it.
    void setCursorAt(ScreenPoint point) override;
    static constexpr CursorShape kBoundaryCursor = CursorShape::Tool;

    void processEvent(Event& event, EventSlot& slot) override;
    /// A double click on the heading is the owning part's.
    void clickOutsidePanes(ScreenPoint point, KeyCode key, bool secondButton, EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    /// Where a press lands: the line it chooses and the gap it opens.
    struct PressTarget {
        int32_t line = 0;
        int32_t gap = kNoGap;
    };
    PressTarget pressTarget(ScreenPoint point, int32_t row) const;
    void press(const PressTarget& target, KeyCode key);
    /// The line that a key moves to from the gap, before it is limited to the lines there are; none for a key that
    /// does not move from it.
    std::optional<int32_t> lineFromGap(KeyNumber key) const;
    void selectFromGap(int32_t line);
    int32_t linesPerPage() const;
    /// Tells the owning part that the user chose a row, or the gap.
    void chosen();

    int32_t m_anchor = 0;
};

}  // namespace pardo
