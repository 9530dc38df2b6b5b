#include <gtest/gtest.h>

#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

TEST(CommandLayout, FillsTheEntriesOfACommandsRow) {
    const CommandLayout assignment = getCommandLayout(1);
    EXPECT_EQ(assignment.nameText, 2642);
    EXPECT_EQ(assignment.label(layout_position::kMain), 2601);
    EXPECT_EQ(assignment.label(layout_position::kValue), 2611);
    EXPECT_EQ(assignment.optionLabel(1), 2689);
    EXPECT_EQ(assignment.optionLabel(2), 0);
    EXPECT_EQ(assignment.optionLabel(3), 2667);
    EXPECT_EQ(assignment.mainKind, 1);

    const CommandLayout ranged = getCommandLayout(107);  // one of 104-112
    EXPECT_EQ(ranged.label(layout_position::kMain), 2614);
    EXPECT_EQ(ranged.nameText, 2107);

    const CommandLayout alternative = getCommandLayout(72);
    EXPECT_EQ(alternative.optionLabel(1), 25111);  // from the alternative places
    EXPECT_EQ(alternative.optionLabel(2), 25112);
    EXPECT_EQ(alternative.label(layout_position::kMethodName), 3);

    const CommandLayout reversed = getCommandLayout(377);
    EXPECT_TRUE(reversed.hasFlag(CommandLayout::Reversed));
    EXPECT_TRUE(reversed.hasFlag(CommandLayout::ValueTemplateX));
    EXPECT_EQ(reversed.valueKind, 4);

    const CommandLayout limited = getCommandLayout(92);
    EXPECT_EQ(limited.valueKind, 3);
    EXPECT_EQ(limited.valueLimit, 30000);
}

TEST(CommandLayout, OtherCommandsHaveOnlyTheirName) {
    for (const CommandNumber command : {CommandNumber{2}, CommandNumber{499}, CommandNumber{1900}}) {
        const CommandLayout layout = getCommandLayout(command);
        EXPECT_EQ(layout.nameText, 2000 + command);
        EXPECT_EQ(layout.layoutByte, 1);
        EXPECT_FALSE(hasOwnLayout(command));
        for (const int32_t label : layout.labels) EXPECT_EQ(label, 0);
    }
}

TEST(CommandLayout, AnExternalCommandBringsItsOwnLabels) {
    ExternalsRegistry registry;
    Service<ExternalsRegistry>::Scope installed(registry);
    ExternalLayout own;
    own.layoutByte = 3;
    own.labels[5] = 31000;
    registry.addCommand({2001, "Db Connect", own});

    const CommandLayout layout = getCommandLayout(510, 2001);
    EXPECT_EQ(layout.layoutByte, 3);
    EXPECT_EQ(layout.label(layout_position::kMain), 31000);
    EXPECT_EQ(layout.label(layout_position::kValue), 0);
    EXPECT_TRUE(layout.hasFlag(CommandLayout::Reversed));  // the flags stay the command's own
    EXPECT_EQ(getCommandLayout(510, 2002).label(layout_position::kMain), 25000);
}

}  // namespace
}  // namespace pardo
