#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"

namespace pardo {

class ClassDefinitions;
class Library;

/// The lines of the file-class editor's two lists. A line's columns are separated by tabs; the list draws each at
/// its stop, counted in digit widths of the list's font.
namespace file_class_lines {

/// The bits of a mask as ascending numbers from 1, runs written "a-b", separated by blanks; empty for 0.
std::string maskText(uint32_t mask);
/// The line of the current definition: its number, then name, type, subtype or length, option, mask and
/// description. A definition without a name shows only its number.
std::string fieldLine(ClassDefinitions& definitions, const Library* library);
/// The line of index n: its name, its flag, its component flag and the names of its fields.
std::string indexLine(ClassDefinitions& definitions, int index);

/// The heading of a list from its headings text and the template whose "$" marks start the columns; the stops are
/// the marks' places, counted from 0.
struct Heading {
    std::string text;
    std::vector<int> stops;
};
Heading headingOf(std::string_view headings, std::string_view marks, size_t columns);

}  // namespace file_class_lines

/// A headed list whose lines are asked for only when they show, with its column stops in digit widths. A change
/// of one line redraws that line.
class DefinitionLinesField final : public HeadedListField {
public:
    using LineText = std::function<std::string(int32_t)>;

    DefinitionLinesField(const ControlFieldRequest& request, LineText text);

    /// The stops of the columns after the first, in digit widths.
    void setStops(std::vector<int> stops);
    const std::vector<int>& stops() const { return m_stops; }
    /// Gives the list `count` lines, all drawn again.
    void setLineCount(int32_t count);
    void redrawLine(int32_t line);
    /// The width of a text, in digit widths of the list's font (rounded up); its length when nothing can measure.
    int widthInDigits(std::string_view text);
    /// The text that line n shows.
    std::string shownLine(int32_t line) const { return m_text ? m_text(line) : std::string(); }

    int columnStop(size_t column) const override;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    int digitWidth() const;

    LineText m_text;
    std::vector<int> m_stops;
};

}  // namespace pardo
