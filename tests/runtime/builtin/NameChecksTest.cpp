/*
 * Runs the checks that stand before a change of three name preferences: unique field names,
 * upper-case names and class names that differ in case. Each test builds a library, sets the
 * starting preferences and calls run(), which flips one preference if the names allow it and
 * otherwise leaves it as it was. The outcome is read from three places: the returned result, the
 * preference flag and the trace log, where clashing or renamed names are listed. Because a run
 * flips the preference, its starting value decides whether switching on or switching off is
 * tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../widgets/AnotherProcess.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/windows/DevTools.h"
#include "support/BuiltInTesting.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using name_preference::kClassNamesDifferInCase;
using name_preference::kUniqueFieldNames;
using name_preference::kUpperCaseNames;

/// A library with file classes made field by field (the library text holds no file classes) and the classes of a
/// library text; the checks run silently on its preferences.
class NameChecks : public test::DataFileTest {
protected:
    NameChecks() {
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        preferences.read(library);
        // Starts each test with the three preferences off, whatever a new library brings along, so
        // that a first run() means switching on.
        for (const int preference : {kUniqueFieldNames, kUpperCaseNames, kClassNamesDifferInCase})
            preferences.set(preference, 0);
        devTools().clearTraceLog();
    }

    // Makes a new checker for each run, so nothing but the library and the preferences carries
    // over from one run to the next. A preference other than the first two falls to the class name
    // check.
    NameCheckResult run(int preference) {
        LibraryNameChecks checks(library, preferences, true);
        switch (preference) {
            case kUniqueFieldNames: return checks.switchUniqueFieldNames();
            case kUpperCaseNames: return checks.switchUpperCaseNames();
            default: return checks.checkClassNameCase();
        }
    }

    /// The trace lines that name something.
    std::vector<std::string> tracedNames() const {
        std::vector<std::string> lines;
        // Lines without a library are left out, so the size of the result counts names and not
        // other messages.
        for (const TraceLine& line : devTools().traceLines())
            if (line.library) lines.push_back(line.text);
        return lines;
    }

    std::string fieldName(std::string_view file, int number) {
        const auto listed = library.findClass(file, {});
        // A missing class or field gives "?", which makes the comparison in the test fail instead
        // of stopping it.
        if (!listed) return "?";
        ClassDefinitions definitions(library, listed->number);
        return definitions.select(number) ? definitions.getName(true) : "?";
    }

    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    LibraryPreferences preferences;
};

/// The method language takes names without case, so the second local variable is renamed afterwards.
constexpr const char* kTwoLocals = R"(class 2 Entry
    method 1 1 First
        Local variable step (Number) = 1
        Local variable other (Number) = 2
)";

// Names that look alike here lie in different scopes: step and Step are locals of two methods, and
// the class variable total meets a field Total in the test. None of them may count as a clash, yet
// all have to be renamed.
constexpr const char* kLocalsInTwoMethods = R"(library variables
    Library variable userName (Character 100) = "guest"
class 5 Startup
    variables
        Class variable total (Number) = 0
    method 1 1 First
        Local variable step (Number) = 1
        Calculate total as step
    method 2 2 Second
        Local variable Step (Number) = 2
        Calculate total as Step
)";

TEST_F(NameChecks, UpperCaseNamesAreRefusedWhileTwoNamesOfOneScopeDifferInCase) {
    test::buildLibraryText(library, kTwoLocals);
    const auto entry = library.findClass("Entry", {});
    ASSERT_TRUE(entry.has_value());
    MethodList methods(library, entry->number);
    methods.selectRow(1);
    DefinitionList locals = methods.localVariables();
    // Changes only the list in memory; writeRowCode below puts it into the method. The code bytes
    // go back as they were read, so the locals step and Step are the one difference.
    locals.setName(2, "Step");
    const Bytes code = methods.codeBytes();
    ASSERT_EQ(methods.writeRowCode(methods.methodNumber(), std::vector<uint8_t>(code.begin(), code.end()), &locals), 0);
    ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);
    const NameCheckResult result = run(kUpperCaseNames);
    EXPECT_FALSE(result.switched);
    EXPECT_FALSE(preferences.flag(kUpperCaseNames));
    // The first name of each run of equal names is listed.
    const std::vector<std::string> traced = tracedNames();
    ASSERT_EQ(traced.size(), 1u);
    // Leaves the first letter out, because either step or Step may be the one that is listed.
    EXPECT_NE(traced[0].find("tep"), std::string::npos);
}

TEST_F(NameChecks, UpperCaseNamesRenameEveryNameThatAnotherProcessReadsBack) {
    test::buildLibraryText(library, kLocalsInTwoMethods);
    builtin_test::addFileClass(library, "Orders", {"amount", "Total"});
    const NameCheckResult result = run(kUpperCaseNames);
    EXPECT_TRUE(result.switched);
    EXPECT_EQ(result.error, 0);
    EXPECT_TRUE(preferences.flag(kUpperCaseNames));
    EXPECT_FALSE(preferences.flag(kUniqueFieldNames)) << "preference 2 is put back";
    // A rename line for each of amount, Total, userName, total, step and Step.
    EXPECT_EQ(tracedNames().size(), 6u);
    // The file is closed here before the other process opens it, so what that process finds comes
    // from the file and not from this library object.
    ASSERT_EQ(library.close(), DataFileError::None);
    const std::string file = path.native();
    // The findings come back as one number with a bit for each name, and -1 if the file does not
    // open. All five bits give 1 + 2 + 4 + 8 + 16 = 31; a result of 27 would mean that only the
    // library variable, bit 4, was not renamed.
    const int32_t upper = widgets::inAnotherProcess([&]() -> int32_t {
        DataFileServer otherServer;
        DataClient& otherClient = otherServer.connect();
        MethodEngineServices otherServices{otherClient};
        LibraryFile reopened{otherClient};
        if (reopened.open(file) != DataFileError::None) return -1;
        int32_t found = 0;
        const auto orders = reopened.findClass("Orders", {});
        ClassDefinitions fields(reopened, orders ? orders->number : 0);
        if (fields.select(1) && fields.getName(true) == "AMOUNT") found |= 1;
        if (fields.select(2) && fields.getName(true) == "TOTAL") found |= 2;
        if (readLibraryVariables(reopened).getName(1).view() == "USERNAME") found |= 4;
        const auto startup = reopened.findClass("Startup", {});
        if (startup && readClassVariables(reopened, startup->number).getName(1).view() == "TOTAL") found |= 8;
        MethodList methods(reopened, startup ? startup->number : 0);
        // Row 2 is the method Second, whose local was written Step; seeing STEP there shows that
        // the renaming goes beyond the first method of a class.
        methods.selectRow(2);
        if (methods.localVariables().getName(1).view() == "STEP") found |= 16;
        return found;
    });
    EXPECT_EQ(upper, 31);
}

TEST_F(NameChecks, NamesInUpperCaseAlreadyAreNotRenamed) {
    test::buildLibraryText(library, R"(class 5 Startup
    variables
        Class variable TOTAL (Number) = 0
)");
    builtin_test::addFileClass(library, "Orders", {"AMOUNT"});
    EXPECT_TRUE(run(kUpperCaseNames).switched);
    // Looks at the whole log and not only at the lines with names: when nothing needs a new name,
    // nothing at all is traced.
    EXPECT_TRUE(devTools().traceLines().empty());
}

TEST_F(NameChecks, SwitchingUpperCaseNamesOffChangesNoName) {
    builtin_test::addFileClass(library, "Orders", {"amount"});
    preferences.set(kUpperCaseNames, 1);
    // The preference is already on, so this run switches it off. The result is still "switched",
    // which tells that the change went through and not which way it went.
    EXPECT_TRUE(run(kUpperCaseNames).switched);
    EXPECT_FALSE(preferences.flag(kUpperCaseNames));
    EXPECT_EQ(fieldName("Orders", 1), "amount");
}

TEST_F(NameChecks, FieldNamesAreComparedAcrossFileClassesOnlyWhenTheyAreUnique) {
    builtin_test::addFileClass(library, "Orders", {"Amount"});
    builtin_test::addFileClass(library, "Lines", {"AMOUNT"});
    EXPECT_TRUE(run(kUpperCaseNames).switched) << "each file class alone";
    // Without going back to 0, the second run would switch the preference off instead of checking
    // the names again. The log is cleared as well, because the first run traced its renaming of
    // Amount.
    preferences.set(kUpperCaseNames, 0);
    preferences.set(kUniqueFieldNames, 1);
    devTools().clearTraceLog();
    EXPECT_FALSE(run(kUpperCaseNames).switched) << "all file classes together";
    EXPECT_EQ(tracedNames().size(), 1u);
}

TEST_F(NameChecks, AFailedRenameStopsAndLeavesUpperCaseNamesOff) {
    builtin_test::addFileClass(library, "Orders", {"amount"});
    ASSERT_EQ(library.close(), DataFileError::None);
    // Opening the library read-only makes the renaming fail although the names do not clash. The
    // error then has to be reported and the preference must stay off.
    ASSERT_EQ(library.open(path.native(), {}, {.readOnly = true}), DataFileError::None);
    const NameCheckResult result = run(kUpperCaseNames);
    EXPECT_FALSE(result.switched);
    EXPECT_NE(result.error, 0);
    EXPECT_FALSE(preferences.flag(kUpperCaseNames));
}

TEST_F(NameChecks, UniqueFieldNamesAreRefusedForAFieldNameOfTwoFileClasses) {
    builtin_test::addFileClass(library, "Orders", {"Amount", "Code"});
    builtin_test::addFileClass(library, "Lines", {"Amount"});
    EXPECT_FALSE(run(kUniqueFieldNames).switched);
    EXPECT_FALSE(preferences.flag(kUniqueFieldNames));
    // Both places of the name are listed here, one for each file class, unlike the upper-case
    // check, which lists only the first of a run of equal names. Code occurs once and is not
    // listed.
    EXPECT_EQ(tracedNames(), (std::vector<std::string>{"Amount", "Amount"}));
}

TEST_F(NameChecks, UniqueFieldNamesGoOffOnlyWhileEveryFileClassHasAValidName) {
    builtin_test::addFileClass(library, "Orders", {"Amount"});
    preferences.set(kUniqueFieldNames, 1);
    EXPECT_TRUE(run(kUniqueFieldNames).switched);
    EXPECT_FALSE(preferences.flag(kUniqueFieldNames));
    // A name that begins with a digit is not a valid one, so the preference can no longer go off.
    // The class name is traced, not its field.
    builtin_test::addFileClass(library, "2025Sales", {"Total"});
    preferences.set(kUniqueFieldNames, 1);
    EXPECT_FALSE(run(kUniqueFieldNames).switched);
    EXPECT_TRUE(preferences.flag(kUniqueFieldNames));
    EXPECT_EQ(tracedNames(), (std::vector<std::string>{"2025Sales"}));
}

TEST_F(NameChecks, FileClassNamesMayStopDifferingInCaseOnlyWhenNoneDo) {
    EXPECT_TRUE(run(kClassNamesDifferInCase).switched);
    EXPECT_TRUE(preferences.flag(kClassNamesDifferInCase));
    builtin_test::addFileClass(library, "Orders", {"Amount"});
    builtin_test::addFileClass(library, "ORDERS", {"Amount"});
    // The first run turned the preference on, so this one tries to turn it off. Orders and ORDERS
    // would then be the same name, which is why it is refused with error 1.
    const NameCheckResult refused = run(kClassNamesDifferInCase);
    EXPECT_FALSE(refused.switched);
    EXPECT_EQ(refused.error, 1);
    EXPECT_TRUE(preferences.flag(kClassNamesDifferInCase));
}

}  // namespace
}  // namespace pardo
