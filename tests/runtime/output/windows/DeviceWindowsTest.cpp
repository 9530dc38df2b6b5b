/*
 * Drives the port settings, printer choice, print setup and font size windows with simulated
 * clicks, typing and line choices. The tests then check what came of it: the settings in the
 * output destinations, the current printer, the alerts raised and the messages that an owner
 * window got. Most tests share a fixture that offers one print queue and collects alerts as texts
 * instead of showing them. Once a window has closed, its pointer is no longer used; the tests ask
 * for it by its id and expect none.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "../../builtin/support/BuiltInTesting.h"
#include "../destinations/RecordingHost.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/output/windows/PrintSetupWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

/// A print service with the queues that a test names.
class FixedQueues : public PrintQueues {
public:
    explicit FixedQueues(std::vector<std::string> names) : m_names(std::move(names)) {}
    std::vector<std::string> queues() override { return m_names; }
    // The first name is the default. An empty list is answered with an empty name, since front()
    // of an empty vector is undefined.
    std::string defaultQueue() override { return m_names.empty() ? std::string() : m_names.front(); }

private:
    std::vector<std::string> m_names;
};

using Alerts = ::test::NotedAlerts;

/// A window that keeps what it is told.
class Listener final : public WindowObject {
public:
    Listener() : WindowObject(1) {}
    // The third argument is dropped, so the tests compare pairs: {22, 0} after OK in the port
    // window, {5, 36} after the size 36 was confirmed.
    void notify(int32_t code, int32_t a, int32_t /*b*/) override { told.emplace_back(code, a); }
    // Sets a flag and nothing more: the listener lives on the test's stack and is read after this
    // call.
    void close(bool /*flag*/) override { closed = true; }
    std::vector<std::pair<int32_t, int32_t>> told;
    bool closed = false;
};

/// The other end of a pseudo-terminal, which stands for a port that opens.
class PseudoTerminal {
public:
    // The three steps must succeed in this order before the other end can be opened; && stops at
    // the first failure and leaves the path empty, which a test checks before it uses the path.
    // ptsname answers in a buffer of its own, so the name is copied into the string. O_NOCTTY
    // keeps the terminal from becoming the controlling one of the test process.
    PseudoTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) m_path = ptsname(m_master);
    }
    // A negative descriptor means that nothing was opened. The path leads to a terminal while the
    // master is open, so this object has to live as long as the test needs the port.
    ~PseudoTerminal() {
        if (m_master >= 0) ::close(m_master);
    }
    const std::string& path() const { return m_path; }

private:
    int m_master;
    std::string m_path;
};

