#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/desktop/windows/ScreenReportWait.h"
#include "runtime/output/jobs/PrintJob.h"
#include "runtime/output/printer/TextMeasuring.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class MenuRef;
class OutputRuntime;
class ReportWindow;
struct ReportChoices;

/// How a method asked a report's screen window to show: its title and the edges it gives, within the main window's
/// client area, and whether the window has its context menu and shows before it has pages.
struct ScreenPlacement {
    static constexpr size_t kEdges = 4;

    std::string title;                                 ///< empty for the window's own
    std::array<std::optional<int32_t>, kEdges> edges;  ///< left, top, right and bottom; each may be left as it is
    bool fitWindow = false;                            ///< a page is as high as the window
    bool windowMenu = true;
    bool showAtOnce = false;

    /// The title text is cut at its last "/"s: up to four parts that are numbers, or empty for a number not given,
    /// are the edges in that order; the rest is the title.
    static ScreenPlacement fromChoices(const ReportChoices& choices);
};

/// The screen destination: a job's finished pages are kept in its spool and shown in report windows, which take
/// them while the report is still running. The job lives as long as one of its windows does; closing the last
/// window of a running report stops the report. While the current job's window is in front, the user-break check
/// runs the interface for it, and a finished report waits there until its window is closed. The device installs
/// itself as the pump's screen-report wait for its life.
class ScreenDevice final : public PageDevice, public ScreenReportWait {
public:
    /// The page without a printer: 10 by 8.5 inches.
    static constexpr int32_t kPlainPageWidth = 960;
    static constexpr int32_t kPlainPageHeight = 816;

    explicit ScreenDevice(OutputRuntime& output) : m_output(output) {}
    ~ScreenDevice() override;
    ScreenDevice(const ScreenDevice&) = delete;
    ScreenDevice& operator=(const ScreenDevice&) = delete;

    OutputError open(PrintJob& job) override;
    void outputPage(PrintJob& job, const Page& page) override;
    bool close(PrintJob& job) override;
    int32_t fontHeight(const FontSpec& font) override;
    int32_t textWidth(std::string_view text, const FontSpec& font, uint8_t style) override;
    bool keepsJob(const PrintJob& job) const override;
    void detachWindows(PrintJob& job) override;

    /// The windows that show the job, newest first.
    std::vector<ReportWindow*> windowsOf(const PrintJob& job) const;

    /// Only for the current screen job, when its window is in front: the report-wait state goes on, typing is no
    /// longer held, and the waiting messages run one at a time until none is left or every job is complete (which
    /// waits for one). `cancelled` says whether the job was cancelled or went. False when it did not run.
    bool waitForScreenReport(bool& cancelled) override;
    /// A finished report's windows show all its pages, and the call runs the interface until the job is cancelled
    /// (its window closed) or no message can come.
    void waitForWindows(const PrintJob& job) override;
    OutputRuntime& output() { return m_output; }

private:
    friend class ReportWindow;
    void windowGone(ReportWindow& window);
    void deleteScreenJobs();
    void refreshWindows(const PrintJob& job);

    bool isJobWindowInFront(const PrintJob& job) const;
    /// The application hears while a screen report holds the interface.
    static void setReportWaitState(bool waiting);

    OutputRuntime& m_output;
    TextMeasuring m_measuring;
    std::vector<ReportWindow*> m_windows;
    bool m_waiting = false;
    size_t m_messagesRun = 0;  ///< by the last wait
    Service<ScreenReportWait>::Scope m_waitScope{*this};
};

/// Window 900: the pages of a screen job as one strip, each page followed by a separator line. It shows itself once
/// the pages fill it or the report is complete, follows the pages as they come, and scrolls through them. A close
/// request while the report runs stops the report and keeps the window.
class ReportWindow final : public WindowObject {
public:
    static constexpr int32_t kWindowId = 900;
    /// The page's left edge in the window.
    static constexpr int32_t kLeftOffset = 4;

    /// The commands of the window's context menu, 900.
    enum Command : int32_t {
        kPrintCurrentPage = 2901,
        kPrintAllPages = 2902,
        kPreview = 2903,
        kSinglePage = 2904,
    };

    /// Window 901, the preview, shows one whole page at a time, scaled into the window, and the sheets of a page
    /// wider than the paper side by side.
    static constexpr int32_t kPreviewId = 901;

    ReportWindow(ScreenDevice& device, PrintJob& job, bool preview);
    ~ReportWindow() override;

