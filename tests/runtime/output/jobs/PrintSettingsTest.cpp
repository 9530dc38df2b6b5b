/*
 * Checks how print settings are reset, copied and partly reset. Both tests start from a filled
 * record whose values differ from the defaults, so that a field which was not reset or copied
 * shows up.
 */
#include "runtime/output/jobs/PrintSettings.h"

#include <gtest/gtest.h>

namespace pardo {
namespace {

PrintSettings filled() {
    PrintSettings settings;
    // A field checked after a reset needs a value here that the reset would change; windowMenu is
    // therefore false.
    settings.owner.number = 40;
    settings.title = "Sales by region";
    settings.labelsAcross = 3;
    settings.recordRepeat = 2;
    settings.windowMenu = false;
    settings.fitWindow = true;
    settings.deferredDisplay = true;
    settings.targetSerial = 9;
    settings.jobOptionBytes = {1, 1, 1};
    settings.jobOptionValues = {5, 6, 7};
    settings.sortCount = 1;
    settings.sortTable[0].field.setItemNumber(12);
    settings.sortTable[0].printSubtotals = true;
    return settings;
}

TEST(PrintSettings, ResetLeavesOneLabelAcrossOneRepeatAndTheWindowMenu) {
    PrintSettings settings = filled();
    settings.reset();
    EXPECT_EQ(settings.owner.number, 0);
    EXPECT_EQ(settings.title.view(), "");
    // The reset empties the title but keeps its fixed capacity.
    EXPECT_EQ(settings.title.capacity(), PrintSettings::kTitleCapacity);
    EXPECT_EQ(settings.labelsAcross, 1);
    EXPECT_EQ(settings.recordRepeat, 1);
    EXPECT_TRUE(settings.windowMenu);
    EXPECT_EQ(settings.sortCount, 0);
    EXPECT_TRUE(settings.sortTable[0].field.isEmpty());
    EXPECT_EQ(settings.jobOptionValues[2], 0);
}

TEST(PrintSettings, AssignCopiesEverythingAndWindowOptionsResetOnlyThePlacing) {
    PrintSettings copy;
    copy.assign(filled());
    EXPECT_EQ(copy.title.view(), "Sales by region");
    EXPECT_EQ(copy.sortTable[0].field.itemNumber(), 12);
    EXPECT_TRUE(copy.sortTable[0].printSubtotals);

    // The argument becomes keepOpen. The placing fields return to their defaults, which for
    // windowMenu means true, while labels and job option values keep what was copied.
    copy.resetWindowOptions(true);
    EXPECT_TRUE(copy.keepOpen);
    EXPECT_TRUE(copy.windowMenu);
    EXPECT_FALSE(copy.fitWindow);
    EXPECT_FALSE(copy.deferredDisplay);
    EXPECT_EQ(copy.targetSerial, 0);
    EXPECT_EQ(copy.jobOptionBytes, (std::array<uint8_t, 3>{}));
    EXPECT_EQ(copy.jobOptionValues[0], 5);  // not a window option
    EXPECT_EQ(copy.labelsAcross, 3);
}

}  // namespace
}  // namespace pardo
