#include "runtime/output/windows/ReportWindow.h"

#include <algorithm>

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

constexpr TextId kWindowTitle{9200};
constexpr uint16_t kWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;
/// The window fills the main window's client area, inset so that its frame shows.
constexpr int kInsetLeftTop = 2;
constexpr int kInsetRightBottom = 4;
constexpr int kScrollStep = 16;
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
    void drawShape(Shape shape, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
        const PenSpec pen;
        const auto value = static_cast<ColourValue>(colour);
        const Rect16 rect = Rect16::of(left, top, right, bottom);
        switch (shape) {
            case Shape::Line: m_drawing.drawLine(left, top, right, bottom, value, pen, 0); break;
            case Shape::Ellipse: m_drawing.drawEllipse(rect, value, pen, 0); break;
            case Shape::Box: m_drawing.drawRectangle(rect, value, pen, 0); break;
        }
    }

private:
    NativeDrawing& m_drawing;
};

/// Draws nothing: copying only collects the texts.
class NoCanvas final : public PageCanvas {
public:
    void drawText(int32_t, int32_t, std::string_view, const FontSpec&, uint8_t, uint32_t) override {}
    void drawShape(Shape, int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
};

/// The edit commands that a report window carries out, as user-interface events.
constexpr int32_t kUiCut = 9;
constexpr int32_t kUiCopy = 10;
constexpr int32_t kUiSelectAll = 13;
/// The tallest selection that is copied.
constexpr int32_t kLongestCopy = 16000;

/// The client area of a new report window: the main window's, inset so that its frame shows.
ScreenRect placeInMainWindow() {
    const ScreenRect main = windowManager().mainClient();
    return {main.left + kInsetLeftTop, main.top + kInsetLeftTop,
            std::max(main.left + kInsetLeftTop + 1, main.right - kInsetRightBottom),
            std::max(main.top + kInsetLeftTop + 1, main.bottom - kInsetRightBottom)};
}

}  // namespace

// ---- The screen destination ----

ScreenDevice::~ScreenDevice() {
    m_output.jobs().deleteJobsOn(DestinationCode::Screen);
    for (ReportWindow* window : m_windows) {
        window->releaseJob();
        window->m_device = nullptr;
    }
}

OutputError ScreenDevice::open(PrintJob& job) {
    if (const OutputError error = job.startSpool(); error != OutputError::None) return error;
    int32_t width = kPlainPageWidth;
    int32_t height = kPlainPageHeight;
    // The printer's page, as large as it would print, in the screen's pixels.
    if (const auto metrics = m_output.printers().currentMetrics(); metrics && metrics->dotsPerInchX > 0) {
        width = static_cast<int32_t>(metrics->printable.width() * kScreenDots / metrics->dotsPerInchX);
        height = static_cast<int32_t>(metrics->printable.height() * kScreenDots / metrics->dotsPerInchY);
    }
    job.setDeviceResolution({kScreenDots, kScreenDots});
    job.setPageMetrics(static_cast<int16_t>(width), static_cast<int16_t>(height));
    if (ReportWindow::openOn(*this, job) == nullptr) return OutputError::EndOfData;
    return OutputError::None;
}

void ScreenDevice::outputPage(PrintJob& job, const Page& page) {
    if (job.spool() == nullptr) return;
    if (const OutputError error = job.spool()->append(page); error != OutputError::None) {
        m_output.destinations().host().showError(OutputError::FileWriteFailed);
        job.cancel();
        return;
    }
    refreshWindows(job);
}

