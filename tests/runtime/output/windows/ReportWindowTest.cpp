/*
 * Prints small reports to the screen and checks the windows that show them: their placing,
 * closing, menus, selection, copying, scrolling and printing. Starting a report creates its job
 * and window, each record sets a library variable and prints a line into the job's spool, and the
 * window shows the pages from there. The end of a report may wait for its window, depending on
 * which window is in front and whether messages are queued. Much of what a window does happens
 * when the desk runs, so the tests run it before they look. A derived fixture adds a PDF printer
 * for the tests that need real documents.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <limits>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "platform/Path.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Image.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/PaneScrollBars.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A line for each record under a heading, with a mark beside each.
constexpr std::string_view kLinesLibrary =
    "library variables\n"
    "    Library variable name (Character 20) = \"\"\n"
    "class 3 Lines\n"
    "    item 32 0 0 -1 30000 section 16 0 0 0 0\n"
    "    item 16 1 0 -1 3000\n"
    "        Every line\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 0 -1 2000 data name\n"
    "    item 16 3 2500 -1 500\n"
    "        mark\n"
    "    item 32 4 0 -1 30000 section 14 0 0 0 0\n";

/// No print service queues and no own printer: the screen's page is the plain one.
/// With `page` set, one queue whose documents take that page.
class NoQueues : public PrintQueues {
public:
    // `page` is read at each call, so a test can bring the queue into being after the output
    // runtime was built.
    std::vector<std::string> queues() override { return page ? std::vector<std::string>{"Office"} : noQueues(); }
    std::string defaultQueue() override { return page ? "Office" : ""; }
    std::optional<platform::desktop::PageMetrics> metrics(const std::string& /*queue*/,
                                                          const platform::desktop::PageOptions& /*options*/) override {
        // The same answer for whatever queue and options are asked; an empty one says that there
        // are no metrics.
        return page;
    }

    // To be set before a report starts, as the job has its page size from the start on.
    std::optional<platform::desktop::PageMetrics> page;

private:
    static std::vector<std::string> noQueues() { return {}; }
};

