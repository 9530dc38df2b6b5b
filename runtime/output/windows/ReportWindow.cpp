/*
 * Shows print jobs on the screen: pages are spooled as the report produces them, and windows read
 * them back from the spool to draw, scroll, print or copy them. The screen device feeds the spool
 * and refreshes the windows of a job; a window stays hidden until it has enough to show, unless it
 * was asked to appear at once. Device, job and windows refer to one another by plain pointers, so
 * releaseJob and windowGone have to cut these links before either end goes away. Scrolling,
 * painting, selecting and copying share one coordinate system, a vertical strip of pages that
 * repeats every pageStride rows.
 */
#include "runtime/output/windows/ReportWindow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/PaneScrolling.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/scrolling/ObjectScrollBars.h"

namespace pardo {
namespace {

constexpr TextId kWindowTitle{9200};
constexpr TextId kPreviewTitle{9220};
constexpr int32_t kContextMenu = 900;
constexpr TextId kPrintingPageText{9116};
constexpr TextId kPrintingReportText{9102};
/// A menu command's remainder by this selects its action.
constexpr int32_t kCommandGroup = 100;
constexpr uint16_t kWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;
/// The window fills the main window's work area, inset so that its frame shows.
constexpr int kInsetLeftTop = 2;
constexpr int kInsetRightBottom = 4;
constexpr int kScrollStep = 16;
// Page sizes, fonts and text widths are all measured at this resolution. They have to agree, or
// the text laid out by the report would not fit the page drawn in the window.
constexpr int kScreenDots = 96;
constexpr int kCopyMode = 0;

/// A report window's surface as the pages of its job are drawn on it.
class WindowCanvas final : public PageCanvas {
public:
    explicit WindowCanvas(NativeDrawing& drawing) : m_drawing(drawing) {}
    void drawText(int32_t x, int32_t y, std::string_view text, const FontSpec& font, uint8_t style,
                  uint32_t colour) override {
        m_drawing.drawText(x, y, text, font, style, static_cast<ColourValue>(colour));
    }
    void drawObject(const PageObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        NativeShapes shapes(m_drawing);
        object.draw(shapes, Rect16::of(left, top, right, bottom), 1);
    }

private:
    NativeDrawing& m_drawing;
};

/// A report window's surface with a whole page scaled into it.
class ScaledCanvas final : public PageCanvas {
public:
    ScaledCanvas(NativeDrawing& drawing, ScreenPoint origin, double scale)
        : m_window(drawing), m_origin(origin), m_scale(scale) {}
    void drawText(int32_t x, int32_t y, std::string_view text, const FontSpec& font, uint8_t style,
                  uint32_t colour) override {
        FontSpec smaller = font;
        // Rounds to the nearest size and keeps at least 1, so very small text does not vanish: 10
        // at a scale of 0.25 is 2.5 and becomes 3, while 2 at 0.2 would round to 0 and becomes 1.
        smaller.size = static_cast<uint8_t>(std::max(1L, std::lround(font.size * m_scale)));
        m_window.drawText(atX(x), atY(y), text, smaller, style, colour);
    }
    void drawObject(const PageObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        // Both corners are scaled as positions, not the width and height, so two objects that
        // share an edge on the page still share it after rounding.
        m_window.drawObject(object, atX(left), atY(top), atX(right), atY(bottom));
    }

private:
    // The origin is already in window pixels and is added after the scaling.
    int32_t atX(int32_t x) const { return m_origin.x + static_cast<int32_t>(std::lround(x * m_scale)); }
    int32_t atY(int32_t y) const { return m_origin.y + static_cast<int32_t>(std::lround(y * m_scale)); }

