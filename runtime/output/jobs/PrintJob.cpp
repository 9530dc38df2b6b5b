/*
 * Lays items out on a queue of pages and hands finished pages on, either as lines of text to a
 * destination or to a page device. The current position is a slot in that queue and a top within
 * the body; slots count from the front, so they shift down as pages leave. Opening or setting the
 * page metrics fixes the body size that the layout relies on. Items that cross a page end are
 * continued in the next slot, and their final place may wait until that page's header and footer
 * are known. A failed write cancels the job, which stops further pages from being handed on. The
 * last part draws pages on a canvas and spools them.
 */
#include "runtime/output/jobs/PrintJob.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/foundation/text/CodePage850.h"

namespace pardo {

namespace {

constexpr char kFormFeed = '\f';
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kHalfPoint = 36;

// These codes measure in device units through the page device; the others count lines and
// characters.
bool drawsPages(DestinationCode code) {
    return code == DestinationCode::Printer || code == DestinationCode::Screen;
}

}  // namespace

PrintJob::PrintJob(Kind kind, DestinationCode code, OutputDestinations& destinations, PageDevice* device)
    : m_kind(kind), m_code(code), m_destinations(destinations), m_device(device) {
    const PortSettings& port = destinations.portSettings();
    m_textResolution = {port.textCharactersPerInch(), port.textLinesPerInch()};
    // From here on a preview is a screen job with a flag, so later tests need to look for Screen
    // only.
    if (m_code == DestinationCode::ScreenPreview) {
        m_code = DestinationCode::Screen;
        m_preview = true;
    }
}

PrintJob::~PrintJob() {
    if (m_device != nullptr) m_device->detachWindows(*this);
}

// To be called before the job is opened or gets its page metrics: the body size is computed there
// and does not follow a later change.
void PrintJob::setMargins(int16_t leftOffset, int16_t topMargin, int16_t bottomMargin) {
    m_leftOffset = leftOffset;
    m_topMargin = topMargin;
    m_bottomMargin = bottomMargin;
}

OutputError PrintJob::open(TextPageSettings textSettings) {
    if (drawsPages(m_code)) return m_device != nullptr ? m_device->open(*this) : OutputError::EndOfData;
    if (m_code == DestinationCode::ImportFile || !isTextDestination(m_code)) return OutputError::EndOfData;
    return openTextDestination(textSettings);
}

// Only files and ports have pages, and not when exporting. The other destinations are opened here;
// for a file or port nothing is opened at this point.
OutputError PrintJob::openTextDestination(TextPageSettings settings) {
    const bool paginated = m_code == DestinationCode::File || m_code == DestinationCode::Port;
    m_text = paginated && !m_export ? settings : TextPageSettings{};
    if (!paginated) {
        if (const auto error = m_destinations.openReportDestination(m_code); error != OutputError::None) return error;
    }
    m_continuous = m_text.linesPerPage == 0;
    if (m_continuous) {
        m_bodyHeight = kEndlessBody;
        // Without pages the top margin counts once, as the starting position. Left in place, it
        // would be added again by each renderTextPage call, and so put blank lines before every
        // line printed.
        m_position.top += m_topMargin;
        m_topMargin = 0;
    } else {
        // 66 lines with margins of 3 and 3 leave a body of 60; margins that take the whole page
        // still leave one line.
        m_bodyHeight = static_cast<int16_t>(std::max(1, m_text.linesPerPage - m_topMargin - m_bottomMargin));
    }
    m_pageHeight = m_text.linesPerPage;
    m_pageWidth = TextPageSettings::kWidestLine;
    m_bodyWidth = TextPageSettings::kWidestLine;
    return OutputError::None;
}

void PrintJob::setResolutions(Resolution screen, Resolution device, Resolution text) {
    m_screenResolution = screen;
    m_deviceResolution = device;
    m_textResolution = text;
}

int32_t PrintJob::pointsToDevice(DestinationCode code, int32_t points) const {
    if (points == 0) return 0;
    // Adding half of 72 rounds to the nearest unit: 10 points at 300 per inch give 3036 / 72 = 42.
    // At 6 lines per inch 12 points are 1 line, and 5 points are 0.
    return (points * resolutionOf(code).vertical + kHalfPoint) / kPointsPerInch;
}

int32_t PrintJob::fontHeight(const FontSpec& font) const {
    if (drawsPages(m_code) && m_device != nullptr) return m_device->fontHeight(font);
    return 1;
}

int32_t PrintJob::textWidth(std::string_view text, const FontSpec& font, uint8_t style) const {
    if (drawsPages(m_code) && m_device != nullptr) return m_device->textWidth(text, font, style);
    return static_cast<int32_t>(text.size());
}

// Needs the margins and the device resolution beforehand. The body is at least one inch each way,
// while usableHeight has no such lower limit.
void PrintJob::setPageMetrics(int16_t pageWidth, int16_t pageHeight) {
    m_pageWidth = pageWidth;
    m_pageHeight = pageHeight;
    m_bodyHeight = static_cast<int16_t>(
        std::max<int32_t>(m_pageHeight - m_topMargin - m_bottomMargin, m_deviceResolution.vertical));
    m_bodyWidth = static_cast<int16_t>(std::max<int32_t>(m_pageWidth - m_leftOffset, m_deviceResolution.horizontal));
}

int32_t PrintJob::usableHeight() const {
    return m_pageHeight - m_topMargin - m_bottomMargin;
}

// The first page added takes over the spare page with its allocated room; the exchange leaves an
// empty one behind for those that follow.
Page& PrintJob::addPagesTo(int32_t slot) {
    while (static_cast<int32_t>(m_pages.size()) <= slot) m_pages.push_back(std::exchange(m_sparePage, {}));
    return m_pages[static_cast<size_t>(slot)];
}

// Laying out.

void PrintJob::addItem(PageItem item, std::string_view data) {
    // The caller gives the top relative to the current position; from here on it counts from the
    // top of the page's body, as the overflow test expects.
    item.top = static_cast<int16_t>(item.top + m_position.top);
    const int32_t slot = m_position.slot;
    Page& page = pageAt(slot);
    page.add(item, data);
    if (m_pageSplit) countPanels(page, item);
    addOverflow(item, page, data, slot);
}

void PrintJob::countPanels(Page& page, const PageItem& item) const {
    const int32_t sheetWidth = m_pageWidth - m_leftOffset;
    if (sheetWidth <= 0) return;
    if (m_pageWidth == m_leftOffset) {
        page.panels = std::max(page.panels, 1);
        return;
    }
    // Subtracting 1 keeps an item that ends exactly at the sheet's edge on that sheet. With sheets
    // 2000 wide, left 1000 and width 1000 need 1999 / 2000 + 1 = 1 sheet, left 1500 and width 1000
    // need 2.
    page.panels = std::max(page.panels, (item.left + item.width - 1) / sheetWidth + 1);
}

// Repeats the whole item on the next page, moved up by what this page shows. With the body ending
// at 1000, an item at 900 of height 300 goes on at top -100, so its last 200 units show there.
// While the bands are unknown nothing happens; setPageBands comes back to the continued items.
void PrintJob::addOverflow(const PageItem& item, const Page& page, std::string_view data, int32_t slot) {
    if (page.bodyLeft == 0 || item.kind <= 0 || item.hasPlaceOfItsOwn() || m_continuous) return;
    const int32_t bodyBottom = usableHeight() - page.footerHeight;
    if (item.top + item.height <= bodyBottom) return;
    PageItem rest = item;
    rest.top = static_cast<int16_t>(item.top - bodyBottom);
    // The negative section marks a continuation whose top does not yet include the next page's
    // header.
    rest.section = static_cast<int16_t>(-item.section);
    const JobPosition kept = m_position;
    // addItem takes slot and top from the current position, so that is lent to the next page and
    // put back afterwards.
    m_position = {slot + 1, 0};
    addItem(rest, data);
    m_position = kept;
}

void PrintJob::setPageBands(int32_t slot, int16_t headerHeight, int16_t footerHeight) {
    Page& page = pageAt(slot);
    page.headerHeight = headerHeight;
    page.footerHeight = footerHeight;
    // Has to be set before the loop below, since addOverflow does nothing while it is 0.
    page.bodyLeft = static_cast<int16_t>(usableHeight() - footerHeight - headerHeight);
    for (auto* items : {&page.objects(), &page.placedItems()}) {
        std::vector<PageItem> continued;
        for (PageItem& item : *items) {
            // Only continuations wait for the header: they turn into ordinary items here, move
            // below it, and may run over onto yet another page.
            if (item.section >= 0) continue;
            item.section = static_cast<int16_t>(-item.section);
            item.top = static_cast<int16_t>(item.top + headerHeight);
            continued.push_back(item);
        }
        for (const PageItem& item : continued) addOverflow(item, page, page.dataOf(item), slot);
    }
}

// Measures the body height from an earlier position to the current one, leaving out footers and
// headers between. With 1000 usable, a footer of 50 and a next header of 100, from top 800 to top
// 150 on the next page it is 150 - 800 + 850 = 200.
int32_t PrintJob::distanceTo(JobPosition to) {
    int32_t distance = m_position.top - to.top;
    for (int32_t slot = to.slot; slot < m_position.slot; ++slot)
        distance += usableHeight() - pageAt(slot).footerHeight - pageAt(slot + 1).headerHeight;
    return distance;
}

void PrintJob::stretchPendingItems(JobPosition from, JobPosition to, int16_t section) {
    const int32_t distance = distanceTo(to);
    // Compares sections without their sign, so that pending continuations on later pages are found
    // as well. Pending kinds are negative, which Page keeps among the objects, so the placed items
    // need no search.
    const auto isPending = [section](const PageItem& item) {
        return item.kind < 0 && std::abs(item.section) == std::abs(section);
    };
    for (int32_t slot = from.slot; slot <= to.slot; ++slot) {
        Page& page = pageAt(slot);
        std::vector<PageItem>& objects = page.objects();
        // Grown items take their place among the others by their kind, so they go in again.
        std::vector<std::pair<PageItem, std::string>> grown;
        for (const PageItem& item : objects) {
            if (!isPending(item)) continue;
            PageItem stretched = item;
            stretched.kind = static_cast<int16_t>(-item.kind);
            stretched.height = static_cast<int16_t>(item.height + distance);
            // The data is copied because page.add appends to the same arena, which may move the
            // bytes that a view points to.
            grown.emplace_back(stretched, std::string(page.dataOf(item)));
        }
        if (grown.empty()) continue;
        // The pending versions go first; otherwise they would stay in the list next to their grown
        // copies.
        std::erase_if(objects, isPending);
        for (const auto& [item, data] : grown) {
            page.add(item, data);
            continueGrownItem(item, data, slot);
        }
    }
}

// Unlike addOverflow, the rest gets only the remaining height: with the body ending at 1000, an
// item at 900 grown to 300 continues with height 200 at the top of the next body.
void PrintJob::continueGrownItem(const PageItem& item, std::string_view data, int32_t slot) {
    if (m_continuous || item.hasPlaceOfItsOwn()) return;
    const int32_t bodyBottom = usableHeight() - pageAt(slot).footerHeight;
    const int32_t overflow = item.top + item.height - bodyBottom;
    if (overflow <= 0) return;
    const Page& next = pageAt(slot + 1);
    PageItem rest = item;
    rest.height = static_cast<int16_t>(overflow);
    if (next.bodyLeft != 0) {
        rest.top = next.headerHeight;
    } else {
        // The next page's header is not known yet: its bands move the rest below it.
        rest.top = 0;
        rest.section = static_cast<int16_t>(-std::abs(item.section));
    }
    const JobPosition kept = m_position;
    m_position = {slot + 1, 0};
    addItem(rest, data);
    m_position = kept;
}

void PrintJob::printLine(std::string_view text) {
    const int32_t height = fontHeight(m_font);
    // With a body of 60 lines, the line at top 59 still fits and the next one starts a page. If
    // the page was already ended, endPage returns at once, so no page is skipped.
    if (m_pageEnded || m_position.top + height > m_bodyHeight) {
        endPage();
        m_pageEnded = false;
        ++m_pagesBegun;
    }
    // An empty line adds no item; moving the position down is enough to leave it blank.
    if (!text.empty()) {
        PageItem item;
        item.kind = PageItem::kLineText;
        item.font = m_font;
        addItem(item, text);
    }
    m_position.top += height;
    flushPages();
}

void PrintJob::endPage() {
    // Ending a page twice has no effect until a new line clears the flag.
    if (m_pageEnded) return;
    if (m_continuous) {
        if (m_bottomMargin > 0) {
            m_position.top += m_bottomMargin;
            // The empty text stands below the margin and makes renderTextPage write the blank
            // lines before it.
            addItem(PageItem{}, {});
        }
    } else {
        m_position = {m_position.slot + 1, 0};
        m_lastSectionTop = 0;
    }
    m_pageEnded = true;
}

// Handing pages on.

void PrintJob::flushPages() {
    if (m_cancelled) return;
    // The page at the current slot is still being filled and stays, except in a continuous job,
    // which hands it on after each line.
    const int32_t complete = m_position.slot + (m_continuous ? 1 : 0);
    if (complete <= 0) return;
    // Called for its effect: the loop takes the front page each time, so pages without items have
    // to exist too.
    pageAt(complete - 1);
    // Tested again for each page, as writing one may cancel the job.
    for (int32_t handed = 0; handed < complete && !m_cancelled; ++handed) {
        if (isTextDestination(m_code)) {
            renderTextPage(m_pages.front());
        } else if (m_device != nullptr) {
            m_device->outputPage(*this, m_pages.front());
        }
        // The page handed on lends its room to the next one.
        m_sparePage = std::move(m_pages.front());
        // The spare page has to be as good as new before addPagesTo puts it back in the queue.
        m_sparePage.reset();
        m_pages.pop_front();
    }
    // As many pages left the front, so the same page now has a lower slot. A continuous job keeps
    // its slot and lowers the top in endTextPage instead.
    if (!m_continuous) m_position.slot -= complete;
}

OutputError PrintJob::renderTextPage(const Page& page) {
    const int32_t lineLimit = m_bodyHeight + m_topMargin;
    int32_t line = 0;     // the line that the buffer holds
    int32_t written = 0;  // lines below the limit are dropped, not counted
    std::string& buffer = m_lineBuffer;
    buffer.clear();
    const auto nextLine = [&]() {
        OutputError error = OutputError::None;
        if (written < lineLimit) {
            error = writeTextLine(buffer);
            ++written;
        }
        buffer.clear();
        ++line;
        return error;
    };
    for (const PageItem& item : page.placedItems()) {
        if (!item.isText()) continue;
        while (line < m_topMargin + item.top) {
            if (const auto error = nextLine(); error != OutputError::None) return error;
        }
        const int32_t column = m_leftOffset + item.left;
        if (column < 0 || column >= m_bodyWidth) continue;
        const std::string_view text = page.dataOf(item).substr(0, static_cast<size_t>(m_bodyWidth - column));
        // Gaps between items are filled with spaces; where items overlap, the later one
        // overwrites.
        if (buffer.size() < static_cast<size_t>(column) + text.size()) buffer.resize(column + text.size(), ' ');
        std::ranges::copy(text, buffer.begin() + column);
    }
    // No further item pushes the last line out, so it is written here.
    if (!buffer.empty()) {
        if (const auto error = nextLine(); error != OutputError::None) return error;
    }
    return endTextPage(written);
}

OutputError PrintJob::endTextPage(int32_t written) {
    if (m_continuous) {
        // Takes off only the lines written. A blank line leaves top at 1 with nothing written; the
        // next text is then placed at 1, two lines go out and top returns to 0.
        m_position.top -= written;
        m_lastSectionTop -= written;
        return OutputError::None;
    }
    if (m_text.formFeed) return writeText(std::string_view(&kFormFeed, 1), false);
    // Without form feeds the page is filled up with empty lines: after 40 of 66 lines, 26 follow.
    for (; written < m_text.linesPerPage; ++written) {
        if (const auto error = writeTextLine({}); error != OutputError::None) return error;
    }
    return OutputError::None;
}

OutputError PrintJob::writeTextLine(std::string_view line) {
    // The line is cut before the conversion, so the width counts the characters of the original
    // text.
    line = line.substr(0, static_cast<size_t>(m_text.lineWidth));
    const bool toOem = m_oemText && (m_code == DestinationCode::File || m_code == DestinationCode::Port);
    return toOem ? writeText(ansiToOemText(line), true) : writeText(line, true);
}

OutputError PrintJob::writeText(std::string_view text, bool lineEnd) {
    const auto error = m_destinations.writeDestination(m_code, text, lineEnd);
    if (error == OutputError::None) return error;
    // Errors below 100, such as a user break, cancel the job without a message.
    if (hasMessage(error)) m_destinations.host().showError(error);
    cancel();
    return error;
}

// Closing.

bool PrintJob::close(bool& deleteJob) {
    if (m_closed) return true;
    if (m_code != DestinationCode::Screen) deleteJob = true;
    bool finished = m_device == nullptr || m_device->close(*this);
    if (deleteJob) m_closed = true;
    if (m_code == DestinationCode::File) {
        // The last lines are still in the file's buffer: a file that does not take them is not printed whole.
        const auto error = m_destinations.flushDestination(m_code);
        // An error without a message still makes the result false.
        if (hasMessage(error)) m_destinations.host().showError(error);
        finished = finished && error == OutputError::None;
        static_cast<void>(m_destinations.outputFile().flush());
    } else if (m_code >= DestinationCode::Clipboard && m_code <= DestinationCode::FeatureTarget) {
        // Ends what openTextDestination opened. The codes are tested as a range, so their order in
        // the enumeration matters.
        m_destinations.closeReportDestination(m_code);
    }
    m_pages.clear();
    return finished;
}

}  // namespace pardo