// Opens a library built from kLinesLibrary and sends its one report class to the screen.
class ReportWindows : public test::DataFileTest {
protected:
    ReportWindows() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        client.createContext();
        // As high as a count can go, so that the host never breaks off a report by itself.
        host.breakAfter = std::numeric_limits<int>::max();
        // The device is built from the output and therefore declared after it, so it is handed
        // over here, once both exist.
        output.setScreenDevice(&screen);
    }

    // The steps that may fail are here and not in the constructor, because the ASSERT macros
    // return from their function, which a constructor does not allow.
    void SetUp() override {
        const auto built = test::builtLibrary(folder.path(), "lines", kLinesLibrary);
        ASSERT_EQ(library.open(built.string(), {}, {}), DataFileError::None);
        const auto lines = library.findClass("Lines", {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(lines);
        report = {&library, lines->number};
        // A name that does not resolve becomes an empty reference, which the next line turns into
        // a failure before a test can set it.
        name = itemNames().resolveItemName({&library, 0, 0}, "name").value_or(ItemRef());
        ASSERT_FALSE(name.isEmpty());
        output.destinations().resetDestinationSettings(DestinationCode::Screen);
    }

    void TearDown() override {
        // The order matters: the jobs go first, the desk then handles what is left for their
        // windows, and the library that the reports came from closes last.
        output.jobs().deleteJobsOn(DestinationCode::Screen);
        desk.run();
        (void)library.close();
    }

    // Both ends are included. The variable is set before each record because the report's data
    // item prints the value it has at that moment. A failed ASSERT leaves this helper, not the
    // test that called it.
    void printLines(int from, int to) {
        for (int n = from; n <= to; ++n) {
            currentItems().setItemValue(name, Value::ofText(fmt::format("line {}", n)));
            ASSERT_TRUE(report_run::printReportRecord(output)) << n;
        }
    }

    /// A finished report of the lines 1 to `lines` on the screen, and its window; null when there is none.
    ReportWindow* finishedReport(int lines) {
        // startReport() answers 0 when the report has started. The desk runs after the end of the
        // report, so the window that is returned has had the chance to take in all its pages.
        if (report_run::startReport(output, report, DestinationCode::Screen) != 0) return nullptr;
        printLines(1, lines);
        if (!report_run::endReportJob(output)) return nullptr;
        desk.run();
        return shownWindow();
    }

    ReportWindow* shownWindow() {
        NativeWindow* native = findWindowById(ReportWindow::kWindowId);
        // Null when there is no window of this id, and also when its object is of another class.
        return native != nullptr ? dynamic_cast<ReportWindow*>(native->windowObject()) : nullptr;
    }

    // Asks the window to close, which it may decline: while its report runs, it cancels the report
    // and stays. The desk then runs to carry out what the request set off.
    void requestClose(ReportWindow& window) {
        UiEvent close(kUiCloseRequest);
        EventSlot slot;
        window.defaultEventAction(close, slot);
        desk.run();
    }

    // The order of these members is the order in which they are built: the server before its
    // client, the client before the services and the library, the host and the queues before the
    // output, and the output before its screen device.
    kit::Desk desk;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    ClassRef report;
    ItemRef name;
    test::RecordingHost host;
    NoQueues queues;
    OutputRuntime output{host, &queues, false};
    ScreenDevice screen{output};
    test::TempDir folder;
};

TEST_F(ReportWindows, PagesShowWhileTheReportRunsAndClosingTheWindowStopsIt) {
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    // The window exists from the start of the report, but stays hidden until it has a page to
    // show.
    ReportWindow* window = shownWindow();
    ASSERT_NE(window, nullptr);
    PrintJob* job = window->job();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->pageHeight(), ScreenDevice::kPlainPageHeight) << "10 by 8.5 inches without a printer";
    EXPECT_FALSE(window->isShown()) << "no page yet";

    // 80 lines already need two pages, so 120 fill at least one while the report is still running.
    printLines(1, 120);
    desk.run();
    ASSERT_GE(job->spool()->pageCount(), 1);
    EXPECT_TRUE(window->isShown()) << "a page fills the window";
    EXPECT_EQ(output.jobs().current(), job) << "the report still runs";
    EXPECT_TRUE(desk.grab().savePng(folder.path() / "running.png"));

    // Closing takes two requests. The first finds the report running, marks its job as cancelled
    // and leaves the window; the second, after the report has ended, closes the window and removes
    // the job.
    requestClose(*window);
    EXPECT_EQ(shownWindow(), window) << "the window stays";
    EXPECT_TRUE(job->isCancelled());
    // The report learns of the cancel through its results: the next record and the end both answer
    // false.
    currentItems().setItemValue(name, Value::ofText("after"));
    EXPECT_FALSE(report_run::printReportRecord(output));
    EXPECT_FALSE(report_run::endReportJob(output));
    EXPECT_EQ(output.jobs().size(), 1u) << "the window keeps the stopped report";

    requestClose(*window);
    EXPECT_EQ(shownWindow(), nullptr);
    EXPECT_EQ(output.jobs().size(), 0u) << "the job goes with its last window";
}

TEST_F(ReportWindows, AFinishedReportShowsEveryPageAndAReportWithoutPagesNeverShows) {
    // A report without a single record ends well, yet its window remains hidden, as there is no
    // page.
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    EXPECT_TRUE(report_run::endReportJob(output));
    ASSERT_NE(shownWindow(), nullptr);
    EXPECT_FALSE(shownWindow()->isShown()) << "no page was printed";

    ReportWindow* window = finishedReport(5);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown()) << "a complete report shows its one page";
    ASSERT_NE(window->job(), nullptr);
    Page first;
    ASSERT_TRUE(window->job()->spool()->read(0, first));
    ASSERT_FALSE(first.placedItems().empty());
    EXPECT_EQ(first.dataOf(first.placedItems().front()), "Every line");
    EXPECT_EQ(first.dataOf(first.placedItems().back()), "mark");
    EXPECT_TRUE(desk.grab().savePng(folder.path() / "finished.png"));
}

