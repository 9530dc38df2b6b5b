/*
 * Calls script functions by name and compares the results as text, to show that arguments keep
 * their value on the way and that a failed call leaves an error text in the object it was made on.
 */
#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "kesbase/foundation/app/CKesBaseFunctions.h"

namespace {

TEST(BaseFunctions, ArgumentsArriveAsTheyWereMeant) {
    // Text that reads as a number arrives as one, so "007" gives 7. Other text arrives as a
    // string, and quotes or brackets in it cannot end the argument early.
    const std::pair<CKesVariant, const char*> cases[] = {
        {"007", "7"},
        {"000", "0"},
        {"0.5", "0.5"},
        {"-010", "-10"},  // not octal
        {nullptr, "null"},
        {"", "\"\""},
        {"1.2.3", "\"1.2.3\""},
        {"a'b\\", R"("a'b\\")"},
        {"one\r\ntwo", R"("one\r\ntwo")"},
        {"'); evil('", R"json("'); evil('")json"},
        {u"\u20AC", "\"€\""},
    };
    for (const auto& [argument, json] : cases) {
        CKesVariant result;
        EXPECT_TRUE(globalFunctions().call("JSON.stringify", {&argument, 1}, result)) << json;
        EXPECT_EQ(result.getLogStr().toUtf8(), json);
    }
}

TEST(BaseFunctions, AFailedCallLeavesItsReason) {
    CKesBaseFunctions functions;
    CKesVariant result;
    EXPECT_FALSE(functions.call("noSuchFunction", {}, result));
    EXPECT_THAT(functions.getLastErrorText().toUtf8(), testing::HasSubstr("noSuchFunction"));
    EXPECT_TRUE(functions.call("Math.max", std::vector<CKesVariant>{1, 3, 2}, result));
    EXPECT_EQ(result.getLogStr(), "3");
}

}  // namespace
