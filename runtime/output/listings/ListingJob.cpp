#include "runtime/output/listings/ListingJob.h"

#include <fmt/format.h>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/dates/DateText.h"

namespace pardo {

namespace {

constexpr TextId kPageNumberText{713};
/// Top and bottom margins of listings on text destinations.
constexpr int32_t kTextMargin = 500;
constexpr char kTabCode = '\t';
constexpr uint8_t kRightAligned = 1;
constexpr uint8_t kEndOfLine = 255;
/// A tab code, its column and what follows need this many bytes.
constexpr size_t kTabBytes = 3;
constexpr char kDash = '-';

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

}  // namespace

ListingJob::ListingJob(DestinationCode code, OutputDestinations& destinations, PageDevice* device, TextId title,
                       std::string_view titleOverride)
    : PrintJob(Kind::Listing, code, destinations, device) {
    setFont(listingFont());
    buildTitle(title, titleOverride);
}

void ListingJob::buildTitle(TextId title, std::string_view titleOverride) {
    CountedString text(titleOverride.empty() ? resourceText(title) : titleOverride);
    text.substituteDollar(titleStamp());
    m_title = std::string(text.view());
}

OutputError ListingJob::start(PrintJobs& jobs, TextPageSettings textSettings) {
    if (isTextDestination(code())) {
        const auto margin = static_cast<int16_t>(toDeviceY(code(), kTextMargin));
        setMargins(0, margin, margin);
    }
    if (const auto error = jobs.open(*this, textSettings); error != OutputError::None) return error;
    m_lineHeight = std::max(1, fontHeight(font()));
    m_columnWidth = std::max(1, textWidth("0", font(), 0));
    return OutputError::None;
}

void ListingJob::retitle(TextId title, std::string_view titleOverride) {
    setPagesBegun(0);
    buildTitle(title, titleOverride);
}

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

void ListingJob::finish() {
    endPage();
    setComplete(!isCancelled());
    flushPages();
}

}  // namespace pardo