/// A report window of its own place fills the main window's client area with its frame, caption and all: its title
/// bar shows, for the user to move the window and reach its buttons.
TEST_F(ReportWindows, AWindowOfItsOwnPlaceFillsTheMainWindowWithItsCaptionInside) {
    ReportWindow* window = finishedReport(5);
    ASSERT_NE(window, nullptr);
    const ScreenRect main = windowManager().mainClient();
    const ScreenRect frame = window->nativeWindow()->getRect();
    EXPECT_EQ(frame.left - main.left, 2);
    EXPECT_EQ(frame.top - main.top, 2);
    EXPECT_EQ(main.right - frame.right, 4);
    // The gaps are 2 above and 4 below, with one pixel more below when that would leave an even
    // height. A main window 600 high leaves 594, so the gap becomes 5 and the height 593; with 601
    // it leaves 595, and the gap stays 4.
    const bool evenAtFour = (main.height() - 2 - 4) % 2 == 0;
    EXPECT_EQ(main.bottom - frame.bottom, evenAtFour ? 5 : 4) << "one more when the height would be even";
    EXPECT_EQ(frame.height() % 2, 1);
    // getRect() includes the caption, while getFrameRect() begins below it.
    EXPECT_GT(window->nativeWindow()->getFrameRect().top, frame.top) << "the caption lies above the pages";
}

TEST_F(ReportWindows, AFinishedReportWaitsWhileItsWindowIsInFrontUntilTheWindowCloses) {
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    ReportWindow* window = shownWindow();
    ASSERT_NE(window, nullptr);
    printLines(1, 5);
    desk.run();
    // Whether the report waits depends on the window in front, so the test sets it explicitly
    // before each question.
    setFrontWindow(window->nativeWindow());
    // Starts as true, so that the false checked below must have been written by the call.
    bool cancelled = true;
    EXPECT_TRUE(screen.waitForScreenReport(cancelled)) << "the running report's window is in front";
    EXPECT_FALSE(cancelled);
    {
        NativeWindow& working =
            desk.open(std::make_unique<kit::KitWindow>("working", 0xF0F0F0, desk.log), {10, 10, 200, 100}, 0, false);
        // This id is what makes the plain test window count as the working message. With it in
        // front the report still waits.
        working.setWindowId(kWorkingMessageWindowId);
        setFrontWindow(&working);
        EXPECT_TRUE(screen.waitForScreenReport(cancelled)) << "the working message stands above the report's window";
        working.closeWindow(false);
        desk.run();
    }
    setFrontWindow(window->nativeWindow());

    // What the user does while the report waits: a key, then the close box. Both run inside the wait.
    WindowManager& wm = windowManager();
    // Both messages are queued beforehand, because endReportJob() does not return until the window
    // has closed and the test cannot post anything in the meantime. The handle is read here, while
    // the window still exists.
    wm.post({.kind = MessageKind::KeyDown, .window = window->nativeWindow()->handle(), .value = 'A'});
    wm.post({.kind = MessageKind::Close, .window = window->nativeWindow()->handle()});
    EXPECT_TRUE(report_run::endReportJob(output)) << "a report that its window let go has finished";
    EXPECT_FALSE(wm.hasQueued()) << "the close ran while the report waited";
    // `window` points to nothing from here on, so the checks ask for the window by its id.
    EXPECT_EQ(shownWindow(), nullptr);
    EXPECT_EQ(output.jobs().size(), 0u) << "the job went with its window";
    EXPECT_FALSE(screen.waitForScreenReport(cancelled)) << "no job, no wait";
}