    WindowCanvas m_window;
    ScreenPoint m_origin;
    double m_scale;
};

/// Printer dots as the nearest number of screen pixels.
int32_t toScreenPixels(int32_t dots, int32_t dotsPerInch) {
    // Adding half the divisor rounds to the nearest pixel: 105 dots at 300 per inch are 10080 +
    // 150, divided by 300, which is 34. The product is formed in 64 bits because a large dot count
    // times 96 can exceed 32 bits. The resolution must be above 0, which the caller checks.
    return static_cast<int32_t>((static_cast<int64_t>(dots) * kScreenDots + dotsPerInch / 2) / dotsPerInch);
}

/// The width of the paper's edge around a page in the preview.
constexpr int32_t kPaperEdge = 1;

/// The tallest selection that is copied.
constexpr int32_t kLongestCopy = 16000;

/// The numbers that a window's edges may take from a title text.
constexpr int32_t kFurthestEdge = 32766;

/// The number that a part of a title text is, when it is one.
std::optional<int32_t> edgeOf(std::string_view part) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    // The part has to be a number to its last character, so "10a" and an empty part are no edges,
    // nor is a number beyond 32766 in either direction.
    if (error != std::errc() || end != part.data() + part.size() || std::abs(number) > kFurthestEdge)
        return std::nullopt;
    return number;
}

// Strips blanks only, at both ends; a part made of blanks alone becomes empty, which fromChoices
// reads as an edge left open.
std::string_view trimmedPart(std::string_view part) {
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

/// The client area of a new report window, whose frame fills the main window's work area (its client area less the
/// docked toolbars), inset so that the frame shows whole, its height odd.
ScreenRect placeInMainWindow() {
    const ScreenRect work = windowSystemHooks().freeClientArea(windowManager().mainClient());
    // Right and bottom are kept at least one pixel beyond left and top, because the main window
    // may still be without a size when this runs.
    ScreenRect frame{work.left + kInsetLeftTop, work.top + kInsetLeftTop,
                     std::max(work.left + kInsetLeftTop + 1, work.right - kInsetRightBottom),
                     std::max(work.top + kInsetLeftTop + 1, work.bottom - kInsetRightBottom)};
    // A height of 700 becomes 699; taking the row away keeps the frame inside the work area.
    if (frame.height() % 2 == 0) --frame.bottom;
    return NativeWindow::clientFromFrame(kWindowType, frame);
}

}  // namespace

// ---- The screen destination ----

ScreenDevice::~ScreenDevice() {
    // The jobs on the screen go first, then the windows are cut off. A window may be destroyed
    // after the device, and with m_device cleared its destructor does not call back into it.
    m_output.jobs().deleteJobsOn(DestinationCode::Screen);
    for (ReportWindow* window : m_windows) {
        window->releaseJob();
        window->m_device = nullptr;
    }
}

// Splits up to four edges off the end of the title text, last part first, and leaves the rest as
// the title. "Sales/10/20//400" gives left 10, top 20, no right, bottom 400 and the title "Sales".
// An empty part still takes its place, so that the edges after it keep their meaning.
ScreenPlacement ScreenPlacement::fromChoices(const ReportChoices& choices) {
    ScreenPlacement placement;
    placement.fitWindow = choices.screenOptions[0];
    placement.windowMenu = choices.screenOptions[1];
    placement.showAtOnce = choices.screenOptions[2];
    std::string_view text = choices.screenTitle;
    std::vector<std::optional<int32_t>> found;  // from the last part back
    while (found.size() < kEdges) {
        const size_t slash = text.rfind('/');
        if (slash == std::string_view::npos) break;
        const std::string_view part = trimmedPart(text.substr(slash + 1));
        const std::optional<int32_t> edge = edgeOf(part);
        // The first part that is neither empty nor a number belongs to the title, so "Profit/Loss"
        // stays whole.
        if (!part.empty() && !edge) break;
        found.push_back(edge);
        text = text.substr(0, slash);
    }
    // The parts were found from the back, so they are turned round here. With fewer than four, the
    // first ones are filled: "Sales/5/6" sets left and top only.
    for (size_t n = 0; n < found.size(); ++n) placement.edges[n] = found[found.size() - 1 - n];
    placement.title = std::string(trimmedPart(text));
    return placement;
}

// Prepares the spool, the page size and the window, in that order: a preview window takes its
// shape from the page size while it is being opened.
OutputError ScreenDevice::open(PrintJob& job) {
    if (const OutputError error = job.startSpool(); error != OutputError::None) return error;
    int32_t width = kPlainPageWidth;
    int32_t height = kPlainPageHeight;
    // The printer's page, as large as it would print, in the screen's pixels.
    if (const auto metrics = m_output.printers().currentMetrics();
        metrics && metrics->dotsPerInchX > 0 && metrics->dotsPerInchY > 0) {
        width = toScreenPixels(metrics->printable.width(), metrics->dotsPerInchX);
        height = toScreenPixels(metrics->printable.height(), metrics->dotsPerInchY);
    }
    job.setDeviceResolution({kScreenDots, kScreenDots});
    job.setPageMetrics(static_cast<int16_t>(width), static_cast<int16_t>(height));
    // A report that a method sent to the screen shows as the method chose.
    const ReportChoices& choices = m_output.choices();
    const bool chosen = job.kind() == PrintJob::Kind::Report && choices.screenChosen;
    const ScreenPlacement placement = chosen ? ScreenPlacement::fromChoices(choices) : ScreenPlacement{};
    ReportWindow* window = ReportWindow::openOnScreen(*this, job, job.isPreview(), 0, placement);
    if (window == nullptr) return OutputError::EndOfData;
    // Fitted to the window, a page is as high as the window shows.
    if (placement.fitWindow) job.setPageMetrics(static_cast<int16_t>(width), window->visibleHeight());
    // The job has ended its set-up only now, when its page height is final.
    return OutputError::None;
}

// A page counts only once it is in the spool, because the windows read it from there. If it cannot
// be spooled, it is neither printed nor shown.
void ScreenDevice::outputPage(PrintJob& job, const Page& page) {
    if (job.spool() == nullptr || !job.spoolPage(page)) return;
    // A window printing all the pages of a running report prints each new one as it comes.
    PrinterDevice& printer = m_output.printerDevice();
    if (printer.printingJob() == &job) printer.printPage(job, page);
    refreshWindows(job);
}

bool ScreenDevice::close(PrintJob& job) {
    PrinterDevice& printer = m_output.printerDevice();
    // The printer's document is ended only when it prints this very job, the case that printPages
    // leaves open for a running report. In the other cases there is nothing to end and the result
    // is true.
    const bool finished = printer.printingJob() != &job || printer.endPrinterJob(job);
    refreshWindows(job);
    setReportWaitState(false);
    return finished;
}

int32_t ScreenDevice::fontHeight(const FontSpec& font) {
    return m_measuring.fontHeight(font, kScreenDots);
}

int32_t ScreenDevice::textWidth(std::string_view text, const FontSpec& font, uint8_t style) {
    return m_measuring.textWidth(text, font, style, kScreenDots);
}

bool ScreenDevice::keepsJob(const PrintJob& job) const {
    return !windowsOf(job).empty();
}

void ScreenDevice::detachWindows(PrintJob& job) {
    // windowsOf returns a list of its own, so windows that close and leave m_windows meanwhile do
    // not disturb the loop.
    for (ReportWindow* window : windowsOf(job)) window->releaseJob();
}

std::vector<ReportWindow*> ScreenDevice::windowsOf(const PrintJob& job) const {
    std::vector<ReportWindow*> shown;
    for (ReportWindow* window : m_windows)
        if (window->job() == &job) shown.push_back(window);
    return shown;
}

void ScreenDevice::refreshWindows(const PrintJob& job) {
    for (ReportWindow* window : windowsOf(job)) window->updateScrollRange();
}

// Called from the window's destructor, and decides what becomes of the job that it showed.
void ScreenDevice::windowGone(ReportWindow& window) {
    // The window is taken out first, so that the windowsOf test below counts only the others.
    std::erase(m_windows, &window);
    PrintJob* job = window.job();
    // A window whose job was released has no claim on it, and a job that another window still
    // shows has to stay.
    if (job == nullptr || !windowsOf(*job).empty()) return;
    PrintJobs& jobs = m_output.jobs();
    // A running report stops, and is deleted when it ends; a finished one goes with its last window.
    if (jobs.current() == job)
        job->cancel();
    else
        jobs.deletePrintJob(*job);
}

// ---- Window 900 ----

ReportWindow::ReportWindow(ScreenDevice& device, PrintJob& job, bool preview)
    : WindowObject(preview ? kPreviewId : kWindowId),
      m_device(&device),
      m_job(&job),
      m_singlePage(preview),
      m_preview(preview) {
    // Newer windows stand in front, so the searches through m_windows meet the latest one first.
    device.m_windows.insert(device.m_windows.begin(), this);
}

ReportWindow::~ReportWindow() {
    if (m_device != nullptr) m_device->windowGone(*this);
}

// Creates the window with its scroll bars and title. An ordinary report window can remain hidden
// here; refreshWindows shows it later, when enough pages are spooled.
ReportWindow* ReportWindow::openOnScreen(ScreenDevice& device, PrintJob& job, bool preview, int32_t page,
                                         ScreenPlacement placement) {
    auto window = std::make_unique<ReportWindow>(device, job, preview);
    // Ownership passes to the native window a few lines below, so the rest of the function works
    // through this reference.
    ReportWindow& made = *window;
    // The placement is stored before placed is called, which reads the chosen edges from it.
    made.m_placement = std::move(placement);
    NativeWindow& native = openNativeWindow(
        std::move(window), NativeWindow::frameFromClient(kWindowType, made.placed()), kWindowType, false);
    native.setWindowId(preview ? kPreviewId : kWindowId);
    const std::string& title = made.m_placement.title;
    native.setTitle(title.empty() ? resourceText(preview ? kPreviewTitle : kWindowTitle) : std::string_view(title));
    // The pages scroll by both bars; the content lies inside them.
    made.setScrollBars(std::make_unique<ObjectScrollBars>(
        made, ObjectScrollBars::Directions{.horizontal = true, .vertical = true, .splittable = false}));
    // The rectangle is set again because the content area gets smaller once the scroll bars exist.
    made.setRectQuiet(made.getRequestedRect());
    made.setScrollSteps(1, 1, kScrollStep, preview ? made.pageStride() : kScrollStep);
    made.setScrollRange(0, 0, 0, 0);
    if (made.m_placement.showAtOnce) made.showWhenReady();
    // A preview is opened at a given page, so its scroll range has to be known before it can be
    // scrolled there.
    if (preview) {
        made.updateScrollRange();
        made.scrollToPage(page);
    }
    return &made;
}

ScreenRect ReportWindow::contentRectOf(const ScreenRect& rect) const {
    const ScreenRect content = WindowObject::contentRectOf(rect);
    const PaneScrollBars* bars = scrollBars();
    if (bars == nullptr) return content;
    return ObjectScrollBars::contentBeside(
        content, {.horizontal = bars->hasBar(false), .vertical = bars->hasBar(true), .splittable = false});
}

// Works out the client area: the main window's free area, for a preview narrowed to the shape of
// the page, then the chosen edges over both. All four edges are measured from the main window's
// left and top, so a right edge of 400 is a position and not a width.
ScreenRect ReportWindow::placed() const {
    const ScreenRect main = windowManager().mainClient();
    ScreenRect rect = placeInMainWindow();
    if (m_preview) fitToPage(rect);
    const auto& [left, top, right, bottom] = m_placement.edges;
    if (left) rect.left = main.left + *left;
    if (top) rect.top = main.top + *top;
    if (right) rect.right = main.left + *right;
    if (bottom) rect.bottom = main.top + *bottom;
    // Edges that cross, such as left 300 and right 200, still leave a window of one pixel.
    rect.right = std::max(rect.right, rect.left + 1);
    rect.bottom = std::max(rect.bottom, rect.top + 1);
    return rect;
}

void ReportWindow::fitToPage(ScreenRect& rect) const {
    if (m_job == nullptr || m_job->pageWidth() <= 0 || m_job->pageHeight() <= 0) return;
    const double across = static_cast<double>(rect.width()) / m_job->pageWidth();
    const double down = static_cast<double>(rect.height()) / m_job->pageHeight();
    if (across > down)
        rect.right = rect.left + std::max<int32_t>(1, static_cast<int32_t>(std::lround(m_job->pageWidth() * down)));
    else
        rect.bottom = rect.top + std::max<int32_t>(1, static_cast<int32_t>(std::lround(m_job->pageHeight() * across)));
}

// The distance from one page's top to the next. A preview gives each page the full height of the
// window, at least 1 because callers divide by it; otherwise the extra row holds the line between
// two pages.
int32_t ReportWindow::pageStride() const {
    if (m_preview) return std::max(getContentRect().height(), 1);
    return m_job != nullptr ? m_job->pageHeight() + 1 : 1;
}

int32_t ReportWindow::sheetStride() const {
    return std::max(getContentRect().width(), 1);
}

int32_t ReportWindow::currentPage() const {
    const ScrollPane& pane = getScrollPosition();
    if (m_singlePage) return pane.row / pageStride();
    // With pages flowing past, the page at the middle of the view counts. For a stride of 1000, a
    // view 600 high and a position of 800 the middle is at 1100, so this gives page 1, counted
    // from 0, although page 0 is still at the top.
    return (pane.row + pane.rect.height() / 2) / pageStride();
}

int32_t ReportWindow::pageAtTop() const {
    return getScrollPosition().row / pageStride();
}

// Brings the window up to date with the spool; it runs after each new page and when the job
// closes. It shows the window if its time has come and does nothing more while it stays hidden.
void ReportWindow::updateScrollRange() {
    if (m_job == nullptr || m_job->spool() == nullptr) return;
    showWhenReady();
    if (!m_shown) return;
    const int32_t pages = m_job->spool()->pageCount();
    int32_t width = m_job->bodyWidth();
    if (m_preview) {
        // The position can lie beyond the last page, so the page is limited to those spooled. Its
        // panels stand side by side and set the width of the range.
        const Page* page = pages > 0 ? loadPage(std::min(currentPage(), pages - 1)) : nullptr;
        width = sheetStride() * (page != nullptr ? page->panels : 1) - 1;
        // A preview's steps follow the size of the window, so they are set anew here.
        setScrollSteps(1, 1, sheetStride(), pageStride());
    }
    // The range ends at the last row and not after it: three pages with a stride of 1057 end at
    // 3170. With no pages the lower bound keeps it at 0.
    setScrollRange(0, 0, std::max<int32_t>(width, 1), std::max<int32_t>(pageStride() * pages - 1, 0));
    invalidate();
    // Paints at once, since a running report may not return to the main loop soon.
    if (NativeWindow* native = nativeWindow()) native->updateNow();
}

void ReportWindow::showWhenReady() {
    if (m_shown || m_job == nullptr) return;
    const int32_t pages = m_job->spool()->pageCount();
    // The job counts as complete also when no device is left or another job is the current one,
    // because no further page is to be expected then.
    const bool complete = m_job->isComplete() || m_device == nullptr || m_device->output().jobs().current() != m_job;
    // With a stride of 1057 and a view 1500 high, one page does not fill the view but two do, so
    // the window waits for the second. A preview needs a single page.
    const bool filled = m_preview || pageStride() * pages >= getContentRect().height();
    if (!m_placement.showAtOnce && (pages == 0 || !(complete || filled))) return;
    m_shown = true;
    // The main window may have had no size yet when the report began.
    if (NativeWindow* native = nativeWindow()) native->moveClient(placed());
    open();
    if (NativeWindow* native = nativeWindow()) native->bringToFront(true);
}

void ReportWindow::releaseJob() {
    // The pointer is cleared before the close, so that windowGone, reached through the destructor,
    // finds no job and neither cancels nor deletes it.
    m_job = nullptr;
    if (NativeWindow* native = nativeWindow(); native && !native->isClosing()) native->closeWindow(false);
}

// Returns the page from a small cache, or reads it into the slot used longest ago. The pointer
// refers to that slot and holds only until a later call reuses it. Null means that the job is gone
// or the page could not be read.
const Page* ReportWindow::loadPage(int32_t n) {
    for (CachedPage& cached : m_cache)
        if (cached.number == n) {
            cached.lastUse = ++m_useCounter;
            return &cached.page;
        }
    CachedPage& oldest = *std::ranges::min_element(m_cache, {}, &CachedPage::lastUse);
    // The slot is marked as empty before the read, because a failed read may leave it half filled;
    // it must not be found under its old number afterwards.
    oldest.number = -1;
    if (m_job == nullptr || m_job->spool() == nullptr || !m_job->spool()->read(n, oldest.page)) return nullptr;
    oldest.number = n;
    oldest.lastUse = ++m_useCounter;
    return &oldest.page;
}

// The origin is the top left of the page in the window's drawing coordinates; the clip lets the
// job leave out what is not being repainted.
void ReportWindow::drawPage(NativeDrawing& drawing, const Page& page, ScreenPoint origin, const ScreenRect& clip) {
    WindowCanvas canvas(drawing);
    const PagePlacement place{.leftOffset = kLeftOffset,
                              .dx = origin.x,
                              .dy = origin.y,
                              .clipLeft = clip.left,
                              .clipTop = clip.top,
                              .clipRight = clip.right,
                              .clipBottom = clip.bottom};
    (void)m_job->renderPage(canvas, page, place);
}

void ReportWindow::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (record == nullptr) return;
    // Has to live until the function ends, as the whole of the painting takes place within it.
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    record->fillRect(rect16(inside), kWhiteColour, kWhiteColour, 0, kCopyMode);
    // The background is filled before this test, so a window without a job is still painted white.
    if (m_job == nullptr || !m_shown || m_job->spool() == nullptr) return;
    const int32_t stride = pageStride();
    const int32_t pages = m_job->spool()->pageCount();
    // Content coordinates: the strip of pages, scrolled by the pane's position.
    const ScreenPoint origin{inside.left - view.position.x, inside.top - view.position.y};
    const PenSpec separator;
    // Skips the pages above the area to repaint. Scrolled down by 2500 with a stride of 1000 and a
    // clip at the top, the origin is -2500 and drawing starts with page 2. In single page mode
    // only the page at the top of the view is drawn.
    const int32_t first = m_singlePage ? pageAtTop() : std::max(0, (clip.top - origin.y) / stride);
    const int32_t end = m_singlePage ? std::min(first + 1, pages) : pages;
    for (int32_t n = first; n < end; ++n) {
        const int32_t top = origin.y + n * stride;
        // The pages follow one another downwards, so the rest lies below the clip too.
        if (top > clip.bottom) break;
        if (const Page* page = loadPage(n)) {
            if (m_preview) {
                drawPagePreview(*record, *page, {origin.x, top});
                // A preview frames its sheets itself and has no separating line.
                continue;
            }
            drawPage(*record, *page, {origin.x, top}, clip);
        }
        // This is the extra row that pageStride adds, directly below the page. It is drawn even
        // when the page could not be read.
        const int32_t line = top + stride - 1;
        record->drawLine(inside.left, line, inside.right, line, kLightGreyColour, separator, kCopyMode);
    }
    if (!m_selection.isEmpty()) {
        // The inversion comes last, over the finished pages, and is limited to the clip. Rows
        // outside it were not repainted, and inverting them again would undo their highlight.
        const ScreenRect shown = m_selection.translated({origin.x, origin.y}).intersected(clip);
        if (!shown.isEmpty()) record->invertRect(rect16(shown));
    }
}

