/*
 * Shows and edits the layout of a report class, whose items sit on numbered text lines down the
 * page and at thousandths of an inch across it. recomputeLines derives the line table and the
 * marks of section lines from the items; painting, hit testing and the conversions between items
 * and pixels read these, so they have to be rebuilt when items or line heights change. Menu
 * commands arrive in runCommand, which runs the line, section and guide operations or passes the
 * command to LayoutView. Operations that change items call beginChange first and itemsChanged at
 * the end.
 */
#include "runtime/design/layout/ReportLayoutView.h"

#include <algorithm>
#include <vector>

#include "runtime/design/layout/ReportAutoFieldsWindow.h"
#include "runtime/design/layout/ReportPropertiesWindow.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/printer/Printers.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

using layout::LineTable;

constexpr TextId kReportViewTitle{5000};
constexpr int32_t kRevertReportQuestion = 4002;
// Relative to the client area of the main window; openReportLayout moves it there.
constexpr ScreenRect kReportViewPlace{20, 20, 620, 420};
constexpr int kLinesPerScrollStep = 16;

/// A line without text is 12 points high; a section line one dialog-font line and a pixel.
constexpr int kPlainLinePoints = 12;
constexpr int kSectionLineHeight = 13 + 1;
/// Dots across lie at least this far apart, in thousandths of an inch.
constexpr int kSmallestDotStep = 200;
constexpr int kFontAttribute = 11;
constexpr int kHandleSize = 4;
constexpr int kHandleGrowth = 2;
/// What lies beyond the page and below the last line: the light grey brush, black on white.
constexpr int kOutsidePattern = 16;
constexpr ColourValue kSectionColour = 0x808080;

/// The grid of a class that holds none.
constexpr int16_t kDefaultGridX = 200;
constexpr int16_t kDefaultGridY = 12;

/// Section types that the check knows.
constexpr int32_t kRecordSection = 2;
constexpr int32_t kEndOfLayout = 14;
constexpr int32_t kRepeatableSection = 15;
enum SectionCheck : int16_t {
    kTwiceError = 5061,
    kNoRecordError = 5062,
    kNoEndError = 5063,
    // Not an error: checkSections shows it when all is well and returns 0.
    kInOrderMessage = 5064,
};

enum ReportViewCommand : int32_t {
    kPrintReport = 1,
    kSaveReport = 2,
    kRevertReport = 3,
    kReportToFront = 4,
    kReportPalettesToFront = 7,
    kAutomaticFields = 8,
    kCheckSections = 9,
    kPrintReportFields = 10,
    kReportOutlines = 14,
    kNewItemOption22 = 15,
    kInsertLine = 16,
    kDeleteLines = 17,
    kThinSectionLines = 18,
    kPageWidthGuide = 32,
};
/// The open codes of the report's settings editor and its sort editor.
constexpr int kSettingsEditorCode = 610, kSortEditorCode = 620;
/// The class property that hides the page-width guide when it is not 0.
constexpr int kHiddenGuideColumn = 21;
/// The guide is a line of dots this far apart.
constexpr int kGuideDotStep = 2;
constexpr ColourValue kGuideColour = 0x808080;
/// The report option that the items made while command 15 is on take.
constexpr int kNewItemOption = 22;

/// The sections that every report has, in their order down the page.
constexpr std::array<int32_t, 6> kStandardSections = {16, 1, kRecordSection, 12, 17, kEndOfLayout};
/// The standard sections lie this many lines apart.
constexpr int kStandardSpacing = 2;
/// A band's edges are taken this far inside when they name lines.
constexpr int kLineBandInset = 2;

int px(int thousandths) {
    return layout::thousandthsToPixels(thousandths, layout::kPixelsPerInch);
}

/// An item's own height (a height column above 0) is in points.
int pointsDown(int pixels) {
    // Adding half the divisor rounds to the nearest point instead of down. At 96 pixels to the
    // inch, 17 pixels are 12.75 points and give 13.
    constexpr int kPointsPerInch = 72;
    return (pixels * kPointsPerInch + layout::kPixelsPerInch / 2) / layout::kPixelsPerInch;
}

}  // namespace

