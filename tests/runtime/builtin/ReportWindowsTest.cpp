#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/windows/ReportOutput.h"
#include "support/BuiltInTesting.h"
#include "tests/support/FileChoices.h"

namespace pardo {
namespace {

class ReportWindows : public builtin_test::BuiltInWindowTest {
protected:
    ReportWindows() : BuiltInWindowTest(kit::Desk::Road::Desktop) {}
    ReportDestinationWindow* destinationWindow() { return shown<ReportDestinationWindow>(90); }
    PageSettingsWindow* pageSettings() { return shown<PageSettingsWindow>(94); }
    bool checked(BuiltInWindow& window, int32_t id) { return fieldCheckState().isChecked(*window.findChild(id)); }
    bool visible(BuiltInWindow& window, int32_t id) { return window.findChild(id)->isShown(); }

    ReportOutput output;
    Service<ReportOutput>::Scope outputScope{output};
    MethodEngineLink engine;
    Service<MethodEngineLink>::Scope engineScope{engine};
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
};

TEST_F(ReportWindows, TheDestinationWindowShowsTheSettingsButtonForTheFileAndThePortOnly) {
    output.setReportDestination(7);
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    ReportDestinationWindow* window = destinationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(checked(*window, 6)) << "destination 7 is the sixth button";
    EXPECT_FALSE(visible(*window, ReportDestinationWindow::kSettingsButton));
    clickControl(*window, 3);
    EXPECT_EQ(window->chosenDestination(), 2);
    EXPECT_TRUE(visible(*window, ReportDestinationWindow::kSettingsButton));
    clickControl(*window, 1);
    EXPECT_FALSE(visible(*window, ReportDestinationWindow::kSettingsButton));
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    EXPECT_EQ(destinationWindow(), window) << "one window only";
}

TEST_F(ReportWindows, CancelKeepsTheDestinationAndClearsTheFlag) {
    output.setReportDestination(1);
    engine.setCommandFlag(true);
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    clickControl(*destinationWindow(), 5);
    clickCancel(*destinationWindow());
    EXPECT_EQ(destinationWindow(), nullptr);
    EXPECT_EQ(output.reportDestination(), 1);
    EXPECT_FALSE(engine.commandFlag());
}

TEST_F(ReportWindows, OkMakesTheChosenDestinationCurrentAndSetsTheFlag) {
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    clickControl(*destinationWindow(), 7);
    clickOk(*destinationWindow());
    EXPECT_EQ(destinationWindow(), nullptr);
    EXPECT_EQ(output.reportDestination(), 5);
    EXPECT_TRUE(engine.commandFlag());
}

TEST_F(ReportWindows, AFileDialogThatIsCancelledKeepsTheDestination) {
    // No file name is scripted, so the dialog is cancelled.
    output.setReportDestination(1);
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    clickControl(*destinationWindow(), 3);
    clickOk(*destinationWindow());
    EXPECT_EQ(output.reportDestination(), 1);
    EXPECT_FALSE(engine.commandFlag());
    EXPECT_EQ(selectReportDestination(28004), 0);
    EXPECT_EQ(output.reportDestination(), 1);
    EXPECT_EQ(selectReportDestination(28003), 0);
    EXPECT_EQ(output.reportDestination(), 7);
}

/// The output of a run whose print file opens as the dialog's work, as a run's does: one name cannot be made.
class PrintFileOutput final : public ReportOutput {
public:
    static constexpr int kCannotMake = 1002;
    int openOutputFile(const std::string& name) override {
        tried.push_back(name);
        return name == refused ? kCannotMake : ReportOutput::openOutputFile(name);
    }
    std::string refused;
    std::vector<std::string> tried;
};

class NotedAlerts final : public DataFileHost {
public:
    void alert(std::string_view message) override { alerts.emplace_back(message); }
    std::vector<std::string> alerts;
};

/// A print file that does not open is told of and the dialog comes back; the destination changes only once a file
/// has opened.
TEST_F(ReportWindows, TheFileDestinationIsChosenOnlyOnceItsFileOpens) {
    PrintFileOutput files;
    files.refused = "/nowhere/report.txt";
    const Service<ReportOutput>::Scope filesScope(files);
    NotedAlerts alerts;
    const Service<DataFileHost>::Scope alerting(alerts);
    files.setReportDestination(1);
    test::chooseFiles({files.refused, ""});
    EXPECT_EQ(selectReportDestination(28004), 0);
    EXPECT_EQ(files.reportDestination(), 1);
    EXPECT_EQ(files.tried, std::vector<std::string>{files.refused});
    EXPECT_EQ(alerts.alerts.size(), 1u);

    test::chooseFiles({"printed.txt"});
    EXPECT_EQ(selectReportDestination(28004), 0);
    test::forgetFileChoices();
    EXPECT_EQ(files.reportDestination(), ReportOutput::kFile);
    EXPECT_EQ(files.outputFileName(), "printed.txt");
}

/// The output of a run as far as its text destinations go: which of the file and the port are open, and set-up
/// dialogs that answer as scripted. A report reaches its destination only while that is open.
class TextDestinationsOutput final : public ReportOutput {
public:
    static constexpr int kCancelled = 1;
    int openOutputFile(const std::string& name) override {
        open[kFile] = true;
        return ReportOutput::openOutputFile(name);
    }
    void closeReportDestination(int destination) override { open[destination] = false; }
    int printerSetupDialog(WindowObject* /*window*/) override { return confirms ? 0 : kCancelled; }
    int portSetupDialog(WindowObject* /*window*/) override {
        if (!confirms) return kCancelled;
        open[kPort] = true;
        return 0;
    }
    bool reportReachesDestination() const {
        const int destination = reportDestination();
        return !hasPageSettings(destination) || open[destination];
    }
    bool confirms = true;
    std::array<bool, kLastDestination + 1> open{};
};

class TextDestinations : public ReportWindows {
protected:
    TextDestinations() {
        test::chooseFiles({"first.txt"});
        EXPECT_EQ(selectReportDestination(28004), 0);
        test::forgetFileChoices();
        EXPECT_TRUE(texts.open[ReportOutput::kFile]);
    }
    ~TextDestinations() override { test::forgetFileChoices(); }