// Scales the page to fit one sheet, both ways by the same factor, and draws its panels side by
// side, one sheet apart.
void ReportWindow::drawPagePreview(NativeDrawing& drawing, const Page& page, ScreenPoint origin) {
    const int32_t pageWidth = std::max<int32_t>(m_job->pageWidth(), 1);
    const int32_t pageHeight = std::max<int32_t>(m_job->pageHeight(), 1);
    // The edge of the paper is a line of its own around the page, so that it covers nothing printed at the page's
    // first row or column.
    const int32_t edges = 2 * kPaperEdge;
    // The paper's edge takes one pixel on each side. For a sheet of 500 by 700 and a page of 768
    // by 1056 the factors are 498 / 768 and 698 / 1056; the smaller, 0.648, makes the whole page
    // fit.
    const double scale = std::min(static_cast<double>(sheetStride() - edges) / pageWidth,
                                  static_cast<double>(pageStride() - edges) / pageHeight);
    const PenSpec frame;
    for (int32_t panel = 1; panel <= page.panels; ++panel) {
        const ScreenPoint sheet{origin.x + (panel - 1) * sheetStride(), origin.y};
        ScaledCanvas canvas(drawing, {sheet.x + kPaperEdge, sheet.y + kPaperEdge}, scale);
        (void)m_job->renderPage(canvas, page, {.leftOffset = m_job->leftOffset(), .panel = panel});
        // The last pixel of the frame, counted inclusively: in that example 498 + 2 - 1 gives 499,
        // the last column of the sheet.
        const auto right = static_cast<int16_t>(sheet.x + std::lround(pageWidth * scale) + edges - 1);
        const auto bottom = static_cast<int16_t>(sheet.y + std::lround(pageHeight * scale) + edges - 1);
        drawing.drawRectangle(Rect16::of(sheet.x, sheet.y, right, bottom), kLightGreyColour, frame, kCopyMode);
    }
}

