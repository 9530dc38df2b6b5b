/*
 * Lays out a listing line by line on pages: it builds the title, places the column stops and turns
 * tab-coded lines into positioned text items. `start` opens the job and measures the font; the
 * column fitting and the printing rely on those measures, so it has to come first. From then on
 * `printLine` drives everything, beginning pages with their headings, placing the line, flushing
 * and checking for a user break. The title and the headings are kept in the job, so a change to
 * either shows from the next heading printed.
 */
#include "runtime/output/listings/ListingJob.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/text/Headings.h"
#include "runtime/library/Library.h"

namespace pardo {

namespace {

constexpr TextId kPageNumberText{713};
/// Top and bottom margins of listings on text destinations.
constexpr int32_t kTextMargin = 500;
constexpr char kTabCode = '\t';
// As the byte after a tab's column, this makes the text end at the column; another value there is
// already the text's first character.
constexpr uint8_t kRightAligned = 1;
constexpr uint8_t kEndOfLine = 255;
/// A tab code, its column and what follows need this many bytes.
constexpr size_t kTabBytes = 3;
constexpr char kDash = '-';
/// A fitted column is never narrower than this text.
constexpr std::string_view kWidestNumber = "000000000000000";
/// The last column that a tab code can name; the next ends the line.
constexpr int32_t kLastColumn = 254;

FontSpec listingFont() {
    FontSpec font;
    setFontSpec(font, "Courier New", 10, kFixedModern, 0, 0);
    return font;
}

/// The date and time of the title, as "29 Dec 2026 (14:05)".
std::string titleStamp() {
    const DateTime now = host().now();
    return fmt::format("{} {} {} ({:02}:{:02})", now.day, monthAbbreviation(now.month), now.year, now.hour, now.minute);
}

/// The class as a listing's title names it, after its library's name and the separator when asked.
std::string ownerName(const ClassRef& owner, bool withLibrary) {
    std::string name = withLibrary ? applicationLayer().libraryName(owner.library) : std::string();
    if (!name.empty()) name += settings().pathSeparator;
    return name + std::string(owner.library->className(owner.number).view());
}

}  // namespace

ListingJob::ListingJob(DestinationCode code, OutputDestinations& destinations, PageDevice* device, TextId title,
                       std::string_view titleOverride, const ClassRef& owner)
    : PrintJob(Kind::Listing, code, destinations, device) {
    setFont(listingFont());
    // The owner has to be set before the title is built, since `buildTitle` reads it back.
    setOwner(owner);
    buildTitle(title, titleOverride, true);
}

// An override is taken as already naming its subject, so only the date and time are filled in.
// Otherwise the owner's name goes in first, then the date and time.
void ListingJob::buildTitle(TextId title, std::string_view titleOverride, bool withLibrary) {
    CountedString text(titleOverride.empty() ? resourceText(title) : titleOverride);
    if (titleOverride.empty() && owner().library) text.substituteDollar(ownerName(owner(), withLibrary));
    text.substituteDollar(titleStamp());
    m_title = std::string(text.view());
}

OutputError ListingJob::start(PrintJobs& jobs, TextPageSettings textSettings) {
    if (isTextDestination(code())) {
        const auto margin = static_cast<int16_t>(toDeviceY(code(), kTextMargin));
        setMargins(0, margin, margin);
    }
    if (const auto error = jobs.open(*this, textSettings); error != OutputError::None) return error;
    // Both measures are at least 1, because `fitColumn` divides by the column width and a line has
    // to take up some height.
    m_lineHeight = std::max(1, fontHeight(font()));
    m_columnWidth = std::max(1, textWidth("0", font(), 0));
    if (code() != DestinationCode::Screen) m_working = std::make_unique<WorkingMessage>(workingMessageText(code()));
    return OutputError::None;
}

// Page numbers start again, and the class is named without its library. Nothing is printed here.
void ListingJob::retitle(TextId title, std::string_view titleOverride, const ClassRef& owner) {
    setPagesBegun(0);
    setOwner(owner);
    buildTitle(title, titleOverride, false);
}

std::vector<uint8_t> ListingJob::useColumns(TextId headings, TextId marks, size_t count) {
    std::vector<uint8_t> stops = markPositions(resourceText(marks), count);
    m_headings = tabifyByMarkers(resourceText(headings), stops, false);
    return stops;
}

// Sets the stop of `column` past the widest name and moves the later stops along, keeping their
// distances until they reach the last column. With a column width of 10 and a widest name of 183,
// `needed` is (183 + 20) / 10 = 20, which leaves more than one free column after the name. Stops
// 12, 30, 40 fitted at the second become 12, 32, 42. The first column has no stop before it and is
// left alone.
void ListingJob::fitColumn(std::vector<uint8_t>& stops, size_t column, std::span<const std::string> names,
                           int extra) const {
    if (column < 1 || column >= stops.size()) return;
    int32_t widest = textWidth(kWidestNumber, font(), 0);
    for (const std::string& name : names) widest = std::max(widest, textWidth(name, font(), 0));
    const int32_t needed = (widest + 2 * m_columnWidth) / m_columnWidth;
    const std::vector<uint8_t> before = stops;
    const auto stopAt = [](int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, kLastColumn)); };
    stops[column] = stopAt(stops[column - 1] + needed + extra);
    for (size_t later = column + 1; later < stops.size(); ++later)
        stops[later] = stopAt(stops[later - 1] + before[later] - before[later - 1]);
}

