/*
 * Checks the file dialogs, the filter text and the reading of a pasted file. The dialog tests
 * queue their answers with chooseFiles, and the calls that follow use them up in order, so one
 * queue may serve several calls. The fixture installs a RecordedAlerts as the DataFileHost
 * service, which turns messages into a list to compare. runFileDialog gives back a choice, while
 * runFileDialogUse also runs the caller's work on it and asks again when that fails.
 */
#include "runtime/desktop/dialogs/FileDialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/FileChoices.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

namespace fs = std::filesystem;

/// Keeps the alerts that would have been shown.
class RecordedAlerts : public DataFileHost {
public:
    void alert(std::string_view message) override { alerts.emplace_back(message); }
    std::vector<std::string> alerts;
};

class FileDialogs : public testing::Test {
protected:
    test::TempDir folder;
    RecordedAlerts host;
    Service<DataFileHost>::Scope scope{host};
};

TEST_F(FileDialogs, ASaveWhoseWorkFailsLeavesTheOldFile) {
    const fs::path stock = folder / "stock.lbs";
    platform::replaceFile(stock, "the old library");
    test::chooseFiles({stock.native(), stock.native(), ""});
    const auto copyInto = [](bool succeed) {
        return [succeed](const std::string& name) {
            // The work writes to file.path(), not to the chosen name, and commit() puts the result
            // in place of the old file. Returning before it leaves the old library as it was.
            ReplacingFile file(name);
            platform::replaceFile(file.path(), "the new library");
            constexpr int kShortWrite = 1208;
            if (!succeed) return kShortWrite;
            return file.commit() ? 0 : kShortWrite;
        };
    };
    const FileDialogSetup& setup = fileDialogSetup(FileDialogUse::CopyLibrary);

    std::string name;
    int attempts = 0;
    // A result other than 0 counts as a failure: the first attempt gives 1208, so an alert is
    // shown and the dialog asks again; the second gives 0, which becomes the result of the whole
    // use.
    EXPECT_EQ(
        runFileDialogUse(setup, name, [&](const std::string& chosen) { return copyInto(++attempts > 1)(chosen); }), 0);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(host.alerts.size(), 1);  // the failure, before the dialog came back
    EXPECT_EQ(platform::readFile(stock), "the new library");
    EXPECT_EQ(lastFileDialogResult(), 1);

    platform::replaceFile(stock, "the old library");
    EXPECT_EQ(runFileDialogUse(setup, name, copyInto(false)), std::nullopt);  // the failure, then a cancel
    EXPECT_EQ(platform::readFile(stock), "the old library");
    EXPECT_EQ(lastFileDialogResult(), 0);
    // One directory entry, stock.lbs itself, shows that an abandoned replacement leaves no second
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(FileDialogs, AFileThatCannotBeReplacedIsRefusedAndTheDialogComesBack) {
    if (::getuid() != 0) GTEST_SKIP() << "the superuser may replace any file; the test runs as another user";
    const fs::path locked = folder / "locked.lbs";
    platform::replaceFile(locked, "kept");
    const fs::path free = folder / "free" / "new";  // no extension: the library's is added
    // Replacing a file needs write permission on its directory. The test's folder becomes 0755, so
    // another user can reach locked.lbs but not replace it, while the folder of the second choice
    // is open to everyone.
    fs::create_directories(free.parent_path());
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(free.parent_path().c_str(), 0777);
    test::chooseFiles({locked.native(), free.native()});
    // Giving up the superuser cannot be undone, so it happens in a child process. Exit codes 3 to
    // 6 tell which step went wrong; 0 means that the second name was accepted after exactly one
    // alert.
    test::ForkedProcess other([&] {
        constexpr uid_t kNobody = 65534;
        // The group goes first, since a process that has given up its user id may no longer change
        // its group.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 3;
        std::string name;
        if (!runFileDialog(fileDialogSetup(FileDialogUse::NewLibrary), name)) return 4;
        if (host.alerts != std::vector<std::string>{"The file " + locked.native() + " cannot be deleted."}) return 5;
        return name == free.native() + ".lbs" ? 0 : 6;
    });
    EXPECT_EQ(other.wait(), 0);
}

TEST_F(FileDialogs, ACancelEndsTheUseWithoutWork) {
    // An empty queue acts as a cancel: the work is not called and name keeps the text it came
    // with.
    test::chooseFiles({});
    std::string name = "proposed";
    bool worked = false;
    EXPECT_FALSE(runFileDialogUse(fileDialogSetup(FileDialogUse::OpenLibrary), name, [&](const std::string&) {
        worked = true;
        return 0;
    }));
    EXPECT_FALSE(worked);
    EXPECT_EQ(name, "proposed");
}

TEST_F(FileDialogs, TheCreateButtonAsksForANewFileAndACancelBringsTheOpenDialogBack) {
    const fs::path existing = folder / "stock.df1";
    platform::replaceFile(existing, "records");
    // The word after the tab names the button pressed. The first call uses three answers: create,
    // a cancel of the new-file dialog, then the existing file. The second call uses the last two,
    // and the name without an extension gets .df1.
    test::chooseFiles({"typed\tcreate", "", existing.native(), "typed\tcreate", (folder / "new").native()});
    const FileDialogSetup& setup = fileDialogSetup(FileDialogUse::OpenDataFile);
    std::string name;
    FileDialogChoice choice;
    ASSERT_TRUE(runFileDialog(setup, name, &choice));
    EXPECT_EQ(name, existing.native());
    EXPECT_FALSE(choice.create);
    ASSERT_TRUE(runFileDialog(setup, name, &choice));
    EXPECT_EQ(name, (folder / "new.df1").native());
    EXPECT_TRUE(choice.create);
}

TEST_F(FileDialogs, TheOpenModeIsChosenAndTheCurrentLibrarysFileIsOnlyPointedOut) {
    const fs::path current = folder / "current.lbs";
    // The number after the tab is the chosen mode. The second answer has none and must give 0, not
    // the 1 that the first call left in choice.
    test::chooseFiles({current.native() + "\t1", (folder / "other.lbs").native()});
    const auto isCurrent = [&](const std::string& name) { return name == current.native(); };
    const FileDialogSetup& setup = fileDialogSetup(FileDialogUse::CopyClassesTarget);
    std::string name;
    FileDialogChoice choice;
    ASSERT_TRUE(runFileDialog(setup, name, &choice, isCurrent));
    EXPECT_EQ(name, current.native());
    EXPECT_EQ(choice.mode, 1);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"This is the file of the current library."});
    ASSERT_TRUE(runFileDialog(setup, name, &choice, isCurrent));
    EXPECT_EQ(choice.mode, 0);
    EXPECT_EQ(host.alerts.size(), 1);
}

