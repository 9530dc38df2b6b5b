/*
 * Calls functions of the installed external/SharedFn.so by number and checks the results and
 * errors that come back through the runtime. Lists travel in both directions as variables passed
 * by name: one call fills the function list, another reads options from a list that the test has
 * filled.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

// FormatDate is 4 by counting on; Trim and Filler restart the count at their own ids.
enum Function : int16_t { GetCommonFunctionList = 2, SetEngineOptions, FormatDate, Trim = 64, Filler = 78 };

class SharedFn : public ExternalTest {
protected:
    SharedFn() : ExternalTest(test::installedPath("external/SharedFn.so")) {}
};

TEST_F(SharedFn, ListsItsFunctionsWithTheirCategories) {
    pardo::ListValue& functions = runtime.list("functions", {"name", "category"});
    EXPECT_EQ(call(GetCommonFunctionList, {runtime.passVariable("functions")}), "1");
    // An ASSERT, since the cells of row 133 are read below. Rows and columns count from 1.
    ASSERT_EQ(functions.rowCount(), 133);
    EXPECT_EQ(textOf(functions.copyOfCell(1, 1)), "uFormatDate");
    EXPECT_EQ(textOf(functions.copyOfCell(1, 2)), "Formatting");
    EXPECT_EQ(textOf(functions.copyOfCell(133, 1)), "uFileInfo");
    EXPECT_EQ(textOf(functions.copyOfCell(133, 2)), "Files");
}

TEST_F(SharedFn, ForwardsACallByNameWithItsTexts) {
    EXPECT_EQ(call(Trim, {text("  padded  ")}), "padded");
    expectSuccess();
}

TEST_F(SharedFn, AFillerFailsUnderItsRowName) {
    // The slot answers with an ordinary error 15 whose text begins with the row's own name.
    call(Filler);
    EXPECT_EQ(errorCode(), 15);
    EXPECT_TRUE(errorText().starts_with("Unused~Empty3: ")) << errorText();
}

TEST_F(SharedFn, SeventeenParametersAreRefused) {
    // Seventeen is one above the limit, so the count itself is refused before Trim's own needs
    // matter.
    call(Trim, Parameters(17, text("x")));
    expectError(15, "Too many function parameters (17). Maximal 16 parameters are allowed in VKT environments.");
}

TEST_F(SharedFn, AnErrorHandlerFromTheOptionsIsPushedBeforeTheError) {
    pardo::ListValue& options = runtime.list("options", {"option", "value"});
    (void)options.appendRow();
    options.setCellAt(1, 1, Value::ofText("ERROR_HANDLER"));
    options.setCellAt(1, 2, Value::ofText("$handler"));
    call(SetEngineOptions, {runtime.passVariable("options")});
    expectSuccess();
    // The handler was configured by the call before, so this checks that options last from one
    // call to the next. The error is still reported besides the pushed sequence.
    call(Filler);
    EXPECT_EQ(errorCode(), 15);
    ASSERT_EQ(runtime.sequences.size(), 1u);
    EXPECT_EQ(runtime.sequences[0], "$handler");
}

}  // namespace
}  // namespace externals::testing
