#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/fields/FieldFactory.h"

namespace pardo {

/// The list field of the trace log and the debugger's trace list: lines whose parts stand at column codes (a tab
/// and the column as one byte), each column as wide as a digit.
class TracedLinesField final : public ListField {
public:
    explicit TracedLinesField(const ControlFieldRequest& request) : ListField(request) {}

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;
};

/// The request of a traced-lines field in a template control's place: bordered, scrolled.
ControlFieldRequest tracedLinesRequest(int32_t control, const ScreenRect& rect);

/// A line with its column codes turned into blanks up to each column, as printed listings show it.
std::string spacedLine(std::string_view line);

/// Prints the lines as a built-in listing with the title on the current report destination; false when the
/// destination took nothing.
bool printTracedLines(TextId title, const std::vector<std::string>& lines);

}  // namespace pardo