std::vector<uint8_t> ListingJob::useFittedColumns(TextId headings, TextId marks, size_t count, size_t column,
                                                  std::span<const std::string> names, int extra) {
    std::vector<uint8_t> stops = markPositions(resourceText(marks), count);
    fitColumn(stops, column, names, extra);
    m_headings = buildColumnHeadings(resourceText(headings), resourceText(marks), stops);
    return stops;
}

// A heading request repeats the column headings on the current page and does not print `line`. If
// a new page is due, its full heading already serves the request, so the request is dropped and
// `line` is printed. On cancellation the job is finished here, before false is returned.
bool ListingJob::printLine(std::string_view line, bool headingRequest) {
    const bool full = position().top + m_lineHeight > bodyHeight();
    if (isPageEnded() || full) {
        endPage();
        headingRequest = false;
        printPageHeading(false);
    } else if (headingRequest) {
        printPageHeading(true);
    }
    if (!headingRequest) {
        printTabbedLine(line);
        advance();
        flushPages();
    }
    if (destinations().host().checkUserBreak()) cancel();
    if (!isCancelled()) return true;
    finish();
    return false;
}

// A continuing heading leaves out the page start, the first rule and the title. Without column
// headings, just the closing rule remains of it.
void ListingJob::printPageHeading(bool continuing) {
    const std::string rule(isTextDestination(code()) ? kTextRule : kDrawnRule, kDash);
    if (!continuing) {
        startNewPage();
        printTabbedLine(rule);
        advance();
        CountedString heading(m_title);
        CountedString pageNumber(resourceText(kPageNumberText));
        pageNumber.substituteDollar(std::to_string(pagesBegun()));
        heading.putAtColumn(pageNumber.view(), kTitleColumn, true, true);
        printTabbedLine(heading.view());
        advance();
    }
    if (!m_headings.view().empty()) {
        advance();
        printTabbedLine(m_headings.view());
        advance();
    }
    printTabbedLine(rule);
    advance();
}

void ListingJob::addText(int32_t left, std::string_view text) {
    if (text.empty()) return;
    PageItem item;
    item.font = font();
    item.left = static_cast<int16_t>(left);
    addItem(item, text);
}

// A tab code is followed by a column byte and, for right alignment, a flag byte. With a column
// width of 8, column 20 gives 160; right-aligned text 24 wide then starts at 136. The column byte
// is skipped together with its code, so column 9, which equals the tab character, is not taken for
// another tab.
void ListingJob::printTabbedLine(std::string_view line) {
    int32_t left = 0;
    bool rightAligned = false;
    for (;;) {
        const size_t tab = line.find(kTabCode);
        const std::string_view part = line.substr(0, tab);
        addText(rightAligned ? left - textWidth(part, font(), 0) : left, part);
        if (tab == std::string_view::npos || line.size() - tab < kTabBytes) return;
        const auto column = static_cast<uint8_t>(line[tab + 1]);
        if (column == kEndOfLine) return;
        left = column * m_columnWidth;
        rightAligned = static_cast<uint8_t>(line[tab + 2]) == kRightAligned;
        line.remove_prefix(tab + (rightAligned ? kTabBytes : kTabBytes - 1));
    }
}

// The last page is ended and the outcome recorded before the final flush; a cancelled job is not
// marked complete.
void ListingJob::finish() {
    endPage();
    setComplete(!isCancelled());
    flushPages();
}

}  // namespace pardo