// The class property is stored the other way round from the member, so a class that holds 0 there
// shows the guide. The result of the measurement is not needed, as there is no earlier picture to
// repaint.
ReportLayoutView::ReportLayoutView(Library& library, ClassNumber number)
    : LayoutView(kReportViewKind, true, library, number) {
    loadSettings();
    recomputeLines();
    setAllSelected(false);
    m_pageWidthGuide = items().getClassColumn(kHiddenGuideColumn) == 0;
    if (m_pageWidthGuide) (void)updatePageWidth();
}

// Returns true only when m_pageWidth has changed, so that callers repaint no more than they need;
// without a printer or usable metrics the former width stays. A printable width of 4800 dots at
// 600 to the inch is 8000 thousandths; with 500 in lengths[0], 7500 remain and are turned into
// pixels.
bool ReportLayoutView::updatePageWidth() {
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return false;
    // The class's own printer settings are chosen while the width is measured.
    Printers& printers = output->printers();
    std::vector<uint8_t> aside;
    const bool held = printers.getPrinterSettings(aside) == 0;
    ItemList list = items();
    if (const Bytes stored = list.getClassBlock(); !stored.empty()) (void)printers.setPrinterSettings(stored, true);
    const std::optional<platform::desktop::PageMetrics> metrics = printers.currentMetrics();
    // Put back before the metrics are tested, so that the early returns below cannot leave the
    // class's settings in force for the rest of the program.
    if (held) (void)printers.setPrinterSettings(aside, true);
    if (!metrics || metrics->printable.width() <= 0 || metrics->dotsPerInchX <= 0) return false;
    constexpr int kThousandths = 1000;
    const int thousandths =
        metrics->printable.width() * kThousandths / metrics->dotsPerInchX - list.readClassSettings().lengths[0];
    const int width = px(thousandths);
    if (width <= 0 || width == m_pageWidth) return false;
    m_pageWidth = static_cast<int16_t>(width);
    return true;
}

void ReportLayoutView::notify(int32_t code, int32_t a, int32_t b) {
    constexpr int32_t kPrinterChanged = 36;
    // The order of the tests matters: the printer is measured only while the guide is on, and the
    // view is repainted only if the width came out different. The base class gets the notice in
    // either case.
    if (code == kPrinterChanged && m_pageWidthGuide && updatePageWidth()) invalidate();
    LayoutView::notify(code, a, b);
}

void ReportLayoutView::togglePageWidthGuide() {
    m_pageWidthGuide = !m_pageWidthGuide;
    items().setClassColumn(kHiddenGuideColumn, m_pageWidthGuide ? 0 : 1);
    // Printer changes are not followed while the guide is off, so the width is measured again when
    // it comes on.
    if (m_pageWidthGuide) (void)updatePageWidth();
}