namespace pardo {

namespace {

/// Items past this place are never drawn.
constexpr int32_t kFarthestPlace = 30000;
/// The user may break off printing after this many items.
constexpr int kItemsBetweenBreakChecks = 10;
/// Items of kinds below this lie in the order of their tops, so one below the clip ends the walk.
constexpr int16_t kFirstUnorderedKind = 17;

}  // namespace

void PageTextSink::add(int32_t top, std::string_view text) {
    // Texts at the same top are parted by tabs, others by line ends: two at top 40 and one at 52
    // give "A\tB\r\nC". The last top has no meaning while the text is empty, so that is tested
    // first.
    if (!m_text.empty()) m_text += top == m_lastTop ? "\t" : "\r\n";
    m_text += text;
    m_lastTop = top;
}

OutputError PrintJob::startSpool() {
    m_spool = std::make_unique<PageSpool>();
    const OutputError error = m_spool->open();
    // A spool that did not open is dropped, so a null pointer is the one sign of having none.
    if (error != OutputError::None) m_spool.reset();
    return error;
}

// False has two meanings: without a spool the job just goes on, while a failed write shows the
// error and cancels it.
bool PrintJob::spoolPage(const Page& page) {
    if (m_spool == nullptr) return false;
    if (m_spool->append(page) == OutputError::None) return true;
    destinations().host().showError(OutputError::FileWriteFailed);
    cancel();
    return false;
}

void PrintJob::renderObjects(PageCanvas& canvas, const Page& page, const PagePlacement& place, int32_t shift) {
    for (const PageItem& item : page.objects()) {
        // Pictures come through their item, and objects still waiting for their height have none to draw.
        if (item.kind <= 0 || item.kind == PageItem::kPicture || item.isText()) continue;
        const PageObject* object = pageObject(item.itemNumber);
        if (object == nullptr) continue;
        const int32_t left = place.leftOffset + place.dx + item.left - shift;
        const int32_t top = m_topMargin + place.dy + item.top;
        // Objects lie in the order of their item numbers, not of their tops, so one outside the
        // clip is skipped and the walk goes on.
        if (top > place.clipBottom || top + item.height < place.clipTop) continue;
        canvas.drawObject(*object, left, top, left + item.width, top + item.height);
    }
}

// Objects are drawn first, so texts lie over them. On panel 2 of a page 2100 wide with a left
// offset of 100 the shift is 2000, which puts an item at left 2500 at 600, plus dx.
bool PrintJob::renderPage(PageCanvas& canvas, const Page& page, const PagePlacement& place, PageTextSink* sink,
                          bool printing) {
    // Sheets across show the page shifted left by the width of each sheet before.
    const int32_t shift = (m_pageWidth - place.leftOffset) * (place.panel - 1);
    renderObjects(canvas, page, place, shift);
    int counted = 0;
    std::string text;
    for (const PageItem& item : page.placedItems()) {
        if (printing && ++counted % kItemsBetweenBreakChecks == 0 && m_destinations.host().checkUserBreak()) {
            cancel();
            return false;
        }
        const int32_t left = place.leftOffset + place.dx + item.left - shift;
        const int32_t top = m_topMargin + place.dy + item.top;
        if (item.kind < kFirstUnorderedKind && top > place.clipBottom) break;
        if (std::abs(left) > kFarthestPlace || std::abs(top) > kFarthestPlace) continue;
        if (!item.isText() || item.dataLength == 0 || left >= place.clipRight) continue;
        text = page.dataOf(item);
        // Converts the copy in place; the page keeps its own text, which the sink below receives.
        if (printing && m_oemText) ansiToOemBuffer(std::span<char>(text));
        canvas.drawText(left, top, text, item.font, item.style, item.colour);
        // The sink takes only texts whose full height is inside the clip, while a text that is cut
        // off at the bottom is still drawn.
        const bool inside = left >= place.clipLeft && top >= place.clipTop && top + item.height <= place.clipBottom;
        if (sink != nullptr && inside) sink->add(top, page.dataOf(item));
    }
    return true;
}

}  // namespace pardo