TEST_F(ReportWindows, AReportHoldsWhileAnotherWindowIsInFrontAndGoesOnWhenNoMessageCanCome) {
    ReportWindow* window = finishedReport(5);
    ASSERT_NE(window, nullptr) << "no message could come, so the report did not hold";
    EXPECT_EQ(output.jobs().size(), 1u) << "the window keeps the finished report";
    EXPECT_EQ(output.jobs().current(), nullptr);
    bool cancelled = false;
    EXPECT_FALSE(screen.waitForScreenReport(cancelled)) << "a job that is no longer current holds nothing";

    // A second report runs while `window` still shows the first, finished one.
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    printLines(1, 5);
    setFrontWindow(window->nativeWindow());  // the first report's window
    // One message for the hold to handle. Once it is taken and the queue is empty, nothing more
    // can come and the report ends instead of waiting forever.
    windowManager().post({.kind = MessageKind::KeyDown, .window = window->nativeWindow()->handle(), .value = 'A'});
    EXPECT_TRUE(report_run::endReportJob(output));
    EXPECT_FALSE(windowManager().hasQueued()) << "the interface ran while the report held";
    EXPECT_EQ(output.jobs().size(), 2u) << "each window keeps its report";
    desk.run();
}

TEST_F(ReportWindows, ASelectionAcrossAPageSeparatorCopiesTheTextsOfBothPages) {
    ReportWindow* window = finishedReport(80);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->job()->spool()->pageCount(), 2);

    // The Edit menu offers select all, and copy once there is a selection.
    constexpr int32_t kCopy = 3;
    constexpr int32_t kSelectAllCommand = 6;
    EventSlot slot;
    // Begins with all commands enabled, so that a command found disabled was turned off by the
    // window in answer to the opening menu.
    const auto offered = [&](int32_t command) {
        editMenuState().setAll(true);
        UiEvent opening(kUiMenuOpening);
        window->defaultEventAction(opening, slot);
        return editMenuState().isEnabled(command);
    };
    EXPECT_TRUE(offered(kSelectAllCommand));
    EXPECT_FALSE(offered(kCopy));
    EXPECT_FALSE(offered(1)) << "nothing to undo";
    // The events have numbers of their own: 13 selects all and 10 copies, while the menu commands
    // asked about above are 6 and 3.
    UiEvent selectAll(13);
    window->defaultEventAction(selectAll, slot);
    EXPECT_TRUE(offered(kCopy));
    // Pages lie one stride apart, so a selection of both is two strides high.
    EXPECT_EQ(window->selection().height(), 2 * window->pageStride());
    UiEvent copy(10);
    window->defaultEventAction(copy, slot);
    const auto copied = RuntimeClipboard(true).getFromClipboard(static_cast<int>(ClipboardKind::Text));
    ASSERT_TRUE(copied);
    const std::string text(copied->begin(), copied->end());
    // rfind() with the position 0 looks at the beginning alone, so 0 means that the text starts
    // this way. Items of a line are joined by a tab, and each line ends in CR LF.
    EXPECT_EQ(text.rfind("Every line\r\nline 1\tmark\r\nline 2\tmark\r\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("line 80\tmark\r\n"), std::string::npos) << "the second page too";
    // From the last line to the end there are just the 14 characters of that line, so nothing is
    // added after the second page.
    EXPECT_EQ(text.size() - text.find("line 80\tmark"), std::string("line 80\tmark\r\n").size());
}

TEST_F(ReportWindows, AMouseDragSelectsWhatItCoversAndTheSelectionCopies) {
    ReportWindow* window = finishedReport(10);
    ASSERT_NE(window, nullptr);
    NativeWindow* native = window->nativeWindow();
    ASSERT_NE(native, nullptr);
    // From the page's left edge, down over the heading and the first two lines.
    const ScreenRect content = window->getContentRect();
    const ScreenPoint from = native->toMainClient({content.left, content.top});
    // At 20 pixels a line the drag ends 2 * 20 + 8 = 48 pixels down, inside the second line below
    // the heading and short of the third, which would begin at 60.
    const int lineHeight = 20;
    const ScreenPoint to = native->toMainClient({content.left + 300, content.top + 2 * lineHeight + 8});
    desk.press(from);
    // The pointer has to move while the button is down: press and release alone would be a click.
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = to});
    desk.release(to);
    desk.run();
    EXPECT_FALSE(window->selection().isEmpty());
    if (const auto shot = test::shotFile("report-window-selection.png")) {
        EXPECT_TRUE(desk.grab().savePng(*shot));
    }
    UiEvent copy(10);
    EventSlot slot;
    window->defaultEventAction(copy, slot);
    const auto copied = RuntimeClipboard(true).getFromClipboard(static_cast<int>(ClipboardKind::Text));
    ASSERT_TRUE(copied);
    const std::string text(copied->begin(), copied->end());
    EXPECT_EQ(text.rfind("Every line\r\nline 1\tmark", 0), 0u) << text;
    EXPECT_EQ(text.find("line 3"), std::string::npos) << text;

    // And as a picture of what the selection covers: white, with the letters of its lines.
    const auto png = platform::desktop::Clipboard::get(std::string(clipboard_type::kPng));
    ASSERT_TRUE(png);
    const auto picture = platform::desktop::Image::decode(*png);
    ASSERT_TRUE(picture);
    // The picture has the selection's size, not that of the page or the window.
    EXPECT_EQ(picture->width(), window->selection().width());
    EXPECT_EQ(picture->height(), window->selection().height());
    int dark = 0;
    // The mask takes away the alpha byte, so a pixel counts when its colour is pure black.
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if ((picture->pixel(x, y) & 0xFFFFFF) == 0) ++dark;
    EXPECT_GT(dark, 0) << "the letters";
    // The top right corner lies beyond the end of the short heading, so it shows bare paper.
    EXPECT_EQ(picture->pixel(picture->width() - 1, 0) & 0xFFFFFF, 0xFFFFFFu) << "the paper";
}