void ReportLayoutView::paintPageWidthGuide(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const {
    // A width of 0 would also keep the loop below from moving on.
    if (!m_pageWidthGuide || m_pageWidth <= 0) return;
    // Ties the dots to the origin and not to the clip, so that partial repaints continue the same
    // pattern. With the origin at 10 and the clip from 25, the remainder is 1 and the dots start
    // at 24.
    const int top = clip.top - (clip.top - origin.y) % kGuideDotStep;
    // One guide for each page width, so a layout wider than the paper shows every page edge within
    // the clip.
    for (int x = origin.x + m_pageWidth; x < clip.right; x += m_pageWidth) {
        if (x < clip.left) continue;
        for (int y = top; y < clip.bottom; y += kGuideDotStep)
            drawing.fillRect(Rect16::of(x, y, x + 1, y + 1), kGuideColour, kGuideColour, 0, kCopyMode);
    }
}

ReportLayoutView::~ReportLayoutView() = default;

// Null when the class has no open view of this kind.
ReportLayoutView* ReportLayoutView::findFor(const Library& library, ClassNumber number) {
    return dynamic_cast<ReportLayoutView*>(findView(library, number, kReportViewKind));
}

// A protected class is refused first, then a view that is already open is shown again, so a class
// does not get a second layout window. A new window is made only after both tests.
int16_t openReportLayout(Library& library, ClassNumber number, int item) {
    if (LayoutView::refusesProtectedClass(library, number)) return class_operation_error::kShown;
    if (LayoutView::showOpenView(library, number, LayoutView::kReportViewKind, item)) return 0;
    const ScreenRect main = windowManager().mainClient();
    ReportLayoutView::openWindowOf(std::make_unique<ReportLayoutView>(library, number),
                                   kReportViewPlace.translated({main.left, main.top}), kReportViewTitle, item);
    return 0;
}

// Finds the height of each text line in two passes. The items first mark section lines and raise
// their line to their tallest font; then section lines get their fixed height and lines still at 0
// the plain one. An item several lines high counts on its top line alone.
void ReportLayoutView::recomputeLines() {
    std::array<int, LineTable::kLines> heights{};
    heights.fill(0);
    m_lineStartsSection.fill(false);
    ItemList list = items();
    NativeDrawing measure;
    while (list.nextItem(false)) {
        // Clamped because the value indexes both arrays below.
        const int line = std::clamp(list.getItemColumn(item_column::kTop), 0, LineTable::kLines - 1);
        if (list.isKind32()) {
            m_lineStartsSection[static_cast<size_t>(line)] = true;
            continue;
        }
        const bool text = list.itemKind() == item_kind::kEntry || list.isKind16();
        const bool ownHeight = (list.getItemOptions()[0] & item_bits::kBit26) != 0;
        // Pictures and other kinds, items with kBit26 set and items without a font leave the line
        // height alone.
        if (!text || ownHeight || !list.hasStyleAttribute(kFontAttribute)) continue;
        // A line holds its tallest font whole: ascent, descent and leading, as printing measures it.
        heights[static_cast<size_t>(line)] =
            std::max(heights[static_cast<size_t>(line)], measure.fontHeight(itemFont(list).spec));
    }
    const int plain = layout::lineHeightForPoints(kPlainLinePoints, layout::kPixelsPerInch);
    for (size_t line = 0; line < heights.size(); ++line) {
        // With m_tallSectionMarks on, section lines take no height at all, despite the name. The
        // section test comes first so that text on a marker's line cannot raise it.
        if (m_lineStartsSection[line])
            heights[line] = m_tallSectionMarks ? 0 : kSectionLineHeight;
        else if (heights[line] == 0)
            heights[line] = plain;
    }
    m_lines.build(heights);
    // Rounds down to whole scroll steps: 1000 becomes 992. At most 15 pixels are lost, less than
    // the margin of 60, so the end of the page stays within reach.
    const auto rounded = [](int value) { return value / kLinesPerScrollStep * kLinesPerScrollStep; };
    constexpr int kScrollMargin = 60;
    setScrollRange(0, 0, rounded(px(kPageThousandths) + kScrollMargin),
                   rounded(m_lines.top(LineTable::kLines) + kScrollMargin));
}

void ReportLayoutView::redisplayFromLine(int /*line*/) {
    // Making the whole table anew from the items costs no more than finding where it first changes.
    recomputeLines();
    invalidate();
}

Rect16 ReportLayoutView::itemViewRect(ItemList& list) {
    using namespace item_column;
    const int left = list.getItemColumn(kLeft);
    const int line = list.getItemColumn(kTop);
    const int width = list.isKind32() ? kPageThousandths : list.getItemColumn(kWidth);
    const int height = list.getItemColumn(kHeight);
    const int top = m_lines.top(line);
    const int bottom =
        height < 0 ? m_lines.top(line - height) : top + layout::lineHeightForPoints(height, layout::kPixelsPerInch);
    // At least one pixel high, so that a marker on a line without height still has a rectangle to
    // hit and repaint.
    return Rect16::of(px(left), top, px(left + width), std::max(bottom, top + 1));
}

// The way back from itemViewRect, for a rectangle that may have been dragged inside out. Top edges
// snap to the text line they fall in. A section marker takes the line and nothing else.
void ReportLayoutView::storeItemRect(ItemList& list, const Rect16& rect) {
    using namespace item_column;
    const Rect16 r = layout::normalised(rect);
    const int line = std::clamp(m_lines.at(r.top), 0, layout::kLastItemLine);
    const int left = layout::pixelsToThousandths(r.left, layout::kPixelsPerInch);
    list.setItemColumn(kTop, line);
    if (list.isKind32()) return;
    list.setItemColumn(kLeft, left);
    // Both edges are converted and then subtracted, which keeps the right edge where it was put;
    // converting the pixel width by itself could round differently.
    list.setItemColumn(kWidth, layout::pixelsToThousandths(r.right, layout::kPixelsPerInch) - left);
    if (list.getItemColumn(kHeight) < 0) {
        // A height in text lines keeps to the lines left below the item.
        const int lines = std::clamp(m_lines.at(r.bottom - 1) - line + 1, 1, LineTable::kLines - line);
        list.setItemColumn(kHeight, -lines);
    } else {
        list.setItemColumn(kHeight, pointsDown(r.height()));
    }
}

// On a hit, distance is how far the point lies from the nearest edge, and 0 on the edge itself. In
// a rectangle from 10 to 110 across and 20 to 40 down, the point 15, 30 gives 5. On a miss it is 0
// too, so the result has to be tested first.
bool ReportLayoutView::hitsItem(ItemList& list, Point16 point, int& distance) {
    const Rect16 r = itemViewRect(list);
    distance = 0;
    if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) return false;
    distance = std::min({point.x - r.left, r.right - point.x, point.y - r.top, r.bottom - point.y});
    return true;
}