// A job gets one preview window: an open one is moved to the page looked at here, and only without
// one is a new window made.
void ReportWindow::openPreview() {
    const int32_t page = currentPage();
    for (ReportWindow* window : m_device->windowsOf(*m_job)) {
        if (!window->m_preview) continue;
        window->scrollToPage(page);
        window->invalidate();
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
        return;
    }
    (void)openOnScreen(*m_device, *m_job, true, page);
}

// Changes a point of the window into one on the strip of pages by taking off the content's corner
// and adding the scroll position. Selections are kept in these coordinates, so they stay on the
// same text when the pages scroll.
ScreenPoint ReportWindow::contentPoint(ScreenPoint point) const {
    const ScreenRect inside = getContentRect();
    const ScrollPane& pane = getScrollPosition();
    return {point.x - inside.left + pane.column, point.y - inside.top + pane.row};
}

void ReportWindow::trackSelection(int code, ScreenPoint point) {
    const ScreenPoint corner = contentPoint(point);
    // Only a press sets the anchor; later codes of the same drag move the opposite corner.
    if (code == kPressed || code == kPressedWithShift) m_anchor = corner;
    // The corners are sorted, so a drag up or to the left gives the same kind of rectangle as one
    // down to the right.
    m_selection = {std::min(m_anchor.x, corner.x), std::min(m_anchor.y, corner.y), std::max(m_anchor.x, corner.x),
                   std::max(m_anchor.y, corner.y)};
    invalidate();
}

