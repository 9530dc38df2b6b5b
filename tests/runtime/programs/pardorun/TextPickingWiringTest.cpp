#include <gtest/gtest.h>

#include "ProgramServices.h"

namespace pardo {
namespace {

TEST(TextPickingWiring, TheCharacterUnderAContextPressWidensToTheNamesItMayBelongTo) {
    using Names = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        int index;
        Names names;
    };
    const Case cases[] = {
        {"Customers.name", 2, {"Customers", "Customers.name"}},  // on the qualifier: the field is tried next
        {"Customers.name", 12, {"Customers.name"}},              // on the field: its qualifier comes with it
        {"total = #S1 + lv_count", 10, {"#S1"}},
        {"total = #S1 + lv_count", 20, {"lv_count"}},
        {"a.b.c", 1, {"a", "a.b", "a.b.c"}},
        {"name.", 2, {"name"}},  // a separator that ends the text adds nothing
        {"x = 1", 2, {}},        // a blank is no name
        {"abc", 0, {}},
        {"abc", 4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DebuggerTextPicking::namesAt(c.text, c.index), c.names) << c.text << c.index;
    // Longer names are not looked up.
    const std::string longName(201, 'n');
    EXPECT_TRUE(DebuggerTextPicking::namesAt(longName, 1).empty());
}

}  // namespace
}  // namespace pardo