// Squares of 4 pixels centred on the corners: edges at 100 and 300 give 98 to 102 and 298 to 302.
// The order is top left, top right, bottom left, bottom right. Section markers and items of kind
// 33 get four empty rectangles.
std::array<Rect16, 4> ReportLayoutView::itemHandles(ItemList& list) {
    std::array<Rect16, 4> handles{};
    if (list.isKind32() || list.isKind33()) return handles;
    const Rect16 r = itemViewRect(list);
    const auto at = [](int x, int y) { return Rect16::of(x, y, x + kHandleSize, y + kHandleSize); };
    const int left = r.left - kHandleGrowth, top = r.top - kHandleGrowth;
    const int right = r.right + kHandleGrowth - kHandleSize, bottom = r.bottom + kHandleGrowth - kHandleSize;
    return {at(left, top), at(right, top), at(left, bottom), at(right, bottom)};
}

void ReportLayoutView::loadSettings() {
    loadGridSettings(kDefaultGridX, kDefaultGridY);
}

void ReportLayoutView::storeSettings(bool write) {
    storeGridSettings();
    LayoutView::storeSettings(write);
}

// Editing of the current item ends and the selection is cleared before another editor of the same
// class opens.
void ReportLayoutView::openEditor(int openCode) {
    setCurrentItem(0, false);
    setAllSelected(false);
    selectionChanged();
    (void)openClassByCode(ref(), openCode, -1);
}