    void chooseInWindow(int32_t button) {
        ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
        clickControl(*destinationWindow(), button);
        clickOk(*destinationWindow());
        EXPECT_EQ(destinationWindow(), nullptr);
    }

    TextDestinationsOutput texts;
    Service<ReportOutput>::Scope textsScope{texts};
};

/// A set-up that is cancelled, in the window or from the menu, leaves the file chosen before it open and current.
TEST_F(TextDestinations, ACancelledSetUpKeepsTheCurrentFileOpen) {
    // No file name is scripted, so the file dialog is cancelled too.
    texts.confirms = false;
    struct Choice {
        const char* what;
        int32_t button;
        int32_t command;
    };
    for (const Choice choice : {Choice{"File...", 3, 28004}, {"Port...", 4, 28005}, {"printer", 1, 28001}}) {
        SCOPED_TRACE(choice.what);
        chooseInWindow(choice.button);
        EXPECT_FALSE(engine.commandFlag());
        EXPECT_EQ(selectReportDestination(choice.command), 0);
        EXPECT_EQ(texts.reportDestination(), ReportOutput::kFile);
        EXPECT_EQ(texts.outputFileName(), "first.txt");
        EXPECT_TRUE(texts.reportReachesDestination());
    }
}

/// Once another destination is set up, the file is closed; a destination without a set-up closes both.
TEST_F(TextDestinations, AConfirmedSetUpClosesTheOtherTextDestination) {
    chooseInWindow(4);
    EXPECT_TRUE(engine.commandFlag());
    EXPECT_EQ(texts.reportDestination(), ReportOutput::kPort);
    EXPECT_TRUE(texts.reportReachesDestination());
    EXPECT_FALSE(texts.open[ReportOutput::kFile]);

    EXPECT_EQ(selectReportDestination(28002), 0);
    EXPECT_EQ(texts.reportDestination(), 1);
    EXPECT_FALSE(texts.open[ReportOutput::kPort]);
}

/// A menu line's or a button's text as the user reads it: without its marks, its dots and its command number.
std::string shownLabel(std::string_view text) {
    std::string label;
    for (const char c : text.substr(0, text.find_first_of(". 0123456789")))
        if (c != '&') label += c;
    return label;
}

TEST_F(ReportWindows, EachLineOfTheDestinationMenuChoosesTheDestinationThatItNames) {
    // The lines that choose without a dialog first; the destination window's button of each says what it chose.
    for (const int32_t command : {28002, 28003, 28006, 28007}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(selectReportDestination(command), 0);
        ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
        ReportDestinationWindow* window = destinationWindow();
        ASSERT_NE(window, nullptr);
        int32_t button = 0;
        for (int32_t id = 1; id <= 7; ++id)
            if (checked(*window, id)) button = id;
        ASSERT_NE(button, 0);
        EXPECT_EQ(shownLabel(resourceText(TextId{command})), shownLabel(window->findChild(button)->text()));
        clickCancel(*window);
    }
    // The first line opens the printer's set-up, which the printer's button stands for.
    ASSERT_EQ(openReportDestinationWindow(nullptr), 0);
    EXPECT_EQ(shownLabel(resourceText(TextId{28001})), shownLabel(destinationWindow()->findChild(1)->text()));
    clickCancel(*destinationWindow());
}

TEST_F(ReportWindows, PageSettingsShowTheDefaultsForAnEmptyWordAndStoreWhatWasTyped) {
    ASSERT_EQ(openPageSettings(ReportOutput::kFile), 0);
    PageSettingsWindow* window = pageSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(checked(*window, 10));
    EXPECT_FALSE(checked(*window, 20));
    EXPECT_EQ(window->findChild(12)->text(), "66");
    EXPECT_EQ(window->findChild(22)->text(), "80");
    EXPECT_FALSE(visible(*window, 12));
    clickOk(*window);
    EXPECT_EQ(output.pageSettingsWord(ReportOutput::kFile), 0u);

    ASSERT_EQ(openPageSettings(ReportOutput::kPort), 0);
    window = pageSettings();
    clickControl(*window, 10);
    EXPECT_TRUE(visible(*window, 12));
    clickControl(*window, 11);
    typeInto(*window, 12, "100");
    clickOk(*window);
    EXPECT_EQ(output.pageSettingsWord(ReportOutput::kPort), 100u + 1024u);
    EXPECT_EQ(output.pageSettingsWord(ReportOutput::kFile), 0u);
}

TEST_F(ReportWindows, PageSettingsAreOnlyForTheFileAndThePort) {
    EXPECT_NE(openPageSettings(1), 0);
    EXPECT_EQ(pageSettings(), nullptr);
}

TEST_F(ReportWindows, ACheckBoxShowsItsEntryAndOkStoresTheWord) {
    ASSERT_EQ(openPageSettings(ReportOutput::kPort), 0);
    PageSettingsWindow* window = pageSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(visible(*window, 12));
    clickControl(*window, 10);
    EXPECT_TRUE(checked(*window, 10));
    EXPECT_TRUE(visible(*window, 12));
    clickOk(*window);
    EXPECT_EQ(pageSettings(), nullptr);
    EXPECT_EQ(output.pageSettingsWord(ReportOutput::kPort), 66u);
}

// The press that brings a built-in window to the front also reaches the control under it.
TEST_F(ReportWindows, TheFirstPressOnAWindowBehindBringsItForwardAndActsOnItsControl) {
    ASSERT_EQ(openPageSettings(ReportOutput::kPort), 0);
    PageSettingsWindow* window = pageSettings();
    ASSERT_NE(window, nullptr);
    const ScreenRect frame = window->nativeWindow()->getRect();
    desk.open(std::make_unique<kit::KitWindow>("Other", 0xFFFFFF, desk.log),
              {frame.right + 10, frame.top, frame.right + 110, frame.top + 60},
              static_cast<uint16_t>(WindowKind::Document));
    desk.run();
    ASSERT_NE(frontWindow(), window->nativeWindow());
    clickControl(*window, 10);
    EXPECT_EQ(frontWindow(), window->nativeWindow());
    EXPECT_TRUE(checked(*window, 10));
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(PlatformFeatures, AreThoseOfTheNewestPlatformWithoutHighContrast) {
    for (const uint8_t mask : {0x00, 0x01, 0x40, 0xFF}) EXPECT_EQ(platformFeatureFlags(mask), 0x3F) << int(mask);
}

}  // namespace
}  // namespace pardo
