#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"

namespace pardo {

/// A heading of tab-separated columns, and where each begins in characters.
struct ColumnHeading {
    std::string text;
    std::vector<int> starts;
};
/// The heading of a resource text laid out with spaces and its template, which has a "$" where each of the first
/// `count` columns begins.
ColumnHeading columnHeading(std::string_view headings, std::string_view marks, size_t count);

/// The list of the search line editor: a headed list whose columns stand at stops counted in character widths and
/// whose mark columns hold icon numbers, drawn as the marks of flags, sort orders and order options.
///
/// Between its lines the list can show an insertion marker, where pasted lines and added fields go. A press in the
/// gap above a line's text places it before that line, and a press below the last line places it after the last; the
/// marker then stands alone, no line current or selected. Choosing a line, by a press or a key, takes it away.
class SearchLinesList : public HeadedListField {
public:
    explicit SearchLinesList(const ControlFieldRequest& request) : HeadedListField(request) {}

    /// The line before which the marker stands, one past the last line for the end; 0 when there is none.
    int32_t marker() const { return m_marker; }
    /// Places the marker (0 takes it away); placing it leaves no line current or selected.
    void setMarker(int32_t line);
    /// Empties the list for the editor to fill again. The marker stays where it is: the editor limits it to the
    /// lines that it puts back.
    virtual void resetLines() { clear(); }
    /// A press in the gap above a line's text, this many pixels from the line's top, places the marker before it.
    static constexpr int kMarkerReach = kLineGap;

    /// The stops of the columns, in widths of the digit 0.
    void setStops(std::vector<int> stops);
    int columnStop(size_t column) const override;

    /// A key that moves the current line chooses the new line for the window, as a press on it does.
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    /// What the list draws for a mark's icon number; the text itself for anything else.
    static std::string_view markText(std::string_view cell);

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    int digitWidth() const;

    std::vector<int> m_stops;
    int32_t m_marker = 0;
    /// The press under way placed the marker: its moves and release choose no line.
    bool m_placingMarker = false;
};

}  // namespace pardo