TEST_F(ReportWindows, AMethodsChoiceOfScreenGivesTheWindowItsTitleEdgesAndOptions) {
    ReportChoices& choices = output.choices();
    // Set before the start, since the window is opened by startReport() and needs its title, edges
    // and options then.
    choices.screenChosen = true;
    // The title is followed by the left, top, right and bottom edges, divided by slashes; the
    // blanks around the parts are dropped.
    choices.screenTitle = "Sales of the month / 40/30 / 440 /330";
    choices.screenOptions = {false, false, true};  // no context menu, shown at once
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    desk.run();
    ReportWindow* window = shownWindow();
    ASSERT_NE(window, nullptr);
    // Without this choice a window stays hidden until it has a page, as the tests above check;
    // here nothing has been printed yet.
    EXPECT_TRUE(window->isShown()) << "before it has a page";
    EXPECT_FALSE(window->hasWindowMenu());
    NativeWindow* native = window->nativeWindow();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->getTitle(), "Sales of the month");
    const ScreenRect main = windowManager().mainClient();
    // The window's edges, in the main window's client area.
    const ScreenRect placed = native->getFrameRect();
    EXPECT_EQ(placed.left - main.left, 40);
    EXPECT_EQ(placed.top - main.top, 30);
    // The last two numbers are edges and not a size: the window is 440 - 40 = 400 wide and 330 -
    // 30 = 300 high.
    EXPECT_EQ(placed.right - main.left, 440);
    EXPECT_EQ(placed.bottom - main.top, 330);
    EXPECT_TRUE(report_run::endReportJob(output));
    desk.run();

    // Fitted to the window, a page is as high as the window shows.
    choices.screenOptions = {true, true, true};
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    desk.run();
    ReportWindow* fitted = shownWindow();
    ASSERT_NE(fitted, nullptr);
    ASSERT_NE(fitted->job(), nullptr);
    EXPECT_EQ(fitted->job()->pageHeight(), fitted->getContentRect().height());
    EXPECT_TRUE(fitted->hasWindowMenu());
    EXPECT_TRUE(report_run::endReportJob(output));

    // A part that is no number ends the edges; the rest stays in the title, and edges not given keep their place.
    choices.screenTitle = "Q3/4 results//25";
    // Cut at its slashes, the text gives "Q3", "4 results", an empty part and "25". "4 results" is
    // no number and so belongs to the title with what stands before it; the empty part leaves the
    // left edge unset, 25 is the top, and nothing is left for the right.
    const ScreenPlacement parsed = ScreenPlacement::fromChoices(choices);
    EXPECT_EQ(parsed.title, "Q3/4 results");
    EXPECT_FALSE(parsed.edges[0]);
    EXPECT_EQ(parsed.edges[1], 25);
    EXPECT_FALSE(parsed.edges[2]);
}

