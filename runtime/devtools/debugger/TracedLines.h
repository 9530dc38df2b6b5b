#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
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

/// The base of the windows of the trace log and the debugger's trace list: their lines in control 1, kept in step
/// with the list they show, a clear button (10), a print button (11) and the number of rows kept (20). A double
/// click on a line opens what it names.
class TracedLinesWindow : public BuiltInWindow {
public:
    static constexpr int32_t kList = 1;
    static constexpr int32_t kClear = 10;
    static constexpr int32_t kPrint = 11;
    static constexpr int32_t kLimit = 20;

    using BuiltInWindow::BuiltInWindow;

protected:
    /// What the derived window shows: its rows, their limit, and what a row opens.
    virtual std::vector<std::string> rowTexts() const = 0;
    virtual std::string rowText(int32_t row) const = 0;
    virtual void clearRows() = 0;
    virtual int32_t limit() const = 0;
    /// False, and the limit kept, for a number outside 1 to 99999999.
    virtual bool setLimit(int32_t limit) = 0;
    virtual TextId printTitle() const = 0;
    virtual void openRow(int32_t row) = 0;

    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;
    /// The list told of a row added (its number) or of a change that needs every row again.
    void rowsChanged(int32_t row, bool redraw);
    TracedLinesField* list() const;

private:
    void fill();
};

/// The request of a traced-lines field in a template control's place: bordered, scrolled.
ControlFieldRequest tracedLinesRequest(int32_t control, const ScreenRect& rect);

/// A line with its column codes turned into blanks up to each column, as printed listings show it.
std::string spacedLine(std::string_view line);

/// Prints the lines as a built-in listing with the title on the current report destination; false when the
/// destination took nothing.
bool printTracedLines(TextId title, const std::vector<std::string>& lines);

}  // namespace pardo
