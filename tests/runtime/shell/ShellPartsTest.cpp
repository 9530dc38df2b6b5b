/*
 * Exercises four small pieces of the shell separately: a number table search, the smallest size of
 * an object with scroll bars, the scroll position of a split object, and the switch of an
 * automation hook. The first three go through tables of cases that hold the expected results
 * beside the inputs. The last gives the hook an interface that writes its calls to a log owned by
 * the test, and then compares that log as a whole.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/painting/NumberTable.h"

namespace pardo {
namespace {

TEST(NumberTable, FindsANumberBySearchThenByScanAndNeverLooksAtEntryZero) {
    struct Case {
        std::vector<int32_t> table;  // entry 0 first
        // The count leaves out entry 0, and positions start at 1, so 0 is free to mean not found.
        // In the first case 5 numbers follow the leading 0, and 7 is the fourth of them.
        int32_t count, number, position;
    };
    const Case cases[] = {
        {{0, 1, 3, 5, 7, 9}, 5, 7, 4}, {{0, -8, -2, 0, 40000}, 4, -8, 1},
        {{0, 5, 1, 9}, 3, 5, 1},  // unsorted: the binary search misses it, the scan finds it
        {{0, 5, 1, 9}, 3, 7, 0},       {{7, 1, 2}, 2, 7, 0},   // entry 0 is no part of the table
        {{0, 1, 2}, 0, 1, 0},          {{0, 1, 2}, 50, 2, 2},  // a count beyond the table reads only what is there
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNumberInTable(c.count, c.table, c.number), c.position) << "number " << c.number;
}

class RecordingInterface : public AutomationInterface {
public:
    explicit RecordingInterface(std::vector<std::string>& log) : m_log(log) {}
    std::string open(std::string_view name, bool /*flag*/) override {
        m_log.push_back("open " + std::string(name));
        return {};
    }
    void handOver(const AutomationRecord& record) override {
        m_log.push_back("record " + std::to_string(record.action));
    }

private:
    // Held by reference because the hook takes ownership of this object; the vector must therefore
    // be declared before the hook and outlive it.
    std::vector<std::string>& m_log;
};

TEST(ScreenObjectSize, ScrollBarOptionsKeepRoomForTheBarsInTheSmallestSize) {
    const int bar = screenMetrics().scrollBarSize;
    constexpr int kInner = 4;  // the smallest inside of an object without margins
    struct Case {
        uint8_t across, down;
        int width, height;
    };
    // Option 1 keeps room for 6 bar widths along the bar, any other for 2.
    const Case cases[] = {
        {0, 0, kInner, kInner},        {1, 0, 6 * bar, kInner + bar}, {2, 0, 2 * bar, kInner + bar},
        {0, 1, kInner + bar, 6 * bar}, {2, 2, 3 * bar, 3 * bar},
    };
    // A bar adds its thickness to the other direction. With option 2 both ways, each side needs 2
    // bar widths for its own bar and 1 for the crossing one, hence 3.
    for (const Case& c : cases) {
        ScreenObject object(0, 0, nullptr, {0, 0, 1, 1});
        object.setScrollBarOptions(c.across, c.down);
        int width = 0, height = 0;
        object.minimumSize(width, height);
        EXPECT_EQ(width, c.width) << int(c.across) << "/" << int(c.down);
        EXPECT_EQ(height, c.height) << int(c.across) << "/" << int(c.down);
        EXPECT_EQ(object.hasSplitHandle(false), c.across != 0);
        EXPECT_EQ(object.hasSplitHandle(true), c.down != 0);
        // An object that lays itself out grows to that size.
        object.open();
        object.setRect({0, 0, 1, 1});
        EXPECT_EQ(object.rect().width(), c.width);
    }
}

TEST(ScreenObjectPanes, TheScrollPositionIsThatOfTheFirstPaneThatScrolls) {
    struct Case {
        bool firstFixed, secondFixed;
        int32_t row;
    };
    constexpr int32_t kFirstRow = 3, kSecondRow = 7;
    // With both panes fixed the row is still that of the second pane, 7, not zero.
    const Case cases[] = {{false, false, kFirstRow}, {true, false, kSecondRow}, {true, true, kSecondRow}};
    for (const Case& c : cases) {
        ScreenObject object(0, 0, nullptr, {0, 0, 200, 200});
        object.splitPanes(true, 80);
        ASSERT_EQ(object.panes().size(), 2u);
        ScrollPane& first = *object.panes()[0];
        ScrollPane& second = *object.panes()[1];
        first.row = kFirstRow;
        second.row = kSecondRow;
        // Both panes get column 3, so paneScrollX() must give 3 whichever pane is picked; only the
        // rows tell the panes apart.
        first.column = second.column = kFirstRow;
        if (c.firstFixed) first.fixedX = first.fixedY = ScrollPane::kFixed;
        if (c.secondFixed) second.fixedX = second.fixedY = ScrollPane::kFixed;
        EXPECT_EQ(object.paneScrollY(), c.row) << c.firstFixed << c.secondFixed;
        EXPECT_EQ(object.paneScrollX(), kFirstRow);
    }
}

TEST(Automation, SwitchingOnOpensTheInterfaceAndARefusalLeavesTheSwitchOff) {
    std::vector<std::string> log;
    AutomationHook hook({"present", "TOOL", "none here"}, "1.0.0", std::make_unique<RecordingInterface>(log));
    EXPECT_EQ(hook.setSwitch(true), "");
    EXPECT_TRUE(hook.automationSwitch());
    hook.report({.action = 3});
    hook.setSwitch(false);
    hook.report({.action = 4});
    // The name opened joins TOOL with digits of the version 1.0.0. Action 4 is missing because it
    // was reported after the switch went off.
    EXPECT_EQ(log, (std::vector<std::string>{"open TOOL10", "record 3"}));

    // Without an interface the hook answers with its third text and the switch stays off.
    AutomationHook absent({"", "TOOL", "none here"}, "1.0.0", nullptr);
    EXPECT_EQ(absent.setSwitch(true), "none here");
    EXPECT_FALSE(absent.automationSwitch());
}

}  // namespace
}  // namespace pardo
