// Placing a report's sections on pages: page breaks, headers and footers, labels, the lines of a section and the
// graphic items on them.
#include "runtime/output/reports/ReportInstance.h"

#include <algorithm>

#include "runtime/library/views/ItemList.h"
#include "runtime/output/jobs/PrintJobs.h"
#include "runtime/output/reports/ReportItemCodes.h"

namespace pardo {

namespace {

namespace rs = report_section;
namespace ro = report_option;
using namespace report_detail;

// Where a section's top goes; any other value, such as 0, leaves it at the current position. The
// first two work from the previous section, the last two from the page, so continuous output
// ignores the last two.
enum PositionMode : int16_t { kAfterStart = 1, kAfterEnd = 2, kFromPageTop = 3, kFromPageBottom = 4 };
enum PageBreakMode : int16_t { kAlways = 1, kWhenNoRoom = 2 };

}  // namespace

int32_t ReportInstance::pageLength() const {
    return bodyHeight();
}

// Space at the foot of the page that lines must leave free, in device units. With a footer 300
// high that stands 500 from the bottom, 500 is kept; a footer 600 high at the same distance keeps
// 600. The first page keeps nothing unless the layout asks for a footer there.
int32_t ReportInstance::footerReserve() const {
    if (pagesBegun() <= 1 && !m_layout.footerOnFirstPage()) return 0;
    // The footer stands at its distance from the bottom of the page: what lies below its top is its own, also when
    // it is not as high as that distance, so that no line of the page goes under it.
    const ReportSection& footer = m_layout.section(rs::kPageFooter);
    const int32_t fromBottom =
        footer.isDefined() ? std::min<int32_t>(toDeviceHeight(footer.distance), pageLength()) : 0;
    return std::max<int32_t>(m_footerHeight, fromBottom);
}

// The limit itself still fits: on a page 1000 long with 100 reserved, a bottom of 900 fits and 901
// does not.
bool ReportInstance::pageIsFull(int32_t bottom) const {
    return pageLength() - footerReserve() < bottom;
}

// The page header and report heading clear the pending flag themselves, because beginPendingPage
// prints them through this same function. For other sections the pending page begins first, so
// that their position is worked out below its header.
void ReportInstance::printSection(int number) {
    if (number == rs::kPageHeader || number == rs::kReportHeading) {
        m_pagePending = false;
    } else if (m_pagePending) {
        beginPendingPage();
    }
    const ReportSection& section = m_layout.section(number);
    if (!section.isDefined()) {
        // A missing header still counts as the last section, so that the next one does not break
        // away from a page that is still empty.
        if (number == rs::kPageHeader) m_lastSection = rs::kPageHeader;
        return;
    }
    // Only the first label of a row is positioned, and may break the page; the others start again
    // at the row's top, though the position has moved below the label before.
    if (!(m_settings.labels && m_labelColumn != 0)) {
        positionSection(number, section);
        m_labelRowTop = position().top;
    } else {
        setPosition({position().slot, m_labelRowTop});
    }
    // Taken after positioning, since that may have moved to a new page.
    const JobPosition start = position();
    m_sectionBottom = position().top;
    printLines(number, section);
    stretchPendingItems(start, position(), static_cast<int16_t>(number));
    // Graphic items can reach below the last line, and the next section must start below them too.
    setPosition({position().slot, std::max(position().top, m_sectionBottom)});
    if (number == rs::kRecord && m_settings.labels) {
        m_labelRowBottom = std::max(m_labelRowBottom, position().top);
        if (++m_labelColumn >= m_settings.labelsAcross) endLabelRow();
    }
    if (rs::isSubtotalOrTotals(number)) m_groupStart = true;
    m_lastSection = static_cast<int16_t>(number);
}

// Continuous output begins a page only once. The report heading prints on the first page alone,
// ahead of the header, and the body starts below whichever of the two ends lower.
void ReportInstance::beginPendingPage() {
    m_pagePending = false;
    if (isContinuous() && pagesBegun() > 0) return;
    startNewPage();
    if (pagesBegun() == 1) printSection(rs::kReportHeading);
    const int32_t headingEnd = position().top;
    printSection(rs::kPageHeader);
    setPosition({position().slot, std::max(headingEnd, position().top)});
    setPageBands(position().slot, static_cast<int16_t>(position().top), static_cast<int16_t>(footerReserve()));
}

void ReportInstance::positionSection(int number, const ReportSection& section) {
    int16_t positionMode = section.positionMode;
    int32_t distance = toDeviceHeight(section.distance);
    // Between two consecutive records the run's record spacing replaces the record section's own
    // position mode and distance.
    if (number == rs::kRecord && m_lastSection == rs::kRecord && m_layout.spaceRecords()) {
        positionMode = kAfterEnd;
        distance = toDeviceHeight(m_settings.recordSpacing);
    }
    int32_t top = position().top;
    // Measured from the last start, this may also move up: with a start at 1000 and a distance of
    // 400 the top is 1400, even if the last section ended at 1600.
    if (positionMode == kAfterStart) top = std::max(0, m_sectionStart + distance);
    if (positionMode == kAfterEnd) top += distance;
    setPosition({position().slot, top});
    // Straight after the header a break would only leave an empty page, and a section that needs
    // more than a page would gain nothing from it.
    const bool afterHeader = m_lastSection == rs::kPageHeader;
    const bool breaks = section.pageBreakMode == kAlways ||
                        (section.pageBreakMode == kWhenNoRoom && pageIsFull(top + toDeviceHeight(section.spaceNeeded)));
    if (!afterHeader && breaks) {
        pageBreak(number);
        top = position().top;
    }
    // Applied after any break, so these distances count on the new page. A distance of 300 from
    // the bottom of a page 1000 long gives 700; one longer than the page gives 0.
    if (!isContinuous()) {
        if (positionMode == kFromPageTop) top = distance;
        if (positionMode == kFromPageBottom) top = distance > pageLength() ? 0 : pageLength() - distance;
    }
    setPosition({position().slot, top});
    m_sectionStart = top;
}

// With labels, the footer prints only when the break comes in the last column. It prints as if in
// column 0, so that it is positioned as a section and not shifted with the label; column and
// position are then restored. A footer that itself breaks the page must not print another, which
// would recurse.
void ReportInstance::pageBreak(int number) {
    const bool lastLabelColumn = !m_settings.labels || m_labelColumn == m_settings.labelsAcross - 1;
    if ((pagesBegun() > 1 || m_layout.footerOnFirstPage()) && lastLabelColumn && number != rs::kPageFooter) {
        const int16_t column = std::exchange(m_labelColumn, 0);
        const JobPosition before = position();
        printSection(rs::kPageFooter);
        setPosition(before);
        m_labelColumn = column;
    }
    endPage();
    if (isContinuous()) return;
    startNewPage();
    const bool hasHeader = m_layout.section(rs::kPageHeader).isDefined();
    // The header itself asked for this break and its own printSection call goes on to print it, so
    // printing it here would double it.
    if (number == rs::kPageHeader && hasHeader) return;
    if (hasHeader) {
        printSection(rs::kPageHeader);
    } else {
        addItem(PageItem{}, {});
        m_lastSection = rs::kPageHeader;
    }
    setPageBands(position().slot, static_cast<int16_t>(position().top), static_cast<int16_t>(footerReserve()));
    // Drops the depth reached by graphic items on the page just ended, which would otherwise push
    // the position down on this one.
    m_sectionBottom = position().top;
}

void ReportInstance::printLines(int number, const ReportSection& section) {
    const auto [first, last] = m_layout.itemRange(number);
    const auto& items = m_layout.items();
    const bool checksRoom = number != rs::kPageHeader && number != rs::kReportHeading && number != rs::kPageFooter;
    m_suppressRest = false;
    size_t at = first;
    for (int line = section.firstLine; line <= section.lastLine && line < ReportLayout::kLines; ++line) {
        while (at < last && items[at].line < line) ++at;
        size_t end = at;
        while (end < last && items[end].line == line) ++end;
        const int32_t height = m_lineHeights[static_cast<size_t>(line)];
        bool suppressed = false;
        // The suppressing fields are tried before anything prints, so a suppressed line leaves no
        // output and takes no height. Once one field suppresses the line, a later one on it with
        // both options ends the section as well, even if its own text would print.
        for (size_t i = at; i < end; ++i) {
            const ReportItem& item = items[i];
            if (!item.isField() || !item.has(ro::kSuppressLine)) continue;
            std::string_view ignored;
            if (fieldText(item, false, ignored) != Suppression::None) suppressed = true;
            if (suppressed && item.has(ro::kSuppressRest)) m_suppressRest = true;
        }
        if (m_suppressRest) return;
        if (suppressed) continue;
        // Lines without items advance the position but never break the page. Headers, headings and
        // footers are not checked, as pageBreak prints headers and footers itself.
        if (checksRoom && at < end && pageIsFull(position().top + height)) pageBreak(number);
        // The height is added to the top that printLine returns, since a position marker on the
        // line may have moved it or changed the page.
        const int32_t top = printLine(number, at, end);
        setPosition({position().slot, top + height});
        if (m_suppressRest) return;
        if (destinations().host().checkUserBreak()) {
            cancel();
            return;
        }
    }
}

int32_t ReportInstance::printLine(int number, size_t from, size_t to) {
    const auto& items = m_layout.items();
    int32_t top = position().top;
    // Graphic items go on the page before the line's text, at the line's original top, whatever a
    // position marker further along does.
    for (size_t i = from; i < to; ++i)
        if (items[i].isGraphic()) printGraphic(number, items[i], top);
    m_floatShift = 0;
    m_rightFloatShift = 0;
    for (size_t i = from; i < to && !m_suppressRest;) {
        const ReportItem& item = items[i];
        if (item.isMarker() && item.marker[0] == rs::kPositionMarker) {
            // A position marker acts as a small section of its own: it can break the page, and it
            // becomes the start that the next distance is measured from.
            ReportSection moved;
            moved.pageBreakMode = item.marker[1];
            moved.positionMode = item.marker[2];
            moved.spaceNeeded = item.marker[3];
            moved.distance = item.marker[4];
            positionSection(number, moved);
            top = position().top;
            ++i;
            continue;
        }
        // Right-aligned floating fields before a field aligned right or centred print from the last back, each
        // pushing those before it to the right.
        const size_t runEnd = m_layout.hasFloatingItems() ? rightFloatingRunEnd(i, to) : i + 1;
        for (size_t k = runEnd; k > i && !m_suppressRest; --k) {
            const Suppression result = printItem(number, items[k - 1], top);
            if (result == Suppression::Rest || result == Suppression::LineAndRest) m_suppressRest = true;
        }
        i = runEnd;
    }
    return top;
}

// Returns the end of the group that printLine prints backwards. Two floating right-aligned items
// followed by a fixed right-aligned one give from + 3; followed by a left-aligned item, or by the
// end of the line, they give from + 1, and each prints alone.
size_t ReportInstance::rightFloatingRunEnd(size_t from, size_t to) const {
    const auto& items = m_layout.items();
    const auto floatsRight = [](const ReportItem& item) {
        return (item.isField() || item.isText()) && item.has(ro::kFloating) && item.alignment == kRight;
    };
    size_t end = from;
    while (end < to && floatsRight(items[end])) ++end;
    const bool closed = end < to && (items[end].isField() || items[end].isText()) &&
                        (items[end].alignment == kRight || items[end].alignment == kCentre);
    return end > from && closed ? end + 1 : from + 1;
}

void ReportInstance::printGraphic(int number, const ReportItem& item, int32_t top) {
    PageItem placed;
    // An object whose alignment is the unlimited one waits for its section's height.
    placed.kind = static_cast<int16_t>(item.alignment == kUnlimited ? -item.kind : item.kind);
    placed.section = static_cast<int16_t>(number);
    placed.itemNumber = item.number;
    placed.left = static_cast<int16_t>(toDeviceWidth(item.left) + m_labelColumn * m_labelColumnWidth);
    placed.top = static_cast<int16_t>(top - position().top);
    placed.width = toDeviceWidth(item.width);
    // Negative heights stand for lines of text, not points, and count as 0 here.
    placed.height = static_cast<int16_t>(pointsToDevice(code(), std::max<int16_t>(item.height, 0)));
    placed.colour = item.colour;
    addItem(placed, {});
    m_sectionBottom = std::max(m_sectionBottom, top + placed.height);
}

// Anything but a field or text prints nothing here: graphic items are already placed, and section
// markers have no output.
ReportInstance::Suppression ReportInstance::printItem(int number, const ReportItem& item, int32_t top) {
    if (item.isField()) {
        std::string_view text;
        if (const Suppression result = fieldText(item, true, text); result != Suppression::None) return result;
        if (!text.empty()) printWrappedText(number, item, text, top);
    } else if (item.isText()) {
        // Keeps a format colour left set by an earlier item from carrying over to this text.
        m_hasFormatColour = false;
        printWrappedText(number, item, textOf(item), top);
    }
    return Suppression::None;
}

// Also closes a row that is only partly filled, and does nothing when no label has been placed in
// it. Labels ending at 1200, 1350 and 1300 leave the position at 1350, and the row's bottom
// returns to 0 so that the next row is measured afresh.
void ReportInstance::endLabelRow() {
    if (m_labelColumn == 0) return;
    m_labelColumn = 0;
    setPosition({position().slot, std::max(m_labelRowBottom, position().top)});
    m_labelRowBottom = 0;
}

}  // namespace pardo