TEST_F(ReportWindows, TheContextMenuOffersPrintingThePreviewAndSinglePages) {
    // The report is not ended until the last line of the test, so the menu, the single page mode
    // and the preview all meet a running job.
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    printLines(1, 120);
    desk.run();
    ReportWindow* window = shownWindow();
    ASSERT_NE(window, nullptr);
    {
        MenuRef menu;
        window->buildContextMenu(menu);
        EXPECT_EQ(menu.number(), 900);
        EXPECT_EQ(menu.itemCount(), 4);
        EXPECT_FALSE(menu.isItemEnabled(ReportWindow::kPrintAllPages)) << "the report still runs";
        EXPECT_FALSE(menu.isItemChecked(ReportWindow::kSinglePage));
        menu.release();
    }
    window->runCommand(ReportWindow::kSinglePage);
    EXPECT_TRUE(window->isSinglePage());
    EXPECT_EQ(window->getScrollSteps().stepY, window->pageStride()) << "a page a step";
    // An unknown command must change nothing, so the window is still in single page mode.
    window->runCommand(2905);  // the fifth command is none
    EXPECT_TRUE(window->isSinglePage());

    window->runCommand(ReportWindow::kPreview);
    desk.run();
    NativeWindow* previewNative = findWindowById(ReportWindow::kPreviewId);
    ASSERT_NE(previewNative, nullptr);
    // The preview is a second window of the same class with an id of its own. It shows the same
    // job, not a copy.
    auto* preview = dynamic_cast<ReportWindow*>(previewNative->windowObject());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isPreview());
    EXPECT_EQ(preview->job(), window->job());
    EXPECT_TRUE(preview->isShown());
    // The preview takes the page's proportions.
    const ScreenRect shownPage = preview->getContentRect();
    // Whole pixels cannot keep the proportion exactly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(shownPage.width()) / shownPage.height(),
                static_cast<double>(window->job()->pageWidth()) / window->job()->pageHeight(), 0.02);
    {
        // The paper's edge is a grey line of its own: the first columns of the page, right of it, show the first
        // letters of the lines, an "l" of "line" among them.
        const Image& shown = desk.grab();
        const ScreenRect content = preview->getContentRect();
        const ScreenPoint top = previewNative->toMainClient({content.left, content.top});
        // Below the heading every line begins with that "l". A report's items draw in its default font, Courier,
        // whose "l" stands in the middle of its cell: three pixels right of the edge at most.
        constexpr int kBelowTheHeading = 12;
        constexpr int kStemOfTheFirstLetter = 3;
        bool lettersAtTheEdge = false;
        // Searches columns 1 to 3 right of the edge, from row 12 to row 199, for one pure black
        // pixel. Column 0 is left out because it is the edge line.
        for (int y = top.y + kBelowTheHeading; y < top.y + 200; ++y)
            for (int x = top.x + 1; x <= top.x + kStemOfTheFirstLetter; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == 0) lettersAtTheEdge = true;
        EXPECT_TRUE(lettersAtTheEdge);
        // If the edge were black, a black pixel next to it would prove nothing about the letters.
        EXPECT_NE(shown.pixel(top.x, top.y + 100) & 0xFFFFFF, 0u) << "the edge itself is grey";
    }
    if (const auto shot = test::shotFile("report-preview.png")) {
        EXPECT_TRUE(desk.grab().savePng(*shot));
    }
    EXPECT_TRUE(report_run::endReportJob(output));
}

TEST_F(ReportWindows, PrintingFromTheWindowWithoutAPrinterSaysSo) {
    ReportWindow* window = finishedReport(10);
    ASSERT_NE(window, nullptr);
    // The fixture offers neither a queue nor an own printer. The command must then report one
    // error to the host, and that one alone.
    window->runCommand(ReportWindow::kPrintAllPages);
    EXPECT_EQ(host.shown, std::vector<OutputError>{static_cast<OutputError>(printer_error::kNoPrinter)});
}