void ReportWindow::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                               bool secondButton, EventSlot& reply) {
    // A hidden window and one without a job leave the reply untouched, so the press does not count
    // as handled.
    if (!m_shown || m_job == nullptr) return;
    if (secondButton) {
        if (code == kPressed && m_placement.windowMenu) showContextMenu(point);
        reply.setNull();
        return;
    }
    trackSelection(code, point);
    reply.setNull();
}

void ReportWindow::offerEditCommands() const {
    constexpr int32_t kCopy = 3;
    constexpr int32_t kSelectAll = 6;
    EditMenuState& state = editMenuState();
    // Everything is switched off first, as the state is shared with whatever window offered its
    // commands before.
    state.setAll(false);
    state.setEnabled(kCopy, m_shown && !m_selection.isEmpty());
    state.setEnabled(kSelectAll, m_shown);
    updateEditMenu(state);
}

// Relies on the navigation keys having the same numbers as the scroll codes, so a key in the range
// can be passed on as a code. Other keys return false and remain for the caller.
bool ReportWindow::scrollByKey(KeyCode key) {
    const auto number = static_cast<int32_t>(key.virtualKey());
    const bool navigation =
        (number >= static_cast<int32_t>(ScrollCode::LineUp) && number <= static_cast<int32_t>(ScrollCode::PageDown)) ||
        number == static_cast<int32_t>(ScrollCode::ToStart) || number == static_cast<int32_t>(ScrollCode::ToEnd);
    if (!navigation) return false;
    (void)PaneScroller(*this, getScrollPosition()).scrollByCode(static_cast<ScrollCode>(number));
    if (NativeWindow* native = nativeWindow()) native->updateNow();
    return true;
}