// Takes a command with or without kCommandBase added. Cases that return see to their own
// repainting; those that break are toggles and share the repaint and menu refresh at the end.
void ReportLayoutView::runCommand(int32_t command) {
    if (command > kCommandBase) command -= kCommandBase;
    switch (command) {
        case kPrintReport: runClassOperation(class_operation::kPrint); return;
        case kSaveReport: storeSettings(true); return;
        case kRevertReport:
            if (askYesNo(kRevertReportQuestion)) revert();
            return;
        case kReportToFront:
            if (NativeWindow* native = nativeWindow()) native->bringToFront(true);
            return;
        case kReportPalettesToFront: bringPalettesToFront(); return;
        case kAutomaticFields:
            setCurrentItem(0, false);
            beginChange();
            (void)ReportAutoFieldsWindow::openFor(*this);
            return;
        case kCheckSections: (void)checkSections(); return;
        case kPrintReportFields: printFieldListing(false); return;
        case kSettingsEditorCommand: openEditor(kSettingsEditorCode); return;
        case kSortEditorCommand: openEditor(kSortEditorCode); return;
        case kInsertLine: insertLine(); return;
        case kDeleteLines: deleteBandLines(); return;
        case kReportOutlines: toggleViewOption(); break;
        case kNewItemOption22: m_newItemOption22 = !m_newItemOption22; break;
        case kPageWidthGuide: togglePageWidthGuide(); break;
        case kThinSectionLines:
            setCurrentItem(0, false);
            m_tallSectionMarks = !m_tallSectionMarks;
            // The heights of section lines depend on the flag just changed, so the table has to be
            // rebuilt before the repaint, or items would be drawn at their former places.
            recomputeLines();
            break;
        default: LayoutView::runCommand(command); return;
    }
    invalidate();
    refreshMenus();
}

void ReportLayoutView::refreshOptionChecks() {
    LayoutView::refreshOptionChecks();
    MenuRef shown = menus().main;
    shown.checkItem(menuCommand(kReportOutlines), viewOption());
    shown.checkItem(menuCommand(kNewItemOption22), m_newItemOption22);
    shown.checkItem(menuCommand(kThinSectionLines), m_tallSectionMarks);
    // The same condition that deleteBandLines tests; without a kept band that command just beeps.
    shown.enableItem(menuCommand(kDeleteLines), keptBand().has_value());
    MenuRef options = menus().options;
    options.checkItem(menuCommand(kPageWidthGuide), m_pageWidthGuide);
}

// Does nothing unless the option command is on. The descriptor is read from the new item and
// stored back with one option added, so its other settings stay.
void ReportLayoutView::newItemMade(ItemList& list) {
    if (!m_newItemOption22) return;
    ItemDescriptor descriptor;
    list.describeItem(descriptor, false);
    descriptor.options.add(kNewItemOption);
    (void)list.storeItemDescriptor(descriptor, false);
}

// Walks the markers down the page and shows one message, either the first error or that all is in
// order. Markers below the end of the layout are not looked at: with types 1, 14 and 2 from the
// top, the result is that there is no record section. Type 15 alone may occur more than once.
int16_t ReportLayoutView::checkSections() {
    struct Marker {
        int line;
        int32_t type;
    };
    std::vector<Marker> markers;
    ItemList list = items();
    while (list.nextItem(false))
        if (list.isKind32())
            markers.push_back({list.getItemColumn(item_column::kTop), list.getItemColumn(item_column::kSectionKind)});
    // Items are not necessarily stored in page order, so the markers are sorted by line; those on
    // the same line keep their item order.
    std::ranges::stable_sort(markers, {}, &Marker::line);
    std::vector<int32_t> seen;
    bool record = false, end = false;
    int16_t error = 0;
    for (const Marker& marker : markers) {
        if (marker.type == kEndOfLayout) {
            end = true;
            break;
        }
        if (marker.type != kRepeatableSection && std::ranges::find(seen, marker.type) != seen.end()) {
            error = kTwiceError;
            break;
        }
        seen.push_back(marker.type);
        record = record || marker.type == kRecordSection;
    }
    // These tests leave an error already found alone, since the walk stopped there and may not
    // have reached the record section or the end.
    if (error == 0 && !record) error = kNoRecordError;
    if (error == 0 && !end) error = kNoEndError;
    alertMessage(error != 0 ? error : static_cast<int16_t>(kInOrderMessage));
    return error;
}