    /// Opens a window on the job inside the main window, hidden until it has pages to show; a preview opens at
    /// `page` and shows at once.
    static ReportWindow* openOnScreen(ScreenDevice& device, PrintJob& job, bool preview = false, int32_t page = 0,
                                      ScreenPlacement placement = {});

    PrintJob* job() const { return m_job; }
    bool isShown() const { return m_shown; }
    /// The vertical distance from one page to the next: a page and its separator.
    int32_t pageStride() const;
    /// The page at the middle of what the window shows.
    int32_t currentPage() const;
    /// Page n at the top of the window; the first page for one that is not spooled.
    void scrollToPage(int32_t n);

    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// The pages lie beside the scroll bars.
    ScreenRect contentRectOf(const ScreenRect& rect) const override;
    void defaultEventAction(Event& event, EventSlot& slot) override;

    /// Every spooled page across the body's width; in single-page mode the page in view.
    void selectAll();
    /// The selection goes to the clipboard as a picture of what it covers and as the texts that lie in it: texts on
    /// one line separated by tabs, lines by carriage return and line feed. Nothing before the window shows or
    /// without a selection.
    void copySelection();
    /// The selection in the strip's coordinates.
    const ScreenRect& selection() const { return m_selection; }

    /// More pages were spooled: the scroll range follows them, and the window shows once it is ready.
    void updateScrollRange();
    /// The job lets the window go; the window closes.
    void releaseJob();

    /// One page at a time rather than the strip.
    bool isSinglePage() const { return m_singlePage; }
    bool isPreview() const { return m_preview; }
    bool hasWindowMenu() const { return m_placement.windowMenu; }
    /// The height of the window's client area, less what the horizontal scroll bar takes.
    int16_t visibleHeight() const { return static_cast<int16_t>(std::max(getContentRect().height(), 1)); }
    /// The horizontal distance from one sheet of a page to the next in the preview.
    int32_t sheetStride() const;
    /// A command of the context menu; nothing before the window shows.
    void runCommand(int32_t command);
    /// Alt+P, which opens the context menu.
    static bool isOwnKey(KeyCode key);
    /// Menu 900 with the commands as they stand now.
    void buildContextMenu(MenuRef& menu) const;
    /// On the printer, after its set-up dialog.
    void printCurrentPage() { printPages(false); }
    /// Every page spooled; a running report goes on printing its pages as they come.
    void printAllPages() { printPages(true); }

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

private:
    friend class ScreenDevice;
    struct CachedPage {
        int32_t number = -1;
        Page page;
        uint32_t lastUse = 0;
    };

    void showWhenReady();
    /// The pages under the area of the strip, drawn and as text.
    void copyPagesToClipboard(const ScreenRect& area);
    /// Page n from the cache, read from the spool when it is not there; null when it cannot be read.
    const Page* loadPage(int32_t n);
    void drawPage(NativeDrawing& drawing, const Page& page, ScreenPoint origin, const ScreenRect& clip);
    /// The page's sheets side by side, each scaled into the window.
    void drawPagePreview(NativeDrawing& drawing, const Page& page, ScreenPoint origin);
    /// The preview window of the job, brought to the front at the current page, or a new one.
    void openPreview();
    /// The page under the top of the window in single-page mode; the one at its middle in the strip.
    int32_t pageAtTop() const;
    /// A point of the window's client area in the strip's coordinates.
    ScreenPoint contentPoint(ScreenPoint point) const;
    /// A step of a press of the first button: the press anchors the selection, every step moves its corner.
    void trackSelection(int code, ScreenPoint point);
    void showContextMenu(ScreenPoint point);
    /// A navigation key scrolls the pages by its code, and the window repaints at once; false for other keys.
    bool scrollByKey(KeyCode key);
    /// The Edit menu offers copy while there is a selection and select all once the window shows.
    void offerEditCommands() const;
    void setSinglePage(bool on);
    void printPages(bool all);
    /// The client area that the window takes in the main window.
    ScreenRect placed() const;
    /// The preview takes the page's proportions: the side that would stretch the page more is shortened.
    void fitToPage(ScreenRect& rect) const;

    ScreenDevice* m_device;  ///< null once the device has gone before the window
    PrintJob* m_job;
    bool m_shown = false;
    std::array<CachedPage, 2> m_cache;
    ScreenRect m_selection;
    ScreenPoint m_anchor;
    uint32_t m_useCounter = 0;
    bool m_singlePage = false;
    bool m_preview = false;
    ScreenPlacement m_placement;
};

}  // namespace pardo
