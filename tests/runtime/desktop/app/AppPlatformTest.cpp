/*
 * Runs the desktop platform object against a throwaway home, so that what it stores, opens or
 * registers can be read back from disk. The fixture points two environment variables into that
 * home before a test body starts; a test then builds its own platform object or calls the
 * association writer with the fixture's program folder. The fixture only names that folder, and
 * the tests that need it on disk create it.
 */
#include "runtime/desktop/app/AppPlatform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/File.h"
#include "runtime/desktop/app/FileAssociation.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

namespace fs = std::filesystem;

class Platform : public testing::Test {
protected:
    Platform() {
        ::setenv("QUELVANE_HOME", (home / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    }
    ~Platform() override {
        ::unsetenv("QUELVANE_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }

    // Must stay declared before programFolder, whose initialiser uses it; both are ready before
    // the constructor's body runs.
    test::TempDir home;
    // The space in the name puts quoting and path handling to the test.
    fs::path programFolder = home / "My Program";
};

TEST_F(Platform, SettingsLieUnderTheProductAndTheProgramsFolder) {
    const AppPlatform platform(programFolder);
    const SettingsStore& settings = platform.settings();
    // With its slashes turned to dots the folder forms a single key level: /tmp/a/My Program
    // becomes .tmp.a.My Program.
    std::string folderPart = programFolder.native();
    std::ranges::replace(folderPart, '/', '.');
    EXPECT_EQ(settings.keyPath("General", true), "Software\\ZARNO\\Quelvane V1\\" + folderPart + "\\General");
    EXPECT_EQ(settings.keyPath("General", false), "Software\\ZARNO\\Quelvane V1\\General");

    const struct {
        std::string stored;
        bool flag;
    } cases[] = {{"1", true}, {"-3", true}, {"0", false}, {"00", false}, {"yes", false}, {"", false}};
    for (const auto& [stored, flag] : cases) {
        ASSERT_TRUE(settings.write("General", "NoTextConversion", stored));
        EXPECT_EQ(settings.readFlag(TextId{22096}), flag) << stored;
    }
    EXPECT_EQ(settings.read("General", "NoTextConversion", false), "");
}

TEST_F(Platform, StartingUpSetsTheLooksFontsAndCaptionTitles) {
    fs::create_directories(programFolder);
    // The window manager is shared, so a painter left by earlier code would let the check after
    // init pass for nothing.
    windowManager().setCaptionTextPainter(nullptr);
    AppPlatform platform(programFolder);
    HostRequests requests;
    ASSERT_EQ(platform.init(ProgramArguments(""), requests), 0);
    ASSERT_TRUE(platform.isNewLook());
    EXPECT_EQ(defaultFont(1).faceName(), "Helv");
    for (const int row : {2, 5, 6, 7}) EXPECT_EQ(defaultFont(row).faceName(), "MS Sans Serif") << row;
    EXPECT_NE(windowManager().captionTextPainter(), nullptr);
    EXPECT_TRUE(windowManager().hasClientEdge());  // the new look's main window, hosted by nobody
}

TEST_F(Platform, HelpOpensThroughTheViewerWithoutAShell) {
    // A viewer that writes down the one argument it was given.
    const fs::path bin = home / "bin";
    fs::create_directories(bin);
    const fs::path seen = home / "seen";
    // printf adds no newline, so the recorded argument can be compared exactly.
    platform::replaceFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen.native() + "'\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    // Copied before setenv, which may invalidate the pointer that getenv returned. The script's
    // folder goes first in PATH to win over an installed xdg-open.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.native() + ":" + path).c_str(), 1);

    fs::create_directories(programFolder);
    const AppPlatform platform(programFolder);
    EXPECT_FALSE(platform.showHelpContext(42, HelpFile::Runtime));
    platform::replaceFile(programFolder / "pardorun-help.html", "<html></html>");
    EXPECT_TRUE(platform.showHelpContext(42, HelpFile::Runtime));
    // The context number becomes the fragment, and the folder's space stays as it is.
    EXPECT_EQ(platform::readFile(seen), "file://" + (programFolder / "pardorun-help.html").native() + "#42");
    EXPECT_FALSE(platform.helpFileExists(HelpFile::Design));
    EXPECT_TRUE(platform.helpFilePath(HelpFile::Current).empty());
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(Platform, TheAssociationIsWrittenOnlyWhenItDiffers) {
    writeFileAssociation(programFolder);
    const std::string entry = platform::readFile(desktopEntryPath());
    EXPECT_NE(entry.find("MimeType=application/x-quelvane-library;"), std::string::npos);
    const std::string folder = programFolder.native();
    // In the file this reads "/W\\"folder\\"". The entry's string rules halve each pair of
    // backslashes, then the Exec quoting turns \" into a plain quote, so the program receives
    // /W"folder".
    EXPECT_NE(entry.find("Exec=\"" + folder + "/pardorun\" %f \"/W\\\\\"" + folder + "\\\\\"\"\n"), std::string::npos);
    const std::string types = platform::readFile(mimeTypesPath());
    EXPECT_NE(types.find("<glob pattern=\"*.lbs\"/>"), std::string::npos);
    EXPECT_NE(types.find("<glob pattern=\"*.df1\"/>"), std::string::npos);

    const auto written = fs::last_write_time(desktopEntryPath());
    platform::replaceFile(mimeTypesPath(), "changed by hand");
    // Set back an hour so that a rewrite shows even where file times are coarse. Only the types
    // file differs now, so it alone may be written again.
    fs::last_write_time(desktopEntryPath(), written - std::chrono::hours(1));
    writeFileAssociation(programFolder);
    EXPECT_EQ(fs::last_write_time(desktopEntryPath()), written - std::chrono::hours(1));
    EXPECT_EQ(platform::readFile(mimeTypesPath()), types);

    // Launchers read the quoting characters and the field codes of a folder's name as its own letters.
    writeFileAssociation("/opt/my apps$%");
    // A dollar sign needs a backslash inside Exec quotes, itself doubled in the file; a percent
    // sign is doubled so that it starts no field code.
    EXPECT_NE(platform::readFile(desktopEntryPath())
                  .find(R"(Exec="/opt/my apps\\$%%/pardorun" %f "/W\\"/opt/my apps\\$%%\\"")"),
              std::string::npos);
}

}  // namespace
}  // namespace pardo