TEST_F(ReportWindows, ThePrintersPageIsShownInTheNearestNumberOfScreenPixels) {
    // 1004 and 1505 dots at 600 per inch are 160.64 and 240.8 pixels.
    queues.page = platform::desktop::PageMetrics{
        .dotsPerInchX = 600, .dotsPerInchY = 600, .sheet = {1100, 1600}, .printable = {40, 40, 1044, 1545}};
    // The page counts without its margins: 1044 - 40 = 1004 dots wide and 1545 - 40 = 1505 high,
    // not the 1100 by 1600 of the sheet.
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    PrintJob* job = output.jobs().current();
    ASSERT_NE(job, nullptr);
    // At 96 pixels per inch, 1004 * 96 / 600 = 160.64 becomes 161, and 240.8 becomes 241. Cutting
    // off the fraction would give 160 and 240.
    EXPECT_EQ(job->pageWidth(), 161);
    EXPECT_EQ(job->pageHeight(), 241);
    printLines(1, 3);
    EXPECT_TRUE(report_run::endReportJob(output));
}

TEST_F(ReportWindows, OnePageAtATimeSelectAllTakesThePageInView) {
    ReportWindow* window = finishedReport(80);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->job()->spool()->pageCount(), 2);
    window->runCommand(ReportWindow::kSinglePage);
    // Pages count from 0, so this brings the second one into view.
    window->scrollToPage(1);
    window->selectAll();
    // The selection begins one stride down, where the second page starts, and covers that page
    // alone.
    EXPECT_EQ(window->selection().top, window->pageStride());
    EXPECT_EQ(window->selection().height(), window->pageStride());
    window->copySelection();
    const auto copied = RuntimeClipboard(true).getFromClipboard(static_cast<int>(ClipboardKind::Text));
    ASSERT_TRUE(copied);
    const std::string text(copied->begin(), copied->end());
    EXPECT_NE(text.find("line 80\tmark"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 1\tmark"), std::string::npos) << "the first page is not in view";
}

TEST_F(ReportWindows, NavigationKeysScrollThePages) {
    ReportWindow* window = finishedReport(80);
    ASSERT_NE(window, nullptr);
    // Hands the key event straight to the window and answers the row it has scrolled to, so each
    // check sees the effect of one key.
    const auto press = [&](KeyNumber number) {
        UiEvent key(kUiKey);
        key.setKey(makeVirtualKeyCode(number));
        EventSlot slot;
        window->defaultEventAction(key, slot);
        return window->getScrollPosition().row;
    };
    EXPECT_EQ(window->getScrollPosition().row, 0);
    EXPECT_GT(press(KeyNumber::PageDown), 0);
    // Home also brings the window back to row 0, so that the Down key below is measured from the
    // top.
    EXPECT_EQ(press(KeyNumber::Home), 0);
    EXPECT_GT(press(KeyNumber::Down), 0);
}

TEST_F(ReportWindows, KeysPressedOnTheWindowScrollThePages) {
    ReportWindow* window = finishedReport(80);
    ASSERT_NE(window, nullptr);
    constexpr int kPageDown = 0x22, kHome = 0x24;
    // Here the key comes in through the desk's input, so it must also find its way to the report
    // window, unlike the events of the test above.
    desk.tap(kPageDown);
    desk.run();
    EXPECT_GT(window->getScrollPosition().row, 0);
    desk.tap(kHome);
    desk.run();
    EXPECT_EQ(window->getScrollPosition().row, 0);
}

TEST_F(ReportWindows, TheScrollBarsScrollThePages) {
    ReportWindow* window = finishedReport(80);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->scrollBars(), nullptr);
    EXPECT_TRUE(window->scrollBars()->hasBar(true));
    EXPECT_TRUE(window->scrollBars()->hasBar(false));
    // A press on the vertical bar's lower arrow scrolls the pages up.
    const ScreenRect content = window->getContentRect();
    const ScreenRect client = window->rect();
    desk.clock.advance(1000);
    // 4 pixels right of the pages lies in the vertical bar; 24 pixels above the bottom edge is
    // clear of the horizontal bar and meets the lower arrow.
    desk.click(window->nativeWindow()->toMainClient({content.right + 4, client.bottom - 24}));
    desk.run();
    EXPECT_GT(window->getScrollPosition().row, 0);
}

