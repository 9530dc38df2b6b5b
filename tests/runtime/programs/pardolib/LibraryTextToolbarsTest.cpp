/*
 * Runs the installed library tool as a child process to check that toolbars, window bars, bounds
 * and menu lists written as text survive a build into a library file and a dump back to text. Each
 * test writes a source file into the fixture's folder, builds it, and judges the exit code
 * together with the error text or the dumped text. Two tests also open the built library in this
 * process and read the stored values through the runtime classes, so the result does not rest on
 * the tool's own dump alone. The build has to succeed before a dump or an open, because both take
 * the file it produced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

// Indentation carries the structure: four spaces for what belongs to the class, eight for the rows
// of a toolbar. Each control row has four numbers and a name, then four more fields split by bars,
// which may be empty. The spacing around the bars varies on purpose of the comparison below, where
// the dump has one fixed form.
constexpr std::string_view kText =
    "class 5 Tools\n"
    "    variables\n"
    "        Class variable total (Number) = 0\n"
    "    method 1 1 Count\n"
    "        Calculate total as total + 1\n"
    "    toolbar 2 1 1 Editing tools\n"
    "        2 12 0 24 count | Count | | Tools/1 | Count once more\n"
    "        1 0 0 5 |  |  |  |\n"
    "        5 0 1 80 size | | sizes | Tools/1 | Sizes\n"
    "        4 3 4 24 left | | | 11005 | Left\n";

class LibraryTextToolbars : public test::DataFileTest {};

TEST_F(LibraryTextToolbars, AToolbarIsStoredInItsClassAndDumpedAsItWasWritten) {
    const auto text = folder / "tools.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child process reads it. Binary mode keeps the line ends as single newline
    // bytes on every platform.
    std::ofstream(text, std::ios::binary) << kText;
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "tools.lbs";
    const test::Outcome build = test::run({{program, "build", text.string(), "-o", built.string()}});
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    const test::Outcome dump = test::run({{program, "dump", built.string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    // The dump keeps the spaces around an empty field, so the row written as "5 |" comes back as
    // "5  |" and ends in a space after its last bar. Only the first two rows are compared as text;
    // the other two are checked through the stored description below.
    EXPECT_NE(dump.output.find("    toolbar 2 1 1 Editing tools\n"
                               "        2 12 0 24 count | Count |  | Tools/1 | Count once more\n"
                               "        1 0 0 5  |  |  |  | \n"),
              std::string::npos)
        << dump.output;

    // The server is declared first because locals are destroyed in reverse order, so it outlives
    // the library and services that were given its client.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library(client);
    MethodEngineServices services(client);
    test::require(library.open(built.native(), {}, {.readOnly = true}));
    const auto listed = findToolbarClass(library, "Tools");
    ASSERT_TRUE(listed);
    const auto description = readToolbarDescription(library, listed->number);
    ASSERT_TRUE(description);
    // The heading "2 1 1" reads back as the bottom dock with floating and tooltips both on.
    EXPECT_EQ(description->dock, ToolbarPosition::Bottom);
    EXPECT_EQ(description->title, "Editing tools");
    EXPECT_TRUE(description->floatable);
    EXPECT_TRUE(description->tooltips);
    // This has to be fatal, since the checks below index controls 2 and 3.
    ASSERT_EQ(description->controls.size(), 4u);
    // Index 2 is the row "5 0 1 80 size": kind 5 is the combo box, the third number 1 sets
    // Disabled, and 80 is the width. In the last row the third number is 4, which sets Selected.
    const ToolbarItem& combo = description->controls[2];
    EXPECT_EQ(combo.kind, ToolbarItemKind::ComboBox);
    EXPECT_EQ(combo.width, 80);
    EXPECT_TRUE(combo.flag(ToolbarItemFlag::Disabled));
    EXPECT_EQ(combo.listName.view(), "sizes");
    EXPECT_EQ(description->controls[3].action.view(), "11005");
    EXPECT_TRUE(description->controls[3].flag(ToolbarItemFlag::Selected));
}

TEST_F(LibraryTextToolbars, AControlLineThatCannotBeReadNamesItsPlace) {
    const auto text = folder / "bad.txt";
    // The control row has two numbers where four are needed, so the name stands in the place of
    // the third.
    std::ofstream(text, std::ios::binary) << "class 5 Tools\n"
                                             "    toolbar 1 0 0 Tools\n"
                                             "        2 12 count | Count\n";
    const test::Outcome outcome = test::run(
        {{test::installedPath("pardolib").string(), "build", text.string(), "-o", (folder / "bad.lbs").string()}});
    EXPECT_NE(outcome.exitCode, 0);
    // The position is line and column, both counted from one: the row is the third line and its
    // text starts after eight spaces, at column 9.
    EXPECT_NE(outcome.errors.find(":3:9: Expected"), std::string::npos) << outcome.errors;
}

TEST_F(LibraryTextToolbars, AWindowsBarsAreStoredInItsOptionsAndDumpedAsTheyWereWritten) {
    const auto text = folder / "bars.txt";
    std::ofstream(text, std::ios::binary) << "class 2 Form\n"
                                             "    item 0 10 10 20 100\n"
                                             "    bars 1 0 3 1\n"
                                             "class 2 Plain\n"
                                             "    item 0 10 10 20 100\n"
                                             "class 2 Wrong\n"
                                             "    bars 1 0 5 1\n";
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "bars.lbs";
    const test::Outcome refused = test::run({{program, "build", text.string(), "-o", built.string()}});
    EXPECT_NE(refused.exitCode, 0);  // there is no sixth edge
    EXPECT_NE(refused.errors.find(":7:5: Expected \"bars"), std::string::npos) << refused.errors;

    // The same path is written again without the class Wrong, and truncation keeps nothing of the
    // refused text.
    std::ofstream(text, std::ios::binary | std::ios::trunc) << "class 2 Form\n"
                                                               "    item 0 10 10 20 100\n"
                                                               "    bars 1 0 3 1\n"
                                                               "class 2 Plain\n"
                                                               "    item 0 10 10 20 100\n";
    const test::Outcome build = test::run({{program, "build", text.string(), "-o", built.string()}});
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    const test::Outcome dump = test::run({{program, "dump", built.string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_NE(dump.output.find("    bars 1 0 3 1\nclass 2 Plain\n"), std::string::npos) << dump.output;
    // The search starts at Plain, so the bars of Form do not count. It relies on the check above:
    // if Plain were absent, the inner find would give npos and this would pass regardless.
    EXPECT_EQ(dump.output.find("bars", dump.output.find("class 2 Plain")), std::string::npos) << dump.output;
}

TEST_F(LibraryTextToolbars, AWindowsBoundsAreStoredInItsClassAndDumpedAsTheyWereWritten) {
    const auto text = folder / "bounds.txt";
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "bounds.lbs";
    // The numbers are top, left, bottom and right, so a bottom of 20 equals the top. The accepted
    // bounds further down span 180 by 400.
    std::ofstream(text, std::ios::binary) << "class 2 Wrong\n"
                                             "    bounds 20 30 20 430\n";
    const test::Outcome refused = test::run({{program, "build", text.string(), "-o", built.string()}});
    EXPECT_NE(refused.exitCode, 0);  // no height
    EXPECT_NE(refused.errors.find(":2:5: Expected \"bounds"), std::string::npos) << refused.errors;

    std::ofstream(text, std::ios::binary | std::ios::trunc) << "class 2 Form\n"
                                                               "    item 0 10 10 20 100\n"
                                                               "    bars 1 0 0 0\n"
                                                               "    bounds 20 30 200 430\n"
                                                               "class 2 Plain\n";
    const test::Outcome build = test::run({{program, "build", text.string(), "-o", built.string()}});
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    const test::Outcome dump = test::run({{program, "dump", built.string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_NE(dump.output.find("    bars 1 0 0 0\n    bounds 20 30 200 430\nclass 2 Plain\n"), std::string::npos)
        << dump.output;
    EXPECT_EQ(dump.output.find("bounds", dump.output.find("class 2 Plain")), std::string::npos) << dump.output;

    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library(client);
    MethodEngineServices services(client);
    test::require(library.open(built.native(), {}, {.readOnly = true}));
    const auto form = library.findClass("Form", {});
    ASSERT_TRUE(form);
    // The temporary item list lasts only for this statement; the bounds are kept as a value of
    // their own.
    const ItemList::Bounds bounds = ItemList(library, form->number, false).getClassBounds();
    EXPECT_EQ(std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right), std::tuple(20, 30, 200, 430));
}

TEST_F(LibraryTextToolbars, AWindowsMenuListIsStoredWithItsBarsAndDumpedAsItWasWritten) {
    const auto text = folder / "menus.txt";
    const std::string program = test::installedPath("pardolib").string();
    const auto built = folder / "menus.lbs";
    // The space between the two bars counts as an entry with no name, which refuses the whole line
    // at its first word.
    std::ofstream(text, std::ios::binary) << "class 2 Wrong\n"
                                             "    menus Orders |  | *103\n";
    const test::Outcome refused = test::run({{program, "build", text.string(), "-o", built.string()}});
    EXPECT_NE(refused.exitCode, 0);  // an empty name
    EXPECT_NE(refused.errors.find(":2:5: Expected \"menus"), std::string::npos) << refused.errors;

    std::ofstream(text, std::ios::binary | std::ios::trunc) << "class 5 Orders\n"
                                                               "class 2 Form\n"
                                                               "    item 0 10 10 20 100\n"
                                                               "    bars 0 1 0 0\n"
                                                               "    menus Orders|*103\n"
                                                               "class 2 Plain\n";
    const test::Outcome build = test::run({{program, "build", text.string(), "-o", built.string()}});
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    const test::Outcome dump = test::run({{program, "dump", built.string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    // The list is written without spaces around its bar and dumped with them. The classes also
    // change places: Orders comes first in the source but follows Form in the dump.
    EXPECT_NE(dump.output.find("    bars 0 1 0 0\n    menus Orders | *103\nclass 5 Orders\n"), std::string::npos)
        << dump.output;
    EXPECT_EQ(dump.output.find("menus", dump.output.find("class 2 Plain")), std::string::npos) << dump.output;
}

}  // namespace
}  // namespace pardo