bool ReportWindow::isOwnKey(KeyCode key) {
    constexpr char kPrintKey = 'P';
    return key.hasAlt() && !key.hasControl() && std::toupper(static_cast<unsigned char>(key.character())) == kPrintKey;
}

void ReportWindow::buildContextMenu(MenuRef& menu) const {
    menu.create(m_preview ? kPreviewId : kContextMenu, resourceText(m_preview ? kPreviewTitle : kWindowTitle));
    for (const int32_t command : {kPrintCurrentPage, kPrintAllPages, kPreview, kSinglePage}) {
        if (m_preview && (command == kPreview || command == kSinglePage)) continue;
        // The number of a command is also the number of its text, so a new command needs a
        // resource text under the same number.
        menu.addItem(command, resourceText(TextId{static_cast<uint16_t>(command)}));
    }
    // Printing all pages is offered only once the job is complete.
    menu.enableItem(kPrintAllPages, m_job != nullptr && m_job->isComplete());
    if (!m_preview) menu.checkItem(kSinglePage, m_singlePage);
}

void ReportWindow::showContextMenu(ScreenPoint point) {
    NativeWindow* native = nativeWindow();
    if (native == nullptr) return;
    MenuRef menu;
    buildContextMenu(menu);
    const MenuChoice choice = MenuTracker::trackPopup(menu.index(), native->toMainClient(point));
    constexpr uint16_t kPositions = 256;
    // The remainder by 256 is the position of the chosen item in the menu: an identifier of 515
    // stands for position 3. An identifier of 0 means that nothing was chosen.
    const int32_t command = choice.identifier != 0 ? menu.itemCommand(choice.identifier % kPositions) : 0;
    // The menu is released after its command was looked up and before it runs, so a long print
    // does not hold on to it.
    menu.release();
    if (command != 0) runCommand(command);
}