void ReportLayoutView::ensureStandardSections() {
    std::array<int, kStandardSections.size()> lineAfter{};
    lineAfter.fill(-1);
    ItemList list = items();
    while (list.nextItem(false)) {
        if (!list.isKind32()) continue;
        const auto* found = std::ranges::find(kStandardSections, list.getItemColumn(item_column::kSectionKind));
        if (found != kStandardSections.end())
            lineAfter[static_cast<size_t>(found - kStandardSections.begin())] =
                list.getItemColumn(item_column::kTop) + 1;
    }
    beginChange();
    setAllSelected(false);
    int line = 0;
    for (size_t n = 0; n < kStandardSections.size(); ++n) {
        if (lineAfter[n] >= 0) {
            line = lineAfter[n];
        } else if (line <= layout::kLastLine) {
            if (list.addItem(item_kind::kSection, true, static_cast<int16_t>(line), 0, 0, 0, false) !=
                ItemList::Error::None)
                break;
            list.setItemColumn(item_column::kSectionKind, kStandardSections[n]);
            list.setSelected(true);
        }
        line += kStandardSpacing;
    }
    itemsChanged();
}

// Moves the items on line from and below by a number of lines, which is negative when lines are
// taken out. The caller must have emptied the lines moved into. Items pushed past the last line
// are deleted, after the walk, so that the numbering does not change under it.
void ReportLayoutView::shiftLinesFrom(int from, int lines) {
    std::vector<int> gone;
    ItemList list = items();
    while (list.nextItem(false)) {
        const int line = list.getItemColumn(item_column::kTop);
        if (line < from) continue;
        if (line + lines > layout::kLastLine) {
            gone.push_back(list.currentItem());
            continue;
        }
        list.setItemColumn(item_column::kTop, line + lines);
    }
    // The last first: a deletion renumbers the items after it.
    std::ranges::sort(gone, std::greater<>());
    for (const int item : gone)
        if (list.selectItem(item)) list.deleteItem();
}

void ReportLayoutView::insertLine() {
    setCurrentItem(0, false);
    setBandKept(false);
    beginChange();
    setAllSelected(false);
    // The inset looks up the line slightly below the insertion point, so that a point on the
    // boundary does not name the line above.
    const int line = lineAt(insertionPoint().y + kLineBandInset);
    shiftLinesFrom(line, 1);
    itemsChanged();
    // The new line stays marked as a kept band, ready for the line commands.
    setBandKept(true,
                sectionBandRect(Rect16::of(0, lineTop(line) + kLineBandInset, 0, lineTop(line + 1) - kLineBandInset)));
}

// Removes the items whose top line lies in the kept band and closes the gap. Items that start
// higher and reach into the band stay.
void ReportLayoutView::deleteBandLines() {
    const std::optional<Rect16> band = keptBand();
    if (!band) return beep();
    setCurrentItem(0, false);
    beginChange();
    setAllSelected(false);
    setBandKept(false);
    // The bottom of a band is also the top of the next line, so without the inset the line below
    // would go as well. For a band too thin for both insets, the maximum keeps one line.
    const int first = lineAt(band->top + kLineBandInset);
    const int last = std::max(first, lineAt(band->bottom - kLineBandInset));
    std::vector<int> gone;
    ItemList list = items();
    while (list.nextItem(false)) {
        const int line = list.getItemColumn(item_column::kTop);
        if (line >= first && line <= last) gone.push_back(list.currentItem());
    }
    std::ranges::sort(gone, std::greater<>());
    for (const int item : gone)
        if (list.selectItem(item)) list.deleteItem();
    shiftLinesFrom(last + 1, first - last - 1);
    itemsChanged();
}

// Back to front: the white ground would wipe out what was drawn before it, and the section lines
// go over the grid dots and the guide.
void ReportLayoutView::paintSurface(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) {
    drawing.fillRect(rect16(clip), kWhiteColour, kWhiteColour, 0, kCopyMode);
    if (grid().showGrid) paintGrid(drawing, origin, clip);
    paintPageWidthGuide(drawing, origin, clip);
    paintSections(drawing, origin, clip);
}

