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
class SearchLinesList final : public HeadedListField {
public:
    explicit SearchLinesList(const ControlFieldRequest& request) : HeadedListField(request) {}

    /// The stops of the columns, in widths of the digit 0.
    void setStops(std::vector<int> stops);
    int columnStop(size_t column) const override;

    /// A key that moves the current line chooses the new line for the window, as a press on it does.
    void processEvent(Event& event, EventSlot& slot) override;

    /// What the list draws for a mark's icon number; the text itself for anything else.
    static std::string_view markText(std::string_view cell);

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    int digitWidth() const;

    std::vector<int> m_stops;
};

}  // namespace pardo
