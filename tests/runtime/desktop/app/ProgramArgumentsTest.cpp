/*
 * Checks how one command line is taken apart into a library name and slash switches. The getters
 * that must tell a file's name from a switch accept a predicate saying whether a name exists, and
 * the tests pass lambdas there to be independent of the disk. Window positions go through a
 * separate parser for comma-separated text.
 */
#include "runtime/desktop/app/ProgramArguments.h"

#include <gtest/gtest.h>

namespace pardo {
namespace {

TEST(ProgramArguments, FindsTheFolderAndTheHostWindowAnywhere) {
    EXPECT_EQ(ProgramArguments(R"(lib /W"My Apps/Stock" /X)").folder(), "My Apps/Stock");
    // An unquoted value ends at the space, and the slash within it starts no new switch.
    EXPECT_EQ(ProgramArguments("/wData/Run next").folder(), "Data/Run");
    EXPECT_EQ(ProgramArguments("/W next").folder(), std::nullopt);
    EXPECT_EQ(ProgramArguments("stock.lbs").folder(), std::nullopt);

    // Hexadecimal digits are read up to the first other character, here z.
    EXPECT_EQ(ProgramArguments("stock /x1a2Bz").hostWindow(), 0x1A2B);
    EXPECT_EQ(ProgramArguments("/X0").hostWindow(), std::nullopt);
    EXPECT_TRUE(ProgramArguments("/x12 /B").hostWithoutFrame());
    // This switch must be a capital, while /W and /X are taken in either case.
    EXPECT_FALSE(ProgramArguments("/x12 /b").hostWithoutFrame());
}

TEST(ProgramArguments, SlashesInsidePathsAreNoSwitches) {
    const auto nothingExists = [](const std::string&) { return false; };
    const auto everythingExists = [](const std::string&) { return true; };
    // What a file manager starts through the association: the library's full path, then the folder.
    const ProgramArguments opened("/home/ann/Work/Xb/Books/Nov.lbs /W\"/opt/quelvane\"");
    // Read as switches, /Work, /Xb and /Books would give a folder "ork", window 0xB and a
    // frameless host; a slash counts only at the start of a word.
    EXPECT_EQ(opened.folder(nothingExists), "/opt/quelvane");
    EXPECT_EQ(opened.hostWindow(nothingExists), std::nullopt);
    EXPECT_FALSE(opened.hostWithoutFrame(nothingExists));
    EXPECT_FALSE(opened.hostWithEdge(nothingExists));
    EXPECT_EQ(ProgramArguments("/home/ann/Work/stock.lbs").folder(nothingExists), std::nullopt);

    // A word that names a file is no switch, also when it looks like one.
    const auto libraryExists = [](const std::string& name) { return name == "/Xbad.lbs"; };
    EXPECT_EQ(ProgramArguments("/Xbad.lbs /x1F").hostWindow(libraryExists), 0x1F);
    // Without such a file the first word is a switch: its digits stop at the dot, and it wins over
    // the later /x1F.
    EXPECT_EQ(ProgramArguments("/Xbad.lbs /x1F").hostWindow(nothingExists), 0xBAD);
    EXPECT_EQ(ProgramArguments("/Work/stock.lbs").folder(everythingExists), std::nullopt);
}

TEST(ProgramArguments, NamesTheLibraryBeforeTheFirstSwitch) {
    const auto nothingExists = [](const std::string&) { return false; };
    const auto everythingExists = [](const std::string&) { return true; };
    struct Case {
        std::string line;
        std::optional<std::string> library;
    };
    // Inner double spaces survive, the space before a switch does not, and a name may also follow
    // a switch. The dot in apps.d is no extension, so .lbs is still added there.
    const Case cases[] = {
        {"Stock  List /W/tmp more", "Stock  List.lbs"},
        {"/W/tmp stock", "stock.lbs"},
        {"\"My Stock\" /X", "My Stock.lbs"},
        {"apps.d/stock.lib", "apps.d/stock.lib"},
        {"apps.d/stock", "apps.d/stock.lbs"},
        {"/X1 /B", std::nullopt},
        {"/home/ann/stock /w/home/ann", "/home/ann/stock.lbs"},
        {"", std::nullopt},
    };
    for (const auto& [line, library] : cases)
        EXPECT_EQ(ProgramArguments(line).libraryPath(".lbs", nothingExists), library) << line;
    // A name that exists as given gets no extension.
    EXPECT_EQ(ProgramArguments("stock").libraryPath(".lbs", everythingExists), "stock");
}

TEST(ProgramArguments, ReadsAWindowPosition) {
    const auto place = parseWindowPosition("10,20,300,-400");
    EXPECT_FALSE(place);
    const auto sound = parseWindowPosition("10,20,300,400");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->right, 300);
    EXPECT_EQ(sound->bottom, 400);
    EXPECT_TRUE(parseWindowPosition("MAX")->maximised);
    EXPECT_TRUE(parseWindowPosition("max")->maximised);
    EXPECT_FALSE(parseWindowPosition("Max"));
    // The right edge may not lie left of the left one.
    EXPECT_FALSE(parseWindowPosition("300,20,10,400"));
    EXPECT_FALSE(parseWindowPosition("-5,20,300,400"));
    EXPECT_FALSE(parseWindowPosition("1,2,3"));
    // A fifth number is ignored, even a negative one.
    EXPECT_TRUE(parseWindowPosition("1,2,3,4,-9"));
    EXPECT_TRUE(parseWindowPosition("99999999999999,2,999999999999999,4"));
}

}  // namespace
}  // namespace pardo