void ScreenDevice::close(PrintJob& job) {
    refreshWindows(job);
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

void ScreenDevice::forget(PrintJob& job) {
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

void ScreenDevice::windowGone(ReportWindow& window) {
    std::erase(m_windows, &window);
    PrintJob* job = window.job();
    if (job == nullptr || !windowsOf(*job).empty()) return;
    PrintJobs& jobs = m_output.jobs();
    // A running report stops, and is deleted when it ends; a finished one goes with its last window.
    if (jobs.current() == job)
        job->cancel();
    else
        jobs.deletePrintJob(*job);
}

// ---- Window 900 ----

ReportWindow::ReportWindow(ScreenDevice& device, PrintJob& job)
    : WindowObject(kWindowId), m_device(&device), m_job(&job) {
    device.m_windows.insert(device.m_windows.begin(), this);
}

ReportWindow::~ReportWindow() {
    if (m_device != nullptr) m_device->windowGone(*this);
}

ReportWindow* ReportWindow::openOn(ScreenDevice& device, PrintJob& job) {
    auto window = std::make_unique<ReportWindow>(device, job);
    ReportWindow& made = *window;
    NativeWindow& native = openNativeWindow(
        std::move(window), NativeWindow::frameFromClient(kWindowType, placeInMainWindow()), kWindowType, false);
    native.setWindowId(kWindowId);
    native.setTitle(resourceText(kWindowTitle));
    made.setScrollSteps(1, 1, kScrollStep, kScrollStep);
    made.setScrollRange(0, 0, 0, 0);
    return &made;
}

int32_t ReportWindow::pageStride() const {
    return m_job != nullptr ? m_job->pageHeight() + 1 : 1;
}

int32_t ReportWindow::currentPage() const {
    const ScrollPane& pane = mainPane();
    return (pane.row + pane.rect.height() / 2) / pageStride();
}

void ReportWindow::updateScrollRange() {
    if (m_job == nullptr || m_job->spool() == nullptr) return;
    showWhenReady();
    if (!m_shown) return;
    const int32_t pages = m_job->spool()->pageCount();
    setScrollRange(0, 0, std::max<int32_t>(m_job->bodyWidth(), 1), std::max<int32_t>(pageStride() * pages - 1, 0));
    invalidate();
    if (NativeWindow* native = nativeWindow()) native->updateNow();
}

void ReportWindow::showWhenReady() {
    if (m_shown || m_job == nullptr) return;
    const int32_t pages = m_job->spool()->pageCount();
    const bool complete = m_job->isComplete() || m_device == nullptr || m_device->output().jobs().current() != m_job;
    const bool filled = pageStride() * pages >= getContentRect().height();
    if (pages == 0 || !(complete || filled)) return;
    m_shown = true;
    // The main window may have had no size yet when the report began.
    if (NativeWindow* native = nativeWindow()) native->moveClient(placeInMainWindow());
    open();
    if (NativeWindow* native = nativeWindow()) native->bringToFront(true);
}

void ReportWindow::releaseJob() {
    m_job = nullptr;
    if (NativeWindow* native = nativeWindow(); native && !native->isClosing()) native->closeWindow(false);
}

const Page* ReportWindow::loadPage(int32_t n) {
    for (CachedPage& cached : m_cache)
        if (cached.number == n) {
            cached.lastUse = ++m_useCounter;
            return &cached.page;
        }
    CachedPage& oldest = *std::ranges::min_element(m_cache, {}, &CachedPage::lastUse);
    oldest.number = -1;
    if (m_job == nullptr || m_job->spool() == nullptr || !m_job->spool()->read(n, oldest.page)) return nullptr;
    oldest.number = n;
    oldest.lastUse = ++m_useCounter;
    return &oldest.page;
}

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
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    record->fillRect(rect16(inside), kWhiteColour, kWhiteColour, 0, kCopyMode);
    if (m_job == nullptr || !m_shown || m_job->spool() == nullptr) return;
    const int32_t stride = pageStride();
    const int32_t pages = m_job->spool()->pageCount();
    // Content coordinates: the strip of pages, scrolled by the pane's position.
    const ScreenPoint origin{inside.left - view.position.x, inside.top - view.position.y};
    const PenSpec separator;
    for (int32_t n = std::max(0, (clip.top - origin.y) / stride); n < pages; ++n) {
        const int32_t top = origin.y + n * stride;
        if (top > clip.bottom) break;
        if (const Page* page = loadPage(n)) drawPage(*record, *page, {origin.x, top}, clip);
        const int32_t line = top + stride - 1;
        record->drawLine(inside.left, line, inside.right, line, kLightGreyColour, separator, kCopyMode);
    }
}

void ReportWindow::selectAll() {
    if (!m_shown || m_job == nullptr) return;
    m_selection = {0, 0, m_job->bodyWidth(), pageStride() * m_job->spool()->pageCount()};
    invalidate();
}

void ReportWindow::copySelection() {
    if (!m_shown || m_job == nullptr || m_selection.isEmpty()) return;
    ScreenRect area = m_selection;
    area.bottom = std::min(area.bottom, area.top + kLongestCopy);
    const int32_t stride = pageStride();
    PageTextSink sink;
    NoCanvas canvas;
    for (int32_t n = area.top / stride; n < m_job->spool()->pageCount() && n * stride < area.bottom; ++n) {
        const Page* page = loadPage(n);
        if (page == nullptr) continue;
        const PagePlacement place{.leftOffset = kLeftOffset,
                                  .dy = n * stride,
                                  .clipLeft = area.left,
                                  .clipTop = area.top,
                                  .clipRight = area.right,
                                  .clipBottom = area.bottom};
        (void)m_job->renderPage(canvas, *page, place, &sink);
    }
    if (sink.text().empty()) return;
    const std::string text = sink.text() + "\r\n";
    RuntimeClipboard clipboard(true);
    clipboard.openClipboardForWrite();
    (void)clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Text),
                                   {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    clipboard.closeClipboard();
}

void ReportWindow::defaultEventAction(Event& event, EventSlot& slot) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (ui != nullptr && (ui->code() == kUiCut || ui->code() == kUiCopy || ui->code() == kUiSelectAll)) {
        if (ui->code() == kUiSelectAll)
            selectAll();
        else
            copySelection();
        slot.setNull();
        return;
    }
    const bool closing =
        ui != nullptr && ui->code() == kUiCloseRequest && (ui->window() == nullptr || ui->window() == nativeWindow());
    // The last window of a running report stops it and stays.
    if (closing && m_job != nullptr && m_device != nullptr && m_device->output().jobs().current() == m_job &&
        m_device->windowsOf(*m_job).size() <= 1) {
        m_job->cancel();
        slot.setNull();
        return;
    }
    WindowObject::defaultEventAction(event, slot);
}

}  // namespace pardo
