#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Host.h"
#include "runtime/library/LibraryClass.h"

#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/jobs/PrintJob.h"
#include "runtime/output/jobs/PrintJobs.h"

namespace pardo {

class OutputRuntime;

/// A line of a listing built part by part, each part starting at its column, or ending just after it.
class TabbedLine {
public:
    TabbedLine& at(int column, std::string_view text) {
        m_line.putAtColumn(text, column, false, true);
        return *this;
    }
    TabbedLine& endingAt(int column, std::string_view text) {
        m_line.putAtColumn(text, column + 1, true, true);
        return *this;
    }
    std::string_view view() const { return m_line.view(); }

private:
    CountedString m_line;
};

/// A built-in listing: lines of text whose parts stand at column stops, under a page heading of a rule, the title
/// with the page number, the column headings and a second rule, repeated on every page.
class ListingJob : public PrintJob {
public:
    /// Dashes of the rules on text destinations, and on the printer and the screen.
    static constexpr int kTextRule = 78;
    static constexpr int kDrawnRule = 200;
    /// The page number stands right-aligned at this column.
    static constexpr int kTitleColumn = 78;

    /// The title text names the class that the listing describes, when it has one, with its library, in its first
    /// "$"; `titleOverride`, when not empty, stands for the title text. Either has the date and time put in the next
    /// "$".
    ListingJob(DestinationCode code, OutputDestinations& destinations, PageDevice* device, TextId title,
               std::string_view titleOverride = {}, const ClassRef& owner = {});

    /// Opens the job on its destination as the current one: its error when it cannot take output. Away from the
    /// screen the working message shows until the listing ends.
    OutputError start(PrintJobs& jobs, TextPageSettings textSettings);
    /// A batch job that takes the next listing: it counts its pages again under the new title, which names the class
    /// without its library.
    void retitle(TextId title, std::string_view titleOverride = {}, const ClassRef& owner = {});
    void closeWorkingMessage() { m_working.reset(); }
    /// Headings with tab codes, printed under the title on every page; empty for none.
    void setColumnHeadings(const CountedString& headings) { m_headings = headings; }
    /// Lays the columns out from a pair of texts: the headings, and a template with a "$" under the first letter of
    /// each heading that starts its column and under the last letter of each that ends it. The headings print under
    /// the title; the answer is the template's first `count` marks, as columns of characters.
    std::vector<uint8_t> useColumns(TextId headings, TextId marks, size_t count);
    /// Moves stop `column` (counted from 0) to follow the widest of `names`, which stand at the stop before, and
    /// never less than 15 digits, with two columns and `extra` to spare; later stops keep their distances.
    void fitColumn(std::vector<uint8_t>& stops, size_t column, std::span<const std::string> names, int extra) const;
    /// The columns of the pair of texts with `column` fitted to the names; each heading starts at its stop.
    std::vector<uint8_t> useFittedColumns(TextId headings, TextId marks, size_t count, size_t column,
                                          std::span<const std::string> names, int extra);
    const std::string& title() const { return m_title; }
    /// The width of a column: that of "0" in the listing's font.
    int32_t columnWidth() const { return m_columnWidth; }

    /// One line of the listing, on a new page under its heading when this one is full. With `headingRequest` the
    /// page heading is printed in the line's place. False when the listing was cancelled, which finishes it.
    bool printLine(std::string_view line, bool headingRequest = false);
    void printPageHeading(bool continuing);
    /// Puts the parts of a line at its tab codes: a column byte after each code, and a 1 after that to end the part
    /// at the column instead of starting it there.
    void printTabbedLine(std::string_view line);
    /// Ends the last page and hands it on.
    void finish();

private:
    void buildTitle(TextId title, std::string_view titleOverride, bool withLibrary);
    void addText(int32_t left, std::string_view text);
    void advance() { setPosition({position().slot, position().top + m_lineHeight}); }

    std::string m_title;
    CountedString m_headings;
    int32_t m_lineHeight = 1;
    int32_t m_columnWidth = 1;
    std::unique_ptr<WorkingMessage> m_working;
};

}  // namespace pardo
