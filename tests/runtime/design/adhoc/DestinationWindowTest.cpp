/*
 * Drives the destination window through simulated clicks and checks which destination and format
 * its print request receives. The fixture builds a desk and an output runtime, then opens the
 * window with a request that appends each answer to a shared vector. Tests act through the
 * fixture's helpers, let posted work run, and compare the whole vector, so a missing, wrong or
 * repeated answer fails. Closing without a choice also counts as an answer, recorded as NoOutput.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/destinations/RecordingHost.h"
#include "../../support/UserHand.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// Where a print went: its destination and output format, in the order of the runs.
struct Print {
    DestinationCode code;
    int format;
    bool operator==(const Print&) const = default;
};

class RecordedRequest final : public ReportPrintRequest {
public:
    // Keeps a reference, so the vector must outlive the request, which the window owns once
    // opened.
    explicit RecordedRequest(std::vector<Print>& prints) : m_prints(prints) {}

protected:
    void print(DestinationCode code, int format) override { m_prints.push_back({code, format}); }

private:
    std::vector<Print>& m_prints;
};

/// The destination window asked for a recorded print, on the offscreen desk with an output layer.
class Destinations : public testing::Test {
protected:
    Destinations() {
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(kit::openOffscreenDisplay());
        openDestinationWindow(std::make_unique<RecordedRequest>(prints));
        desk.run();
    }
    ~Destinations() override {
        // Windows are closed here, while the members still exist: an unanswered request writes to
        // prints as it is released, and prints is the first member destroyed. The handles are
        // gathered first so that the walk never continues from a window already closed.
        std::vector<NativeWindow*> open;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();
    }

    // Null once the window has closed, which the tests use to detect closing.
    DestinationWindow* window() { return BuiltInWindow::find<DestinationWindow>(DestinationWindow::kWindowId); }
    /// A click on a control of the window; what it posts runs too.
    void click(int32_t id) {
        hand.click(*window(), id);
        settle();
    }
    void settle() {
        desk.run();
        // Runs events until none is left, including those queued by earlier ones.
        while (mainEventQueue().runOne()) {
        }
    }
    // Needs an open window; a control of another type would throw std::bad_cast.
    ListField& formats() { return dynamic_cast<ListField&>(*window()->findChild(DestinationWindow::kFormats, true)); }

    // Declaration order matters: hand takes desk, and each scope follows the object it is given,
    // so on teardown the scope ends before that object is destroyed.
    kit::Desk desk{1000, 800, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    test::RecordingHost host;
    OutputRuntime output{host, nullptr, false};
    OutputRuntime::Scope outputScope{output};
    std::vector<Print> prints;
};

TEST_F(Destinations, TheListOffersTheOutputFormatsAndTheClipboardTakesTheChosenOne) {
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(formats().lineText(1), std::string(resourceText(TextId{DestinationWindow::kFirstFormatText})));
    EXPECT_GT(formats().lineCount(), 1);
    EXPECT_EQ(formats().currentLine(), 1);
    EXPECT_TRUE(window()->findChild(DestinationWindow::kFeatureTarget, true)->isDisabled());
    hand.clickLine(formats(), 3);
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        (void)desk.grab().savePng(std::string(shots) + "/report-destination.png");
    click(DestinationWindow::kClipboard);
    EXPECT_EQ(prints, (std::vector<Print>{{DestinationCode::Clipboard, 3}}));
    EXPECT_EQ(window(), nullptr);
}

TEST_F(Destinations, ClosedWithoutAChoiceTheWindowReleasesTheRequestAtOnce) {
    hand.cancel();
    settle();
    EXPECT_EQ(prints, (std::vector<Print>{{DestinationCode::NoOutput, ReportPrintRequest::kFirstFormat}}));
    EXPECT_EQ(output.jobs().size(), 0u);
}

TEST_F(Destinations, AFileChosenInTheDialogBecomesTheCurrentDestination) {
    test::TempDir folder;
    const std::string file = (folder / "report.txt").string();
    ::setenv("QUELVANE_FILE_CHOICES", (file + "\n").c_str(), 1);
    // The click also settles, so the variable stays set until the posted work has run; it is then
    // cleared to keep it from later tests in the process.
    click(DestinationWindow::kFile);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    // No list line was clicked, so the format is the initially current line, 1.
    EXPECT_EQ(prints, (std::vector<Print>{{DestinationCode::File, 1}}));
    EXPECT_EQ(output.destinations().settings().code, DestinationCode::File);
    EXPECT_EQ(output.destinations().checkReportDestination(DestinationCode::File, true), OutputError::None);
}

TEST_F(Destinations, ThePortWindowItOpensAnswersItInsteadOfClosingIt) {
    click(DestinationWindow::kPort);
    auto* port = BuiltInWindow::find<PortSettingsWindow>(PortSettingsWindow::kWindowId);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(frontWindow(), port->nativeWindow());
    ASSERT_NE(window(), nullptr) << "the port window came to the front and the destination window stays";
    // Opening the port window alone must not answer the request, neither with Port nor with
    // NoOutput.
    EXPECT_TRUE(prints.empty());
    window()->notify(DestinationWindow::kDestinationChosen, 0, 0);  // as the port window does once its port is open
    settle();
    EXPECT_EQ(prints, (std::vector<Print>{{DestinationCode::Port, 1}}));
}

TEST_F(Destinations, AnyOtherWindowInFrontClosesItAndReleasesTheRequest) {
    ASSERT_NE(window(), nullptr);
    // Unlike the port window, this one was not opened by the destination window, so its coming to
    // the front counts as leaving without a choice.
    desk.open(std::make_unique<kit::KitWindow>("other", 0xFFFFFF, desk.log), {10, 10, 200, 100}, 0);
    settle();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(prints, (std::vector<Print>{{DestinationCode::NoOutput, 1}}));
}

}  // namespace
}  // namespace pardo