TEST(FileFilters, PairsOfLabelAndPatterns) {
    const auto filters = parseFileFilter("Web pages (*.htm)|*.htm;*.html|All files (*.*)|*.*|");
    // The text is cut at the bars and read in pairs. The pattern *.* becomes an empty list, and a
    // label with no pattern after it, as in Odd|, yields no pair.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].label, "Web pages (*.htm)");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.htm", "*.html"}));
    EXPECT_TRUE(filters[1].patterns.empty());
    EXPECT_TRUE(parseFileFilter("").empty());
    EXPECT_EQ(parseFileFilter("Odd|").size(), 0);
    EXPECT_EQ(exchangeDialogSetup(true, 2).extension, TextId{447});
    EXPECT_EQ(exchangeDialogSetup(false, 9).extension, std::nullopt);
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(PasteFromFile, TextOrAPictureOfTheChosenFormat) {
    const auto& formats = builtInPasteFormats();
    EXPECT_EQ(pasteFilter(formats),
              "Text files (*.txt)|*.txt|Bitmap (*.bmp)|*.bmp|Metafile (*.wmf)|*.wmf|Enhanced metafile (*.emf)|*.emf|");
    test::TempDir folder;
    platform::replaceFile(folder / "a.emf", "EMF!");
    platform::replaceFile(folder / "empty.txt", "");

    // The index picks the format, counted from 0 in the order of the filter. The file's extension
    // has no say, as reading a.emf with index 0 as text shows further down.
    const auto picture = readPastedFile(folder / "a.emf", 3, formats);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->kind, 18);
    // A 16-byte header comes before the picture's own data: 16 + 4 = 20.
    ASSERT_EQ(picture->block.size(), 20);
    EXPECT_EQ(picture->block[1], 8);
    EXPECT_EQ(picture->block[2], 3);
    EXPECT_EQ(std::string(picture->block.begin() + 16, picture->block.end()), "EMF!");

    const auto text = readPastedFile(folder / "a.emf", 0, formats);
    EXPECT_EQ(text->kind, 16);
    EXPECT_EQ(text->block.size(), 4);
    // An empty text file still counts as read and gives four zero bytes, unlike a file that does
    // not exist or an index past the four formats, which give nothing.
    EXPECT_EQ(readPastedFile(folder / "empty.txt", 0, formats)->block, std::vector<uint8_t>(4));
    EXPECT_FALSE(readPastedFile(folder / "missing.txt", 0, formats));
    EXPECT_FALSE(readPastedFile(folder / "a.emf", 4, formats));

    // A metafile file gets its extents record in front, from its placeable header.
    const std::string wmf =
        platform::readFile(test::sourcePath("tests/runtime/desktop/metafiles/fixtures/drawing.wmf"));
    platform::replaceFile(folder / "a.wmf", wmf);
    const auto metafile = readPastedFile(folder / "a.wmf", 2, formats);
    ASSERT_TRUE(metafile);
    EXPECT_EQ(metafile->block[1], 3);
    EXPECT_EQ(metafile->block[2], 2);
    const std::optional<MetafilePlacement> placement = metafilePlacement(metafile->block);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->width, 8000);
    EXPECT_EQ(placement->height, 5000);
    constexpr size_t kPlaceableHeader = 22;
    // The placeable header supplies the extents and is then dropped, so what follows dataOffset is
    // 22 bytes shorter than the file.
    EXPECT_EQ(metafile->block.size() - placement->dataOffset, wmf.size() - kPlaceableHeader);
}

}  // namespace
}  // namespace pardo