void ReportWindow::runCommand(int32_t command) {
    if (!m_shown || m_job == nullptr) return;
    // Both the command and the labels are reduced by the same divisor, so commands that differ
    // only by whole hundreds do the same thing.
    switch (command % kCommandGroup) {
        case kPrintCurrentPage % kCommandGroup: printCurrentPage(); break;
        case kPrintAllPages % kCommandGroup: printAllPages(); break;
        case kSinglePage % kCommandGroup:
            if (!m_preview) setSinglePage(!m_singlePage);
            break;
        case kPreview % kCommandGroup:
            if (!m_preview) openPreview();
            break;
        default: break;
    }
}

void ReportWindow::setSinglePage(bool on) {
    m_singlePage = on;
    const int32_t page = currentPage();
    // With single pages one vertical step moves a whole page, so the view rests on a page's first
    // row; otherwise it moves 16 pixels.
    setScrollSteps(1, 1, kScrollStep, on ? pageStride() : kScrollStep);
    updateScrollRange();
    scrollToPage(page);
    invalidate();
}

void ReportWindow::scrollToPage(int32_t n) {
    const int32_t pages = m_job != nullptr && m_job->spool() != nullptr ? m_job->spool()->pageCount() : 0;
    // A number outside the spooled pages leads to the first page. The horizontal position is kept.
    scrollPaneTo(getScrollPosition(), getScrollPosition().column, (n >= 0 && n < pages ? n : 0) * pageStride());
}

// Prints from the spool, either the page in view or everything there is. For a report still
// running, printing all leaves the printer's document open: outputPage then adds each new page and
// close ends it.
void ReportWindow::printPages(bool all) {
    if (m_job == nullptr || m_device == nullptr || m_job->spool() == nullptr) return;
    OutputRuntime& output = m_device->output();
    PrinterDevice& printer = output.printerDevice();
    DestinationHost& host = output.destinations().host();
    // Checked before the printer is set up, so the job that is printing is not disturbed.
    if (printer.isPrinterBusy()) {
        host.showError(static_cast<OutputError>(printer_error::kAnotherJobPrints));
        return;
    }
    if (const auto setup = static_cast<OutputError>(output.printers().openPrinterDc(true));
        setup != OutputError::None) {
        // Some results carry no message of their own; these end the printing without a word.
        if (hasMessage(setup)) host.showError(setup);
        return;
    }
    const WorkingMessage working(all ? kPrintingReportText : kPrintingPageText);
    if (const OutputError error = printer.startPrinterJob(*m_job); error != OutputError::None) {
        if (hasMessage(error)) host.showError(error);
        return;
    }
    // The cancel flag also serves to stop the loop below. It is cleared for the printing, or the
    // pages of a report stopped earlier could not be printed, and both flags get their old values
    // back at the end so that printing leaves the report's state alone.
    const bool wasCancelled = m_job->isCancelled();
    const bool wasComplete = m_job->isComplete();
    m_job->setCancelled(false);
    const int32_t pages = m_job->spool()->pageCount();
    // With an empty spool this is -1 and the end 0, so the loop, starting at 0, prints nothing.
    // With page 3 in view it runs from 3 to 4, which is that page alone.
    const int32_t first = all ? 0 : std::min(currentPage(), pages - 1);
    const int32_t end = all ? pages : first + 1;
    for (int32_t n = std::max(first, 0); n < end && !m_job->isCancelled(); ++n)
        if (const Page* page = loadPage(n)) printer.printPage(*m_job, *page);
    // A report still running goes on printing each page as it is flushed, and ends the document when it ends.
    const bool running =
        all && !wasComplete && !wasCancelled && !m_job->isCancelled() && output.jobs().current() == m_job;
    if (!running) (void)printer.endPrinterJob(*m_job);  // a document not finished has been told of
    m_job->setCancelled(wasCancelled);
    m_job->setComplete(wasComplete);
}

void ReportWindow::selectAll() {
    if (!m_shown || m_job == nullptr) return;
    const int32_t stride = pageStride();
    if (m_singlePage) {
        // The page in view; the preview's is as wide as the window.
        const int32_t top = currentPage() * stride;
        m_selection = {0, top, m_preview ? getContentRect().width() : m_job->bodyWidth(), top + stride};
    } else {
        // Covers the strip from the first page to the last one spooled so far; pages that arrive
        // later are not included.
        m_selection = {0, 0, m_job->bodyWidth(), stride * m_job->spool()->pageCount()};
    }
    invalidate();
}

void ReportWindow::copySelection() {
    if (!m_shown || m_job == nullptr || m_selection.isEmpty()) return;
    ScreenRect area = m_selection;
    // The limit keeps the picture's memory in bounds when a long report is selected as a whole;
    // the rows beyond it are left out of the text too, since both come from the same area.
    area.bottom = std::min(area.bottom, area.top + kLongestCopy);
    copyPagesToClipboard(area);
}