void ReportLayoutView::paintOverItems(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) {
    const auto outside = [&](int left, int top, int right, int bottom) {
        left = std::max(left, clip.left), top = std::max(top, clip.top);
        right = std::min(right, clip.right), bottom = std::min(bottom, clip.bottom);
        if (left < right && top < bottom)
            drawing.fillRect(Rect16::of(left, top, right, bottom), kBlackColour, kWhiteColour, kOutsidePattern,
                             kCopyMode);
    };
    const int pageRight = origin.x + px(kPageThousandths);
    int runStart = 0;
    // Goes one step past the last line on purpose: that step closes the final run.
    for (int line = 0; line <= LineTable::kLines; ++line) {
        if (line < LineTable::kLines && !m_lineStartsSection[static_cast<size_t>(line)]) continue;
        outside(pageRight, origin.y + m_lines.top(runStart), clip.right, origin.y + m_lines.top(line));
        if (line < LineTable::kLines) runStart = line + 1;
    }
    outside(clip.left, origin.y + m_lines.top(LineTable::kLines), clip.right, clip.bottom);
}

void ReportLayoutView::paintGrid(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const {
    // A grid of 0 would divide by zero in the next line.
    const int gridX = std::max<int>(grid().gridX, 1);
    // The smallest multiple of the grid that is at least 200: 50 gives 200, 75 gives 225, and 300
    // stays 300. The dots stay on grid positions but do not crowd.
    const int step = gridX * ((gridX + kSmallestDotStep - 1) / gridX);
    for (int thousandths = 0; thousandths <= kPageThousandths; thousandths += step) {
        const int x = origin.x + px(thousandths);
        if (x < clip.left) continue;
        if (x >= clip.right) break;
        for (int line = 0; line < LineTable::kLines; ++line) {
            const int y = origin.y + m_lines.top(line);
            if (y >= clip.bottom) break;
            if (y >= clip.top)
                drawing.fillRect(Rect16::of(x, y, x + 1, y + 1), kBlackColour, kBlackColour, 0, kCopyMode);
        }
    }
}

// Each line is drawn along the top of the marker's text line, so it shows even when section lines
// have no height.
void ReportLayoutView::paintSections(NativeDrawing& drawing, ScreenPoint origin, const ScreenRect& clip) const {
    const int right = std::min<int>(clip.right, origin.x + px(kPageThousandths));
    for (int line = 0; line < LineTable::kLines; ++line) {
        if (!m_lineStartsSection[static_cast<size_t>(line)]) continue;
        const int y = origin.y + m_lines.top(line);
        drawing.drawLine(clip.left, y, right, y, kSectionColour, PenSpec{}, kCopyMode);
    }
}

DesignPropertiesWindow* ReportLayoutView::makePropertiesWindow() {
    return keepPropertiesWindow(ReportPropertiesWindow::openFor(*this));
}

// Has to run before reports can be opened by their open code. A reference without a library is
// ignored.
void registerReportLayoutOpening() {
    registerClassOpener(ReportLayoutView::kOpenCode, [](const ClassRef& ref, int position) {
        if (ref.library) (void)openReportLayout(*ref.library, ref.number, position);
    });
}

}  // namespace pardo

namespace pardo {

Point16 ReportLayoutView::shownPosition(Point16 point) const {
    // The walk up starts at this line and uses it as an index, so points above or below the table
    // are brought to its first or last line.
    const int line = std::clamp(lineAt(point.y), 0, layout::LineTable::kLines - 1);
    // The section's first line is the one after its marker's line; a marker's own line shows 0.
    int top = 0;
    for (int at = line; at >= 0; --at) {
        if (!lineStartsSection(at)) continue;
        top = at == line ? point.y : lineTop(at + 1);
        break;
    }
    const int across = layout::pixelsToThousandths(point.x, layout::kPixelsPerInch);
    const int down = layout::pixelsDownToThousandths(std::max(point.y - top, 0), layout::kPixelsPerInch);
    return {static_cast<int16_t>(across), static_cast<int16_t>(down)};
}

// Both measures are in thousandths of an inch, unlike the stored height of an item, which is in
// text lines or points.
Point16 ReportLayoutView::shownSize(const Rect16& rect) const {
    return {static_cast<int16_t>(layout::pixelsToThousandths(rect.width(), layout::kPixelsPerInch)),
            static_cast<int16_t>(layout::pixelsDownToThousandths(rect.height(), layout::kPixelsPerInch))};
}

}  // namespace pardo
