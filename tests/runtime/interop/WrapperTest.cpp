#include <gtest/gtest.h>

#include "InteropTesting.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"

namespace pardo::interop {
namespace {

using testing::constant;
using testing::InsideCall;
using testing::textOf;

// Parameters have consecutive field numbers, so kFirst + 1 is the second one.
constexpr int16_t kFirst = external::field::kFirstParameter;

int s_calls = 0;
// Counts the calls and passes them on unchanged, so a test can tell a kept value from a fresh
// read.
int16_t countingCallback(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5) {
    ++s_calls;
    return engineCallback(op, p1, p2, p3, p4, p5);
}

TEST(Wrappers, IntegerViewsReadTheLeadingNumberOfTheText) {
    StandInRuntime runtime;
    // Blanks and a UTF-8 byte order mark before the digits are skipped, and reading stops at the
    // first character that doesn't belong to an integer: "12.7" gives 12, and "abc" gives 0. The
    // mark and the 7 are separate literals, since the 7 would otherwise extend the hex escape.
    const InsideCall call({constant("  42abc"),
                           constant("\xEF\xBB\xBF"
                                    "7"),
                           constant("12.7"), constant("abc")});
    const std::pair<int16_t, int> cases[] = {{kFirst, 42}, {kFirst + 1, 7}, {kFirst + 2, 12}, {kFirst + 3, 0}};
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(KesCBShort(field, engineCallback).getValue(), expected) << field;
        EXPECT_EQ(KesCBLong(field, engineCallback).getValue(), expected) << field;
    }
    EXPECT_EQ(KesCBLong().getValue(), 0);  // unbound
}

TEST(Wrappers, TheShortViewWritesANumberAndTheLongViewItsText) {
    StandInRuntime runtime;
    runtime.variable("n");
    runtime.variable("t");
    const InsideCall call;
    KesCBShort("n", engineCallback).setValue(-5);
    KesCBLong("t", engineCallback).setValue(-5);
    EXPECT_EQ(runtime.value("n").type(), DataType::Number);
    EXPECT_EQ(runtime.value("n").getNumber(), -5);
    EXPECT_EQ(runtime.value("t").type(), DataType::Character);
    EXPECT_EQ(textOf(runtime.value("t")), "-5");
}

TEST(Wrappers, ATextIsFetchedOnceUntilItIsWritten) {
    StandInRuntime runtime;
    runtime.value("t").setText("first");
    const InsideCall call;
    KesCBString text("t", countingCallback);
    // Set to zero after the view is built, so calls made for the binding don't count.
    s_calls = 0;
    EXPECT_EQ(text.getValue().toUtf8(), "first");
    const int firstRead = s_calls;
    EXPECT_GT(firstRead, 0);
    EXPECT_EQ(text.getValue().toUtf8(), "first");
    // The second read is answered from the kept text without a single callback.
    EXPECT_EQ(s_calls, firstRead);
    text.setValue("second");
    runtime.value("t").setText("changed");
    // Writing drops the kept text. A view that held on to what it wrote would answer "second"
    // here.
    EXPECT_EQ(text.getValue().toUtf8(), "changed");
}

TEST(Wrappers, UnicodeCrossesAsMarkedUtf8AndLandsInTheRuntimesCharacterSet) {
    StandInRuntime runtime;
    runtime.variable("t");
    const InsideCall call;
    KesCBString text("t", engineCallback);
    text.setValue(KesString(u"caf\u00e9 \u4e2d"));
    // The accented letter has a place in the runtime's character set and becomes one byte; the
    // Chinese one has none and becomes a question mark.
    EXPECT_EQ(textOf(runtime.value("t")), "caf\xE9 ?");
    runtime.value("t").setText(
        "\xEF\xBB\xBF"
        "caf\xC3\xA9");
    KesCBString marked("t", engineCallback);
    EXPECT_TRUE(marked.isUnicode());
    EXPECT_EQ(marked.getValue().toUtf8(), "caf\xC3\xA9");
    // FF never occurs in valid UTF-8. The mark in front announces UTF-8, so the read throws and
    // doesn't return a damaged text.
    runtime.value("t").setText("\xEF\xBB\xBF\xFF");
    EXPECT_THROW(KesCBString("t", engineCallback).getValue(), KesException);
}

TEST(Wrappers, ANullStringLeavesTheItemNull) {
    StandInRuntime runtime;
    runtime.value("t").setText("x");
    const InsideCall call;
    KesCBString text("t", engineCallback);
    text.setValue(KesString::null());
    EXPECT_TRUE(runtime.value("t").isNull());
    EXPECT_TRUE(text.isNull());
    // Starts with a text, so that the null afterwards must come from the read. Reading a null item
    // counts as success.
    KesString read("not null");
    EXPECT_TRUE(text.getValue(read));
    EXPECT_TRUE(read.isNull());
}

TEST(Wrappers, TooFewParametersRaiseTheCallersCode) {
    StandInRuntime runtime;
    const InsideCall call({constant("a"), constant("b")});
    try {
        KesCBWrapper::checkParameterCount(3, engineCallback, 1011);
        FAIL() << "no exception";
    } catch (const KesException& error) {
        // The code is the one that the caller passed in, not one of the wrapper's own.
        EXPECT_EQ(error.code(), 1011);
        EXPECT_EQ(error.text().toUtf8(), "3 parameters expected, but only 2 given.\n");
    }
    EXPECT_NO_THROW(KesCBWrapper::checkParameterCount(2, engineCallback, 1011));
}

TEST(Wrappers, AParameterPassedAsAVariableIsFollowedToIt) {
    StandInRuntime runtime;
    runtime.value("target").setText("before");
    const InsideCall call({runtime.passVariable("target"), constant("fixed")});
    {
        KesCBString followed(kFirst, engineCallback);
        // The view binds to the variable behind the parameter and so has another reference than
        // the parameter's field. That is how the write reaches "target" in the runtime.
        EXPECT_NE(followed.ref(), kFirst);
        followed.setValue("after");
        KesCBString fixed(kFirst + 1, engineCallback);
        EXPECT_EQ(fixed.ref(), kFirst + 1);
        fixed.setValue("nowhere");
        EXPECT_EQ(fixed.getValue().toUtf8(), "fixed");  // a constant stays as it was passed
    }
    EXPECT_EQ(textOf(runtime.value("target")), "after");
    // Following a parameter may take entries in the reference table, which the views give back
    // when they are destroyed. The block above ends their lives before this count.
    EXPECT_EQ(fieldRefTable().entriesInUse(), 0u);
}

TEST(Wrappers, ANameTheRuntimeDoesNotKnowLeavesTheViewUnbound) {
    StandInRuntime runtime;
    const InsideCall call;
    KesCBString unknown("nothing", engineCallback);
    EXPECT_FALSE(unknown.hasScope());
    EXPECT_TRUE(unknown.getValue().isEmpty());
    // An unbound view reads as empty but not as null, so hasScope is what tells it from a bound
    // one.
    EXPECT_FALSE(unknown.isNull());
}

TEST(Wrappers, NotationReadsAPathBelowAnItem) {
    StandInRuntime runtime;
    ListValue& list = runtime.list("rows", {"a"});
    ASSERT_EQ(list.appendRow(), ErrorCode::None);
    ASSERT_EQ(list.appendRow(), ErrorCode::None);
    // Two lines with the second made current, so the "2" read below comes from the list's state.
    ASSERT_EQ(list.setCurrentLine(2), ErrorCode::None);
    const InsideCall call({constant("x")});
    KesCBNotation notation(engineCallback);
    EXPECT_EQ(notation.getNotationValue("rows", "$line").toUtf8(), "2");
    // A path that can't be resolved gives this text as its value, and no exception.
    EXPECT_EQ(notation.getNotationValue("rows", "$nothing").toUtf8(), "#???");
}

}  // namespace
}  // namespace pardo::interop