// Draws the selected area into a picture in memory and collects its text in the same pass, then
// puts both on the clipboard so that the receiving program can take either.
void ReportWindow::copyPagesToClipboard(const ScreenRect& area) {
    platform::desktop::Image picture(area.width(), area.height(), platform::desktop::kWhite);
    DeviceContext context(picture, DeviceContext::Kind::Memory);
    NativeDrawing drawing;
    drawing.beginDrawOn(&context, Rect16::of(0, 0, area.width(), area.height()));
    WindowCanvas canvas(drawing);
    PageTextSink sink;
    const int32_t stride = pageStride();
    // Starts with the page that holds the first selected row. For an area from 1500 and a stride
    // of 1000 that is page 1, which is placed at 1000 - 1500 = -500, so that its row 500 lands on
    // the picture's first row.
    for (int32_t n = area.top / stride; n < m_job->spool()->pageCount() && n * stride < area.bottom; ++n) {
        const Page* page = loadPage(n);
        if (page == nullptr) continue;
        const PagePlacement place{.leftOffset = kLeftOffset,
                                  .dx = -area.left,
                                  .dy = n * stride - area.top,
                                  .clipLeft = 0,
                                  .clipTop = 0,
                                  .clipRight = area.width(),
                                  .clipBottom = area.height()};
        (void)m_job->renderPage(canvas, *page, place, &sink);
    }
    // Drawing ends before the picture is read for the clipboard.
    drawing.endDraw();
    RuntimeClipboard clipboard(true);
    clipboard.openClipboardForWrite();
    if (const auto dib = dibOfImage(picture)) {
        const std::vector<uint8_t> block = makePicture(PictureKind::Dib, dib->packed());
        (void)clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Picture), block);
    }
    // An area without text puts only the picture there, and no empty text beside it.
    if (!sink.text().empty()) {
        const std::string text = sink.text() + "\r\n";
        (void)clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Text),
                                       {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    clipboard.closeClipboard();
}

// Sorts the window's events: edit commands, the opening menu, keys, presses and the close request.
// A branch that deals with an event sets the slot to null and returns; the rest goes on to
// WindowObject.
void ReportWindow::defaultEventAction(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    // Report pages cannot be changed, so cutting does the same as copying.
    if (ui != nullptr && (ui->code() == kUiCut || ui->code() == kUiCopy || ui->code() == kUiSelectAll)) {
        if (ui->code() == kUiSelectAll)
            selectAll();
        else
            copySelection();
        slot.setNull();
        return;
    }
    if (ui != nullptr && ui->code() == kUiMenuOpening) {
        offerEditCommands();
        slot.setNull();
        return;
    }
    // Alt+P opens the context menu at the window's top right, as a press of the secondary button there would; the
    // navigation keys scroll. With no field to take them, keys pressed on the window come as its own key events.
    auto* app = dynamic_cast<AppEvent*>(&event);
    // A key counts from the program's own events only if it was pressed on this window; the other
    // source is a key event of the user interface.
    const bool ownKey = app != nullptr && app->code() == AppEventCode::Key && app->window() == nativeWindow();
    if (ownKey || (ui != nullptr && ui->code() == kUiKey)) {
        const KeyCode key = ownKey ? app->key() : ui->key();
        // The key is used up even when the menu may not be shown, so it does not go on to
        // scrolling or to the base class.
        if (isOwnKey(key)) {
            if (m_shown && m_job != nullptr && m_placement.windowMenu)
                showContextMenu({getContentRect().width() + 1, 1});
            slot.setNull();
            return;
        }
        if (scrollByKey(key)) {
            slot.setNull();
            return;
        }
    }
    // A press on the pages selects; the secondary button opens the context menu.
    if (ui != nullptr && (ui->code() == kUiClick || ui->code() == kUiDoubleClick)) {
        constexpr uint32_t kSecondaryButton = 1u << 17;
        const bool second = (ui->key().bits() & kSecondaryButton) != 0;
        trackPress(second ? kRightButton : kLeftButton, ui->point(), ui->key(), slot);
        // mouseAction leaves the slot alone while the window is hidden or has no job; the press
        // ends here in that case too.
        if (slot.isEmpty()) slot.setNull();
        return;
    }
    // A close request that names no window is taken as meant for this one.
    const bool closing =
        ui != nullptr && ui->code() == kUiCloseRequest && (ui->window() == nullptr || ui->window() == nativeWindow());
    // The last window of a running report stops it and stays; a finished report's window closes.
    if (closing && m_job != nullptr && !m_job->isComplete() && m_device != nullptr &&
        m_device->output().jobs().current() == m_job && m_device->windowsOf(*m_job).size() <= 1) {
        // Only the report is cancelled here. The window stays with the pages made so far, and a
        // second request closes it once the report is no longer running.
        m_job->cancel();
        slot.setNull();
        return;
    }
    WindowObject::defaultEventAction(event, slot);
}

}  // namespace pardo
