/*
 * Runs the file and colour commands of the menus against a real application in a temporary folder,
 * with the answers of the file dialogs scripted beforehand. A test queues its answers, dispatches
 * a command, and then compares the result, the noted alerts, the files on disk and what the
 * application has open. Dialogs take the answers in order, so one queue can serve several dialogs
 * or commands, and an answer still unread shows that no dialog asked for it. Refused names bring
 * the dialog back, which is why many scripts end with an empty answer that cancels it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"

#include "platform/File.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/library/windows/ClassBrowserLines.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/widgets/palette/ColourPaletteWindow.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/FileChoices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kOpenDataFile = 50;
constexpr int32_t kOpenCompanionDataFile = 52;
constexpr int32_t kColourMap = 70;
constexpr int32_t kCopyLibrary = 71;
constexpr int32_t kPrintFile = 91;
constexpr int32_t kImportFile = 92;

/// Commands of pardorun's menus as the menus send them, with the file dialogs answered by the test.
class MenuCommands : public testing::Test {
protected:
    // A constructor cannot use the fatal assertions, so a failed opening leaves the library null;
    // tests that need it check the pointer first.
    MenuCommands() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        library = openLibrary("STOCK.lbs", "class 1 Items\n    field code (Character 10)\n");
    }
    // Scripted answers and queued events live outside the fixture and would otherwise reach the
    // next test. Data files and libraries are closed here because the application, its hosts and
    // the service scopes still exist while the destructor's body runs.
    ~MenuCommands() override {
        test::forgetFileChoices();
        app.closeDataFile(nullptr);
        while (!app.libraries().empty()) app.closeLibrary(app.libraries().back().get());
        mainEventQueue().clear();
    }

    /// A new library with the classes of the text, open in the application.
    OpenLibrary* openLibrary(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).native();
        {
            // The inner block ends this file object, already closed, before the application opens
            // the same path.
            LibraryFile file(dataClient());
            EXPECT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
            test::buildLibraryText(file, text);
            (void)file.close();
        }
        OpenLibrary* opened = nullptr;
        EXPECT_EQ(app.openLibrary({.path = path}, &opened), 0);
        return opened;
    }

    /// Runs the command as its menu line does, with the message of a failed result shown.
    int16_t dispatch(int32_t command) {
        const int16_t result = dispatcher.runCommand(MenuCommandEvent(command));
        // Results from 100 up are message numbers and are shown; the small ones, such as kNotDone,
        // are only returned. A test that expects no alert thus also shows that no such number came
        // back.
        if (result >= 100) alertMessage(result);
        return result;
    }

    // Reads the file from disk and not through the open library, so a change that reached the file
    // cannot go unnoticed.
    std::string libraryBytes() const { return platform::readFile(library->path()); }

    kit::Desk desk;
    test::TempDir folder;
    // The application works in the temporary folder and so is declared after it: it is destroyed
    // first, while the folder still exists.
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher dispatcher;
    Service<CommandDispatcher>::Scope dispatcherScope{dispatcher};
    test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    test::RecordingHost outputHost;
    OutputRuntime output{outputHost};
    OutputRuntime::Scope outputScope{output};
    OpenLibrary* library = nullptr;
};

TEST_F(MenuCommands, ACopyOfTheLibraryReplacesTheChosenFileWithItsPermissionsAndTheLibraryStaysOpenAsItWas) {
    ASSERT_NE(library, nullptr);
    const fs::path copy = folder / "COPY.lbs";
    platform::replaceFile(copy, "an older file of that name");
    // These are the bits 0604, which a new file does not get under the usual umasks: 022 gives
    // 0644 and 077 gives 0600. Finding them on the copy means that they were carried over from the
    // older file.
    constexpr fs::perms kKept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(copy, kKept);
    const std::string before = libraryBytes();
    test::chooseFiles({(folder / "COPY").native()});  // the library's extension is added

    EXPECT_EQ(dispatch(kCopyLibrary), 0);
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    EXPECT_EQ(app.currentLibrary(), library);
    EXPECT_EQ(libraryBytes(), before);
    // A second, independent opening shows that the copy is a library that can be read, not merely
    // a file of the right name.
    LibraryFile copied(dataClient());
    ASSERT_EQ(copied.open(copy.native()), DataFileError::None);
    EXPECT_TRUE(copied.findClass("Items", {}));
    (void)copied.close();
    // The two entries are STOCK.lbs and COPY.lbs, so no temporary file of the copying stays
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(fs::status(copy).permissions(), kKept);
}

/// Each refused name is told of and the dialog comes back; nothing is written until a name is taken.
TEST_F(MenuCommands, ACopyOntoAnOpenLibraryOrWhereNoFileCanBeMadeIsToldOfAndTheDialogComesBack) {
    ASSERT_NE(library, nullptr);
    OpenLibrary* other = openLibrary("OTHER.lbs", "class 1 Orders\n");
    ASSERT_NE(other, nullptr);
    // The command copies the current library, so STOCK is made current again after OTHER was
    // opened.
    app.setCurrentLibrary(library, false);
    const std::string before = libraryBytes();
    const std::string otherBefore = platform::readFile(other->path());
    const fs::path noFolder = folder / "missing" / "COPY.lbs";
    // The first three answers are refused in turn: the library itself, another open library, and a
    // path in a folder that does not exist. The empty one cancels the dialog, which gives
    // kNotDone.
    test::chooseFiles({library->path(), other->path(), noFolder.native(), ""});

    EXPECT_EQ(dispatch(kCopyLibrary), CommandServices::kNotDone);
    ASSERT_EQ(alerts.texts.size(), 3u);
    EXPECT_EQ(alerts.texts[0], resourceText(TextId{18460}));
    EXPECT_EQ(alerts.texts[1], resourceText(TextId{18461}));
    // The system's reason may vary, so only the path is looked for in the text.
    EXPECT_NE(alerts.texts[2].find(noFolder.native()), std::string::npos) << alerts.texts[2];
    EXPECT_EQ(libraryBytes(), before);
    EXPECT_EQ(platform::readFile(other->path()), otherBefore);
    EXPECT_EQ(lastFileDialogResult(), 0);
}

/// A data file that the run has open is no place for a copy: its records would go where the run no longer reads.
TEST_F(MenuCommands, ACopyOntoAnOpenDataFileIsToldOfAndTheFileKeepsItsRecords) {
    ASSERT_NE(library, nullptr);
    const fs::path data = folder / "STOCK.df1";
    ASSERT_EQ(createDataFile(data.native()), DataFileError::None);
    test::chooseFiles({data.native()});
    ASSERT_EQ(dispatch(kOpenDataFile), 0);
    // The bytes are taken after the data file was opened, so the comparison covers the copy
    // command alone and not what opening may write.
    const std::string before = platform::readFile(data);
    test::chooseFiles({data.native(), ""});

    EXPECT_EQ(dispatch(kCopyLibrary), CommandServices::kNotDone);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find(data.native()), std::string::npos) << alerts.texts[0];
    EXPECT_EQ(platform::readFile(data), before);
}

/// A copy that cannot be written whole, as on a full disk, leaves the file of that name as it was and no part behind.
TEST_F(MenuCommands, ACopyThatFailsOnTheWayLeavesTheOldFileAndNoPartOfTheNewOne) {
    ASSERT_NE(library, nullptr);
    const fs::path copy = folder / "COPY.lbs";
    platform::replaceFile(copy, "the copy of yesterday");
    const std::string before = libraryBytes();
    // The library must be larger than the limit set below; a smaller one would be copied whole and
    // nothing would fail.
    ASSERT_GT(before.size(), 4096u);
    test::chooseFiles({copy.native(), ""});

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. A process without privileges may not raise its hard limit
    // again, and the old value has to come back after the command.
    const rlimit small{.rlim_cur = 4096, .rlim_max = limit.rlim_max};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, much as it would fail on a full disk. The signal
    // is therefore ignored before the limit is set and restored only after the limit is lifted.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for every file this process
    // writes, the test's own output included.
    const int16_t result = dispatch(kCopyLibrary);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, CommandServices::kNotDone);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(platform::readFile(copy), "the copy of yesterday");
    EXPECT_EQ(libraryBytes(), before);
    // STOCK.lbs and the old COPY.lbs are all that is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

/// While another process has the library open it cannot be locked for the copy: the command says so and asks for no
/// name.
TEST_F(MenuCommands, ALibraryThatAnotherProcessUsesIsNotCopied) {
    ASSERT_NE(library, nullptr);
    // Two pipes keep the processes in step: over the first the child says that it has the library
    // open, over the second it is told to let go.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    test::ForkedProcess other([&] {
        // The child connects to a server of its own, so the library is held by a second process
        // and not by another client of this one.
        DataFileServer server;
        LibraryFile opened(server.connect());
        const char opening = opened.open(library->path(), {}, {.shared = true}) == DataFileError::None ? 'y' : 'n';
        char released = 0;
        // The child waits in this read with the library still open, which keeps it in use for as
        // long as the parent's command runs.
        if (::write(ready[1], &opening, 1) != 1 || ::read(go[0], &released, 1) != 1) return 1;
        (void)opened.close();
        return 0;
    });
    char opening = 0;
    // Blocks until the child has tried the opening, so the command cannot run too early.
    ASSERT_EQ(::read(ready[0], &opening, 1), 1);
    ASSERT_EQ(opening, 'y');
    test::chooseFiles({(folder / "COPY.lbs").native()});

    EXPECT_EQ(dispatch(kCopyLibrary), static_cast<int16_t>(DataFileError::LibraryInUse));
    EXPECT_EQ(alerts.texts, std::vector<std::string>{std::string(resourceText(TextId{1277}))});
    // The scripted name is still the next line, so the command gave up before any dialog opened.
    EXPECT_EQ(nextScriptedDialogLine(), (folder / "COPY.lbs").native());
    // The child is let go before it is waited for; the other way round both would wait for ever.
    EXPECT_EQ(::write(go[1], "g", 1), 1);
    EXPECT_EQ(other.wait(), 0);
    for (const int end : {ready[0], ready[1], go[0], go[1]}) ::close(end);
}

TEST_F(MenuCommands, TheDataFileCommandOpensTheChosenFileOrMakesANewOneAndTellsOfAFailureOnce) {
    const fs::path existing = folder / "STOCK.df1";
    ASSERT_EQ(createDataFile(existing.native()), DataFileError::None);
    const fs::path junk = folder / "JUNK.df1";
    platform::replaceFile(junk, "no data file");
    // One script serves both commands. The first takes the junk, which is refused, and then the
    // existing file; the second takes the create button and the name for its save dialog.
    test::chooseFiles({junk.native(), existing.native(), "typed\tcreate", (folder / "NEW").native()});

    EXPECT_EQ(dispatch(kOpenDataFile), 0);
    ASSERT_EQ(alerts.texts.size(), 1u);  // the junk, named once, before the dialog came back
    EXPECT_NE(alerts.texts[0].find(junk.native()), std::string::npos) << alerts.texts[0];
    ASSERT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(app.dataFiles()[0].path, existing.native());

    EXPECT_EQ(dispatch(kOpenDataFile), 0);
    ASSERT_EQ(app.dataFiles().size(), 2u);
    // The name was chosen as NEW, so the extension was added. The new file joins the one already
    // open and becomes the current one.
    EXPECT_EQ(app.dataFiles()[1].path, (folder / "NEW.df1").native());
    EXPECT_EQ(app.currentDataFile(), app.dataFiles()[1].handle);
    EXPECT_TRUE(fs::exists(folder / "NEW.df1"));
}

/// The create button's save dialog asks before it takes the name of a file that exists: the new data file then takes
/// its place, but a data file that the run has open is not replaced, stays open and keeps its records.
TEST_F(MenuCommands, TheCreateButtonReplacesAFileItsDialogAgreedToButNotAnOpenDataFile) {
    const fs::path old = folder / "OLD.df1";
    platform::replaceFile(old, "last year's records");
    test::chooseFiles({"typed\tcreate", old.native()});
    EXPECT_EQ(dispatch(kOpenDataFile), 0);
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    ASSERT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(app.dataFiles()[0].path, old.native());
    // The old text is gone, so the file was made anew and not opened as it stood.
    EXPECT_NE(platform::readFile(old), "last year's records");

    const std::string before = platform::readFile(old);
    // The same answers as before now meet a file in use, so a third, empty one is needed to cancel
    // the dialog that comes back.
    test::chooseFiles({"typed\tcreate", old.native(), ""});
    EXPECT_EQ(dispatch(kOpenDataFile), CommandServices::kNotDone);
    ASSERT_EQ(alerts.texts.size(), 1u);  // the file in use, named, before the dialog came back
    EXPECT_NE(alerts.texts[0].find(old.native()), std::string::npos) << alerts.texts[0];
    ASSERT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(app.dataFiles()[0].path, old.native());
    EXPECT_EQ(platform::readFile(old), before);
}

/// The class browser's buttons open through the same dialogs as the menu lines: a file that does not open is named
/// once before the dialog comes back, and the data-file dialog's create button makes a new file.
TEST_F(MenuCommands, TheClassBrowserTellsOfAFileThatDoesNotOpenOnceAndCreatesADataFileThroughTheDialog) {
    ASSERT_NE(library, nullptr);
    ControlFieldFactory fields;
    // The browser is a window with fields, and the factory that makes them has to be installed
    // before it opens and stay until it closes.
    const Service<FieldFactory>::Scope fieldScope(fields);
    ClassBrowser* browser = ClassBrowser::openClassBrowser(&library->file());
    ASSERT_NE(browser, nullptr);
    const fs::path junk = folder / "JUNK.lbs";
    platform::replaceFile(junk, "neither a library nor a data file");

    // The filter decides what the Open button opens. The same junk file is offered under both
    // filters, first as a library and then as a data file.
    browser->setFilter(browser_filter::kLibraries);
    test::chooseFiles({junk.native(), ""});
    browser->runControl(ClassBrowser::kOpen, false);
    ASSERT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
    EXPECT_NE(alerts.texts[0].find(junk.native()), std::string::npos) << alerts.texts[0];
    EXPECT_EQ(app.libraries().size(), 1u);

    alerts.texts.clear();
    browser->setFilter(browser_filter::kDataFiles);
    test::chooseFiles({junk.native(), "typed\tcreate", (folder / "NEW").native()});
    browser->runControl(ClassBrowser::kOpen, false);
    ASSERT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
    EXPECT_NE(alerts.texts[0].find(junk.native()), std::string::npos) << alerts.texts[0];
    ASSERT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(app.dataFiles()[0].path, (folder / "NEW.df1").native());
    // Closed by hand, while the field factory declared above is still there.
    browser->closeWindow();
}

/// The library's own data file asks for no other once it is open.
TEST_F(MenuCommands, TheLibrarysOwnDataFileOpensWithoutADialog) {
    ASSERT_NE(library, nullptr);
    // The file lies beside STOCK.lbs and shares its name, which is how the command finds it
    // without asking.
    ASSERT_EQ(createDataFile((folder / "STOCK.YD1").native()), DataFileError::None);
    test::chooseFiles({"left for the next dialog"});
    dispatch(kOpenCompanionDataFile);
    EXPECT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(nextScriptedDialogLine(), "left for the next dialog");
}

TEST_F(MenuCommands, ThePrintFileAndTheImportFileAreTheFilesChosen) {
    const fs::path printed = folder / "printed.txt";
    const fs::path source = folder / "rows.txt";
    const fs::path missing = folder / "missing.txt";
    platform::replaceFile(source, "first row\r\nsecond row\r\n");
    // The first answer belongs to the print file and lacks its extension; the other two belong to
    // the import file, of which the missing one is refused.
    test::chooseFiles({(folder / "printed").native(), missing.native(), source.native()});

    EXPECT_EQ(dispatch(kPrintFile), 0);
    OutputDestinations& destinations = output.destinations();
    EXPECT_EQ(destinations.destinationFileName(DestinationCode::File, true), printed.native());
    ASSERT_EQ(destinations.writeDestination(DestinationCode::File, "a line", true), OutputError::None);
    // The file is closed before its bytes are read, so that the line is sure to be on disk.
    destinations.closeReportDestination(DestinationCode::File);
    EXPECT_EQ(platform::readFile(printed), "a line\r\n");

    EXPECT_EQ(dispatch(kImportFile), 0);
    ASSERT_EQ(alerts.texts.size(), 1u);  // the missing file, before the dialog came back
    EXPECT_NE(alerts.texts[0].find(missing.native()), std::string::npos) << alerts.texts[0];
    std::string line;
    ASSERT_EQ(destinations.readDestination(DestinationCode::ImportFile, 0, false, false, line), OutputError::None);
    // The source ends its lines with CR LF, and neither character is part of the line that is
    // read.
    EXPECT_EQ(line, "first row");
    destinations.closeReportDestination(DestinationCode::ImportFile);
}

TEST_F(MenuCommands, ACancelledDialogDoesNothing) {
    // With nothing scripted a dialog finds no answer and counts as cancelled, so one empty script
    // does for all four commands.
    test::chooseFiles({});
    for (const int32_t command : {kOpenDataFile, kCopyLibrary, kPrintFile, kImportFile})
        EXPECT_EQ(dispatch(command), CommandServices::kNotDone) << command;
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_TRUE(app.dataFiles().empty());
    EXPECT_EQ(output.destinations().checkReportDestination(DestinationCode::File, true), OutputError::FileNotOpen);
    // The one entry is STOCK.lbs, so no command made a file before its dialog was answered.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(MenuCommands, TheColourMapCommandOpensThePaletteOfTheCurrentLibrary) {
    ASSERT_NE(library, nullptr);
    ControlFieldFactory fields;
    const Service<FieldFactory>::Scope fieldScope(fields);
    EXPECT_EQ(dispatch(kColourMap), 0);
    NativeWindow* shown = findWindowById(ColourPaletteWindow::kWindowId);
    ASSERT_NE(shown, nullptr);
    auto* palette = dynamic_cast<ColourPaletteWindow*>(shown->windowObject());
    ASSERT_NE(palette, nullptr);
    // The addresses are compared: the palette must work on the very file object that the
    // application has open, not on a second opening of the same path.
    EXPECT_EQ(&palette->library(), &library->file());
    shown->closeWindow(true);
}

}  // namespace
}  // namespace pardo