// Brings up the windows under test on a desk, with an output runtime of its own for each test.
class DeviceWindows : public builtin_test::BuiltInWindowTest {
protected:
    DeviceWindows() : BuiltInWindowTest(kit::Desk::Road::Desktop) {}
    // The id must belong to a child of the type `Field` or one derived from it: the cast gives
    // null both for a missing child and for one of another type, and the failure then prints the
    // id.
    template <class Field>
    Field& field(BuiltInWindow& window, int32_t id) {
        auto* found = dynamic_cast<Field*>(window.findChild(id));
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    // The check mark is looked up in the shared field check state, with the child as the key. The
    // id must exist, as the child is dereferenced.
    bool checked(BuiltInWindow& window, int32_t id) { return fieldCheckState().isChecked(*window.findChild(id)); }
    std::string text(BuiltInWindow& window, int32_t id) { return std::string(window.findChild(id)->text()); }
    // The number of the chosen line is what counts here, on the same scale as baudChoice(): a
    // stored rate of 2400 shows as 7, and 9600 would be 11. The text that getChoice() also takes a
    // string for is dropped.
    int32_t baudShown(BuiltInWindow& window) {
        std::string typed;
        return field<ComboField>(window, PortSettingsWindow::kBaud).getChoice(typed);
    }
    // Lines count from 1. The line is pressed, not just set, because the tests depend on what the
    // window does in answer, such as disabling the baud box.
    void chooseLine(BuiltInWindow& window, int32_t list, int32_t line) {
        pressLine(field<ListField>(window, list), line);
    }

    // Members are built from top to bottom and destroyed the other way round, so both service
    // scopes are in place before the output exists and outlast it.
    Service<FieldFactory>::Scope frameworkScope{builtin_test::frameworkFactory()};
    Alerts alerts;
    Service<AlertPresenter>::Scope alertScope{alerts};
    ::test::RecordingHost host;
    // With the runtime's own PDF printer this makes two lines in the printer lists:
    // "Office,CUPS:", then "PDF,PDF:".
    FixedQueues queues{{"Office"}};
    // Built from `host` and `queues`, so it has to stay below them.
    OutputRuntime output{host, &queues};
};

TEST(PortSettingsBaud, UnlistedRatesShowTheChoiceOf9600) {
    // Choices count from 1, so 110 is the first. Neither 0 nor 14400 is a listed rate, and both
    // give 11, the choice of 9600.
    const std::pair<uint32_t, int32_t> cases[] = {{110, 1}, {7200, 10}, {9600, 11}, {57600, 14}, {0, 11}, {14400, 11}};
    for (const auto& [baud, choice] : cases) EXPECT_EQ(PortSettingsWindow::baudChoice(baud), choice) << baud;
}

TEST_F(DeviceWindows, ThePortWindowShowsTheStoredSettingsAndDisablesTheBaudBeyondTheSerialPorts) {
    // A reference into the destinations: the values are stored before the window opens, which
    // shows what it finds there.
    PortSettings& stored = output.destinations().portSettings();
    stored.baudRate = 2400;
    stored.parity = PortSettings::Parity::Even;
    stored.dataBits = 7;
    stored.xonXoff = true;
    PortSettingsWindow* window = openPortSettings(output, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(field<ListField>(*window, PortSettingsWindow::kPortList).lineCount(), 6);
    EXPECT_EQ(field<ListField>(*window, PortSettingsWindow::kPortList).currentLine(), 1);
    EXPECT_EQ(baudShown(*window), 7);
    EXPECT_TRUE(checked(*window, PortSettingsWindow::kEvenParity));
    EXPECT_TRUE(checked(*window, PortSettingsWindow::kSevenBits));
    EXPECT_TRUE(checked(*window, PortSettingsWindow::kXonXoff));
    EXPECT_EQ(text(*window, PortSettingsWindow::kCharactersPerInch), "10") << "nothing stored yet";
    EXPECT_EQ(text(*window, PortSettingsWindow::kLinesPerInch), "6");

    clickControl(*window, PortSettingsWindow::kOddParity);
    EXPECT_FALSE(checked(*window, PortSettingsWindow::kEvenParity)) << "the radio buttons are a group";
    // The window edits settings of its own. Leaving the serial line brings the Odd button into
    // window->settings(), while the destinations keep Even, as the check after the cancel shows.
    chooseLine(*window, PortSettingsWindow::kPortList, 5);
    EXPECT_TRUE(window->findChild(PortSettingsWindow::kBaud)->isDisabled()) << "LPT1: is no serial port";
    EXPECT_EQ(window->settings().parity, PortSettings::Parity::Odd) << "read back when the serial line was left";
    // Back on a serial line, the buttons must show Odd from the window's own settings, not the
    // Even that is still stored.
    chooseLine(*window, PortSettingsWindow::kPortList, 2);
    EXPECT_FALSE(window->findChild(PortSettingsWindow::kBaud)->isDisabled());
    EXPECT_TRUE(checked(*window, PortSettingsWindow::kOddParity));
    EXPECT_EQ(baudShown(*window), 7) << "the serial parameters stayed as they were";

    clickCancel(*window);
    EXPECT_EQ(BuiltInWindow::find<PortSettingsWindow>(PortSettingsWindow::kWindowId), nullptr);
    EXPECT_EQ(output.destinations().portSettings().parity, PortSettings::Parity::Even) << "cancel stores nothing";
    EXPECT_FALSE(output.destinations().portSettings().dialogConfirmed);
}

TEST_F(DeviceWindows, AGroupBoxsCaptionStandsInItsTopLineNotAcrossItsMiddle) {
    constexpr int32_t kParityBox = 992;
    PortSettingsWindow* window = openPortSettings(output, nullptr);
    ASSERT_NE(window, nullptr);
    // Lets the window paint before its pixels are read.
    desk.run();
    const ScreenObject* box = window->findChild(kParityBox);
    ASSERT_NE(box, nullptr);
    const ScreenRect shown = box->visibleRect();
    // The box's rectangle is in the window's coordinates, but the grabbed picture is read in those
    // of the main window, so the corner is converted.
    const ScreenPoint topLeft = window->nativeWindow()->toMainClient(shown.topLeft());
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    // Counts the dark pixels in the rows from `fromRow` up to, but not including, `toRow`, counted
    // from the box's top. Two columns at each side are left out, so that the frame's upright lines
    // do not count as letters.
    const auto darkPixels = [&](int fromRow, int toRow) {
        constexpr uint32_t kDark = 0x40;
        int count = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 2; x < width - 2; ++x) {
                const uint32_t rgb = desk.grab().pixel(topLeft.x + x, topLeft.y + y);
                // All three channels must lie below 0x40: 0x3F3F3F is dark, 0x404040 is not, so
                // grey lines and light edges of letters are passed over.
                const bool dark = (rgb >> 16 & 0xFF) < kDark && (rgb >> 8 & 0xFF) < kDark && (rgb & 0xFF) < kDark;
                count += dark ? 1 : 0;
            }
        return count;
    };
    shoot("group-box");
    // Below the frame's own lines, the upper quarter holds the caption's letters.
    constexpr int kBelowFrameLines = 4;
    // In a box 80 pixels high this searches the rows 4 to 19. A caption drawn across the middle
    // would leave them without a dark pixel.
    EXPECT_GT(darkPixels(kBelowFrameLines, height / 4), 0);
}

TEST_F(DeviceWindows, OkOpensThePortMakesItTheDestinationAndGivesNewJobsItsTextMetrics) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.path().empty());
    Listener owner;
    PortSettingsWindow* window = openPortSettings(output, &owner);
    ASSERT_NE(window, nullptr);
    auto& ports = field<ListField>(*window, PortSettingsWindow::kPortList);
    // The fifth line gets the terminal's path in place of its own port, so that OK has something
    // to open on any machine that runs the test.
    ASSERT_TRUE(ports.setLine(5, terminal.path(), 0));
    chooseLine(*window, PortSettingsWindow::kPortList, 5);
    typeInto(*window, PortSettingsWindow::kCharactersPerInch, "12");
    typeInto(*window, PortSettingsWindow::kLinesPerInch, "8");
    clickOk(*window);

    EXPECT_EQ(BuiltInWindow::find<PortSettingsWindow>(PortSettingsWindow::kWindowId), nullptr);
    // The message after << is evaluated on failure alone, that is when there is at least one text,
    // so front() is never called on an empty list.
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    EXPECT_EQ(output.destinations().settings().code, DestinationCode::Port);
    EXPECT_TRUE(output.destinations().port().isOpen());
    const PortSettings& stored = output.destinations().portSettings();
    EXPECT_EQ(stored.line, 5);
    EXPECT_TRUE(stored.dialogConfirmed);
    // One message and no more, with the code 22, and then the owner was closed.
    EXPECT_EQ(owner.told, (std::vector<std::pair<int32_t, int32_t>>{{22, 0}}));
    EXPECT_TRUE(owner.closed);
    // The job is made after OK and goes to a file, not to the port, yet it takes the 12 and 8
    // typed above. Positions are in thousandths of an inch: 500 * 12 / 1000 = 6 columns.
    const PrintJob job(PrintJob::Kind::Listing, DestinationCode::File, output.destinations());
    EXPECT_EQ(job.textResolution().horizontal, 12);
    EXPECT_EQ(job.textResolution().vertical, 8);
    EXPECT_EQ(job.toDeviceX(DestinationCode::File, 500), 6) << "half an inch at 12 characters an inch";
}

