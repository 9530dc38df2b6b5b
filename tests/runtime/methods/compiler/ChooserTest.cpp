/*
 * Checks the list from which a command is picked: groups that open to show their members, with the
 * external commands of the registry in the last group. An entry is a place in commandOrderList,
 * while a line is a row now visible, so line numbers shift as groups open and entry numbers do
 * not. The fixture installs the registry before a test builds its chooser.
 */
#include <gtest/gtest.h>

#include "runtime/methods/compiler/CommandChooser.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

class Chooser : public testing::Test {
protected:
    // Two names share their first word, so a search for "db" alone could not tell them apart.
    Chooser() {
        registry.addCommand({.id = 1, .name = "DB Connect"});
        registry.addCommand({.id = 2, .name = "DB Disconnect"});
        registry.addCommand({.id = 3, .name = "Mail Send"});
    }

    /// The entries of the groups, in the order of the list.
    static std::vector<int> groupEntries() {
        std::vector<int> groups;
        const auto order = commandOrderList();
        // An entry is a group when the marker kOpenGroup follows it. The loop stops one short of
        // the end because it looks at the next entry.
        for (size_t n = 1; n + 1 < order.size(); ++n) {
            if (order[n + 1] == command_order::kOpenGroup) groups.push_back(static_cast<int>(n));
        }
        return groups;
    }

    // The registry stands before its scope, so it is built first and destroyed last.
    ExternalsRegistry registry;
    Service<ExternalsRegistry>::Scope installed{registry};
};

TEST_F(Chooser, GroupsOpenToShowACommandAndAnswerNoCommandThemselves) {
    CommandChooserList chooser;
    const std::vector<int> groups = groupEntries();
    ASSERT_FALSE(groups.empty());
    // All groups start closed, which leaves one line for each.
    EXPECT_EQ(chooser.lines().size(), groups.size());
    chooser.selectLine(0);
    EXPECT_EQ(chooser.selectedCommand().command, 0);

    // Showing a command opens the group that holds it; the tab in the line's text sets a member
    // off from its group.
    chooser.showCommand(kExternalCallLine, &registry.commands()[1]);
    const auto shown = chooser.selectedCommand();
    EXPECT_EQ(shown.command, kExternalCallLine);
    ASSERT_NE(shown.external, nullptr);
    EXPECT_EQ(shown.external->name, "DB Disconnect");
    const auto line = chooser.currentLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(chooser.lines()[*line].text, "\tDB Disconnect");
    EXPECT_EQ(chooser.lines()[*line - 1].text, "\tDB Connect");

    const auto links = chooser.commandEntryLinks(chooser.currentEntry());
    EXPECT_EQ(links.parent, groups.back());
    // The marker takes the place right after the group, so the first member is two entries on. A
    // link of 0 means there is none, as for the last group's next sibling.
    EXPECT_EQ(chooser.commandEntryLinks(links.parent).firstChild, links.parent + 2);
    EXPECT_EQ(chooser.commandEntryLinks(links.parent).nextSibling, 0);
    EXPECT_EQ(chooser.commandEntryLinks(groups.front()).nextSibling, groups[1]);
}

TEST_F(Chooser, TypeAheadWantsEveryWordAndTheFirstAtTheStart) {
    CommandChooserList chooser;
    chooser.showEntry(groupEntries().back());
    // Each typed word may be cut short: "disc" is enough for "Disconnect".
    EXPECT_TRUE(chooser.typeAhead("db disc", false));
    EXPECT_EQ(chooser.selectedCommand().external->name, "DB Disconnect");
    EXPECT_FALSE(chooser.typeAhead("connect", false)) << "a later word alone does not start a name";
    EXPECT_TRUE(chooser.typeAhead("db connect", true));
    EXPECT_EQ(chooser.selectedCommand().external->name, "DB Connect");
    // "mail" fits "Mail Send" but "receive" does not, and a search that fails leaves the selection
    // where it was.
    EXPECT_FALSE(chooser.typeAhead("mail receive", false));
    EXPECT_EQ(chooser.selectedCommand().external->name, "DB Connect");
}

TEST_F(Chooser, OpeningAGroupShowsItsFirstMember) {
    CommandChooserList chooser;
    chooser.selectLine(0);
    EXPECT_EQ(chooser.lines().front().text, "Calculations");
    ASSERT_TRUE(chooser.openCurrent());
    EXPECT_EQ(chooser.selectedCommand().command, 1);
    EXPECT_EQ(chooser.lines()[1].text, "\tCalculate");
    EXPECT_FALSE(chooser.openCurrent()) << "a command has no members";
    EXPECT_EQ(chooser.helpAt(std::nullopt).command, 1);
    EXPECT_EQ(chooser.helpAt(0).command, 0);
}

}  // namespace
}  // namespace pardo