TEST_F(ReportWindows, AltPOpensTheContextMenu) {
    // The letter and the Alt key are both needed: plain p and Alt+Q are not the window's own.
    EXPECT_TRUE(ReportWindow::isOwnKey(makeCharKeyCode('p', {.alt = true})));
    EXPECT_FALSE(ReportWindow::isOwnKey(makeCharKeyCode('p')));
    EXPECT_FALSE(ReportWindow::isOwnKey(makeCharKeyCode('q', {.alt = true})));

    ReportWindow* window = finishedReport(10);
    ASSERT_NE(window, nullptr);
    // The menu takes the keys that wait: its first print command, which finds no printer.
    constexpr int kDown = 0x28;
    constexpr int kReturn = 0x0D;
    // The keys are tapped before the menu opens, because the menu takes its input inside the event
    // action below and the test regains control after it has closed. Down goes to the first
    // command and Return runs it; the error at the end proves that it ran.
    desk.tap(kDown);
    desk.tap(kReturn);
    UiEvent key(kUiKey);
    key.setKey(makeCharKeyCode('p', {.alt = true}));
    EventSlot slot;
    window->defaultEventAction(key, slot);
    desk.run();
    EXPECT_EQ(host.shown, std::vector<OutputError>{static_cast<OutputError>(printer_error::kNoPrinter)});
}

/// Report windows with the own "PDF" printer as the current one, in a home of the test's own.
class PrintingReportWindows : public ReportWindows {
protected:
    // The folder belongs to the base class and exists by now. The home is set before the printer
    // is turned on, so that its documents go to the test's folder.
    PrintingReportWindows() {
        ::setenv(platform::kHomeVariable, folder.path().c_str(), 1);
        output.printers().setShowOwnPrinter(true);
    }
    // Runs before the base class is destroyed, so the variable is gone before the folder that it
    // names.
    ~PrintingReportWindows() override { ::unsetenv(platform::kHomeVariable); }

    // Reads the home's print folder. One that does not exist yet gives an empty list and no error.
    std::vector<std::filesystem::path> printed() const { return test::printedPdfs(folder.path()); }
};

TEST_F(PrintingReportWindows, PrintingAllPagesWhileTheReportRunsMakesOneDocumentOfEveryPage) {
    ASSERT_EQ(report_run::startReport(output, report, DestinationCode::Screen), 0);
    printLines(1, 120);
    desk.run();
    ReportWindow* window = shownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isShown());
    // The command is run directly and not through the menu, which shows it disabled while a report
    // runs.
    window->runCommand(ReportWindow::kPrintAllPages);
    EXPECT_TRUE(printed().empty()) << "the document waits for the report's last page";
    // These lines are printed after the command, and their pages must still be part of the
    // document.
    printLines(121, 200);
    EXPECT_TRUE(report_run::endReportJob(output));
    desk.run();
    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    const std::string info = test::run({{"pdfinfo", files[0].string()}}).output;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    ASSERT_NE(window->job(), nullptr);
    // pdfinfo prints "Pages:", blanks and the count. Adding 6 skips the word, and stoi() passes
    // over the blanks and stops after the digits.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), window->job()->spool()->pageCount());
    EXPECT_GT(window->job()->spool()->pageCount(), 2);

    window->runCommand(ReportWindow::kPrintCurrentPage);
    const auto again = printed();
    ASSERT_EQ(again.size(), 2u);
    // A folder is listed in no fixed order, so the new document is the one that is not the earlier
    // file.
    const auto single = again[0] == files[0] ? again[1] : again[0];
    const std::string singleInfo = test::run({{"pdfinfo", single.string()}}).output;
    const size_t singlePages = singleInfo.find("Pages:");
    ASSERT_NE(singlePages, std::string::npos) << singleInfo;
    EXPECT_EQ(std::stoi(singleInfo.substr(singlePages + 6)), 1);
}

}  // namespace
}  // namespace pardo