TEST_F(DeviceWindows, APortThatDoesNotOpenKeepsTheWindowOpen) {
    PortSettingsWindow* window = openPortSettings(output, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(field<ListField>(*window, PortSettingsWindow::kPortList).setLine(6, "/nonexistent/port", 0));
    chooseLine(*window, PortSettingsWindow::kPortList, 6);
    clickOk(*window);
    // The very same window, not a new one in its place. The failed port raised one alert and left
    // the destination at the printer.
    EXPECT_EQ(BuiltInWindow::find<PortSettingsWindow>(PortSettingsWindow::kWindowId), window);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(output.destinations().settings().code, DestinationCode::Printer);
}

TEST(PrinterChoiceLines, EachPortOfAnEntryIsALine) {
    using Lines = std::vector<std::string>;
    // An entry is a driver name followed by groups of three: a port and two numbers, which stay
    // out of the line. The second entry has two such groups and gives two lines; "driver" alone
    // has no port and gives none.
    EXPECT_EQ(PrinterChoiceWindow::choiceLines("Office", "CUPS,CUPS:,15,45"), (Lines{"Office,CUPS:"}));
    EXPECT_EQ(PrinterChoiceWindow::choiceLines("Lab", "winspool,LPT1:,15,45,\\\\host\\lab,15,45"),
              (Lines{"Lab,LPT1:", "Lab,\\\\host\\lab"}));
    EXPECT_EQ(PrinterChoiceWindow::choiceLines("Bare", "driver"), Lines{});
}

TEST_F(DeviceWindows, ThePrinterWindowListsThePrintersAndMakesTheChosenOneCurrent) {
    // Starts from another destination, so that the check for Printer below proves that the window
    // switched it.
    output.destinations().resetDestinationSettings(DestinationCode::File);
    PrinterChoiceWindow* window = openPrinterChoice(output, nullptr);
    ASSERT_NE(window, nullptr);
    auto& list = field<ListField>(*window, PrinterChoiceWindow::kPrinterList);
    ASSERT_EQ(list.lineCount(), 2);
    EXPECT_EQ(list.lineText(1), "Office,CUPS:");
    EXPECT_EQ(list.lineText(2), "PDF,PDF:");
    EXPECT_EQ(list.currentLine(), 1) << "the current printer";
    doubleClickLine(list, 2);
    EXPECT_EQ(BuiltInWindow::find<PrinterChoiceWindow>(PrinterChoiceWindow::kWindowId), nullptr);
    EXPECT_EQ(output.printers().currentPrinterName(), "PDF,PDF:");
    EXPECT_EQ(output.destinations().settings().code, DestinationCode::Printer);
    // The printer window sets this flag too, though it is kept with the port settings.
    EXPECT_TRUE(output.destinations().portSettings().dialogConfirmed);
}

TEST_F(DeviceWindows, ThePrintSetUpShowsThePrinterItsPaperAndOrientationAndGivesTheChoiceOnlyWhenConfirmed) {
    constexpr int16_t kA4 = 9;
    constexpr int16_t kA5 = 11;
    // Names the second printer while the first is the current one, so the selected line must come
    // from this setup.
    const PrinterSetup opening{.printer = "PDF,PDF:", .paper = kA4};
    const BuiltInWindowRow row{.windowId = PrintSetupWindow::kWindowId, .templateId = PrintSetupWindow::kWindowId};
    // Both rounds make the same changes and differ in the last click, so the button alone decides
    // whether they reach the answer.
    for (const int32_t button : {WindowAction::kCancelButton, WindowAction::kDefaultButton}) {
        // Shared with the window, so that the test can still read the answer after the window is
        // gone.
        const auto answer = std::make_shared<PrintSetupWindow::Answer>(PrintSetupWindow::Answer{.setup = opening});
        auto* window = BuiltInWindow::openWindow<PrintSetupWindow>(row, nullptr, output.printers(), answer);
        ASSERT_NE(window, nullptr);
        desk.run();
        auto& printers = field<ListField>(*window, PrintSetupWindow::kPrinterList);
        ASSERT_EQ(printers.lineCount(), 2);
        EXPECT_EQ(printers.lineText(1), "Office,CUPS:");
        EXPECT_EQ(printers.lineText(printers.currentLine()), "PDF,PDF:");
        auto& papers = field<ListField>(*window, PrintSetupWindow::kPaperList);
        EXPECT_EQ(papers.lineText(1), resourceText(TextId{18481}));
        EXPECT_EQ(papers.lineText(papers.currentLine()), "A4");
        EXPECT_TRUE(checked(*window, PrintSetupWindow::kPortrait));
        EXPECT_FALSE(checked(*window, PrintSetupWindow::kLandscape));

        chooseLine(*window, PrintSetupWindow::kPrinterList, 1);
        // The paper's line is looked up by its text, after the printer has changed, so the test
        // relies on no line number.
        chooseLine(*window, PrintSetupWindow::kPaperList, papers.findLineByText("A5"));
        clickControl(*window, PrintSetupWindow::kLandscape);
        EXPECT_TRUE(checked(*window, PrintSetupWindow::kLandscape));
        EXPECT_FALSE(checked(*window, PrintSetupWindow::kPortrait));
        clickControl(*window, button);
        EXPECT_EQ(BuiltInWindow::find<PrintSetupWindow>(PrintSetupWindow::kWindowId), nullptr);
        if (button == WindowAction::kCancelButton) {
            EXPECT_EQ(answer->outcome, PrintSetupWindow::Outcome::Cancelled);
            // The whole setup is compared: printer, paper and orientation must all be as they were
            // at the opening.
            EXPECT_EQ(answer->setup, opening);
        } else {
            EXPECT_EQ(answer->outcome, PrintSetupWindow::Outcome::Confirmed);
            EXPECT_EQ(answer->setup, (PrinterSetup{.printer = "Office,CUPS:", .paper = kA5, .landscape = true}));
        }
    }
}

TEST_F(DeviceWindows, ThePrinterWindowFollowsAPrinterChosenElsewhereWhileItIsOpen) {
    PrinterChoiceWindow* window = openPrinterChoice(output, nullptr);
    ASSERT_NE(window, nullptr);
    auto& list = field<ListField>(*window, PrinterChoiceWindow::kPrinterList);
    ASSERT_EQ(list.currentLine(), 1);
    // Nothing runs the desk between this call and the next check, so the list has to follow within
    // the call itself.
    ASSERT_TRUE(output.printers().selectPrinter("PDF,PDF:", false, false));
    EXPECT_EQ(list.currentLine(), 2);
    window->closeWindow();
    desk.run();
    EXPECT_EQ(BuiltInWindow::find<PrinterChoiceWindow>(PrinterChoiceWindow::kWindowId), nullptr);
    // The closed window must have taken itself off as listener; otherwise the selection below
    // would reach a window that no longer exists.
    EXPECT_EQ(output.printers().changeListener(), nullptr);
    EXPECT_TRUE(output.printers().selectPrinter("Office,CUPS:", false, false));
}

TEST_F(DeviceWindows, TheFontSizeWindowHandsTheChosenSizeToItsTarget) {
    Listener target;
    FontSizeWindow* window = openFontSize(&target, "Arial", 12);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->nativeWindow()->getTitle(), "Font Size: Arial");
    EXPECT_EQ(text(*window, FontSizeWindow::kLabel), resourceText(TextId{5202}));
    auto& sizes = field<ListField>(*window, FontSizeWindow::kSizeList);
    ASSERT_EQ(sizes.lineCount(), 18);
    EXPECT_EQ(sizes.lineText(sizes.currentLine()), "12");
    EXPECT_EQ(sizes.lineText(18), "72");

    // 501 is just above the limit. The refused OK tells the target nothing and leaves the window
    // open, which the next steps need.
    typeInto(*window, FontSizeWindow::kSizeEntry, "501");
    clickOk(*window);
    EXPECT_EQ(alerts.texts.size(), 1u) << "a size beyond 500";
    EXPECT_TRUE(target.told.empty());

    // Choosing a line overwrites the refused 501 in the entry, so the second OK succeeds.
    chooseLine(*window, FontSizeWindow::kSizeList, sizes.findLineByText("36"));
    EXPECT_EQ(text(*window, FontSizeWindow::kSizeEntry), "36");
    clickOk(*window);
    EXPECT_EQ(BuiltInWindow::find<FontSizeWindow>(FontSizeWindow::kWindowId), nullptr);
    EXPECT_EQ(target.told, (std::vector<std::pair<int32_t, int32_t>>{{5, 36}}));
}

}  // namespace
}  // namespace pardo
