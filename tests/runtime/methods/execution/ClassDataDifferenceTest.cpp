/*
 * Checks that the difference between two versions of a class, applied to the older one, gives the
 * newer one. The fixture builds a library from text in a fresh data file and hands out copies of
 * the class data as row values, which tests may alter. Rows are not compared directly: a second
 * difference between the patched row and the expected one must report that nothing changed. The
 * last test takes the same route through the evaluation host, where the outcome shows in the
 * runtime error and the command flag instead of a returned status.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/evaluation/ClassDataDifference.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using class_data::Status;

/// Two versions of one window class, as two classes of the same kind: the newer changes a method, adds one and a
/// class variable.
constexpr const char* kVersions = R"(class 5 Older
    variables
        Class variable count (Long integer) = 0
    method 0 0
        Calculate count as 1
    method 1 0
        Redraw
class 5 Newer
    variables
        Class variable count (Long integer) = 0
        Class variable name (Character 30) = ""
    method 0 0
        Calculate count as 2
    method 1 0
        Redraw
    method 2 0
        Calculate name as "new"
class 5 Shorter
    variables
        Class variable count (Long integer) = 0
    method 0 0
        Calculate count as 1
class 1 Table
    field code (Long integer)
)";

class ClassDataDifference : public test::DataFileTest {
protected:
    // The library is opened through the client, so the client gets its context first; the classes
    // can be built only once the library is open.
    ClassDataDifference() {
        client.createContext();
        test::require(library.open(path.native(), {}, {.create = true}));
        test::buildLibraryText(library, kVersions);
    }

    /// The class's data as a row value of its own.
    Value classRow(std::string_view name) {
        const auto found = library.findClass(name, {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found) << name;
        std::shared_ptr<RowValue> data;
        EXPECT_EQ(library.readClassData(found->number, data), DataFileError::None);
        Value row;
        // Copies the row before the class data is released, so the value stays valid and a test
        // can change it without touching the library's data.
        row.setRow(std::make_unique<RowValue>(*data));
        library.releaseClassData(found->number);
        return row;
    }

    // The newer row comes first. Swapping the two asks for the way back, as the case from Newer to
    // Older does.
    static Status differenceOf(const Value& newer, const Value& older, Value& result) {
        return class_data::classDataDifference(newer, older, result);
    }

    /// The rows of a difference list: column, value and changed flag.
    static std::vector<std::vector<int32_t>> rowsOf(const Value& difference) {
        std::vector<std::vector<int32_t>> rows;
        // A value that holds no list gives no rows. Rows and columns of the list count from 1,
        // while the vectors made here count from 0, so the changed flag is row[2].
        ListValue* list = difference.heldList();
        for (int32_t row = 1; list && row <= list->rowCount(); ++row)
            rows.push_back({list->copyOfCell(row, 1).getInt(), list->copyOfCell(row, 2).getInt(),
                            list->copyOfCell(row, 3).getInt()});
        return rows;
    }

    static bool anyChange(const Value& difference) {
        for (const auto& row : rowsOf(difference))
            if (row[2] != 0) return true;
        return false;
    }

    // The order of these members matters: the client is a connection of the server, and the
    // library and the services are built on that client. They are destroyed in the reverse order.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
};

TEST_F(ClassDataDifference, ARowAgainstItselfChangesNothing) {
    const Value older = classRow("Older");
    Value difference;
    // The list is filled even when nothing changed, so the status and not an empty result tells
    // the caller that the rows are alike.
    ASSERT_EQ(differenceOf(older, older, difference), Status::NothingChanged);
    const auto rows = rowsOf(difference);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()[0], root_column::kKind) << "the first row tells the class";
    EXPECT_FALSE(anyChange(difference));

    Value patched;
    // Applying a difference without changes reports NothingChanged too, but still fills patched
    // with the old row.
    EXPECT_EQ(class_data::applyClassDataDifference(difference, older, patched), Status::NothingChanged);
    Value again;
    EXPECT_EQ(differenceOf(patched, older, again), Status::NothingChanged) << "the old row comes back";
}

TEST_F(ClassDataDifference, APatchTurnsTheOlderVersionIntoTheNewer) {
    const struct Case {
        const char* newer;
        const char* older;
    } cases[] = {
        {"Newer", "Older"},    // a method changed, a method and a variable added
        {"Older", "Newer"},    // and back: the added method goes
        {"Shorter", "Older"},  // a method removed
    };
    for (const auto& [newerName, olderName] : cases) {
        const Value newer = classRow(newerName);
        const Value older = classRow(olderName);
        Value difference;
        ASSERT_EQ(differenceOf(newer, older, difference), Status::Done) << newerName;
        Value patched;
        ASSERT_EQ(class_data::applyClassDataDifference(difference, older, patched), Status::Done) << newerName;
        Value left;
        // Compares with the newer row, not the older: NothingChanged here means the patch arrived
        // at the version it was made from.
        EXPECT_EQ(differenceOf(patched, newer, left), Status::NothingChanged) << newerName << " from " << olderName;
    }
}

TEST_F(ClassDataDifference, AnEmptiedColumnIsAChangeThatThePatchEmpties) {
    const Value older = classRow("Older");
    Value newer = classRow("Older");
    // Leaves the column in the row but without bytes. The difference then has no new value to
    // carry, so only the changed flag can tell the patch to empty the column.
    newer.heldRow()->setStoredCellForm(root_column::kVariables, {});
    Value difference;
    ASSERT_EQ(differenceOf(newer, older, difference), Status::Done);
    bool found = false;
    for (const auto& row : rowsOf(difference)) found = found || (row[0] == root_column::kVariables && row[2] == 1);
    EXPECT_TRUE(found) << "a changed row without bytes";

    Value patched;
    ASSERT_EQ(class_data::applyClassDataDifference(difference, older, patched), Status::Done);
    Value left;
    EXPECT_EQ(differenceOf(patched, newer, left), Status::NothingChanged);
}

TEST_F(ClassDataDifference, ChangesOfTheTravellingColumnsAloneAreNoChange) {
    const Value older = classRow("Older");
    Value newer = classRow("Older");
    // These two columns are flagged in the list when they differ, but they do not count towards
    // the status. A caller therefore cannot work out the status from the flags alone.
    newer.heldRow()->setCell(root_column::kClassNames, Value::ofBinary(std::vector<uint8_t>{1, 2, 3}));
    newer.heldRow()->setCell(root_column::kLibraryVariables, Value::ofBinary(std::vector<uint8_t>{4}));
    Value difference;
    EXPECT_EQ(differenceOf(newer, older, difference), Status::NothingChanged);
    EXPECT_TRUE(anyChange(difference)) << "the rows still carry the change";
}

TEST_F(ClassDataDifference, WrongArgumentsGiveTheirStatus) {
    const Value older = classRow("Older");
    Value result;
    EXPECT_EQ(differenceOf(older, Value::ofInt(3), result), Status::NotARow);
    // Table is a class of kind 1 and Older one of kind 5, so no difference is made between them.
    EXPECT_EQ(differenceOf(classRow("Table"), older, result), Status::OtherClass);
    EXPECT_EQ(class_data::applyClassDataDifference(Value::ofInt(1), older, result), Status::NoDifference);
    // Both arguments are wrong here, since a class row is no difference list either. NotARow shows
    // that the old row is checked first.
    EXPECT_EQ(class_data::applyClassDataDifference(older, Value::ofInt(1), result), Status::NotARow);

    Value difference;
    ASSERT_EQ(differenceOf(classRow("Newer"), older, difference), Status::Done);
    // A reference to the list inside difference, so the edits below change what is applied and add
    // up from one expectation to the next.
    ListValue& list = *difference.heldList();
    list.setCellAt(1, 1, Value::ofInt(root_column::kForegroundItems));
    EXPECT_EQ(class_data::applyClassDataDifference(difference, older, result), Status::NoDifference)
        << "the first row must be column 1";
    list.setCellAt(1, 1, Value::ofInt(root_column::kKind));
    list.setCellAt(2, 1, Value::ofInt(15));
    EXPECT_EQ(class_data::applyClassDataDifference(difference, older, result), Status::NoSuchColumn);
    // Row 1 carries the class kind, and 1 does not match Older. Row 2 still names column 15, so
    // OtherClass also shows that the class is checked before the columns.
    list.setCellAt(1, 2, Value::ofInt(1));
    EXPECT_EQ(class_data::applyClassDataDifference(difference, older, result), Status::OtherClass);
}

TEST_F(ClassDataDifference, TheEngineReportsTheOutcomeThroughTheErrorItemsAndTheFlag) {
    // Must live through the whole test, as the calls to evaluationHost() below are answered while
    // it exists.
    const MethodExecutionServices engine;
    const Value older = classRow("Older");
    // A copy, because the call replaces its first argument by the difference list and older is
    // needed again.
    Value value = older;
    evaluationHost().classDataDifference(value, older);
    EXPECT_EQ(currentRuntimeError().number, static_cast<int32_t>(Status::NothingChanged));
    EXPECT_FALSE(execution().commandFlag);
    ASSERT_NE(value.heldList(), nullptr) << "the list is given all the same";

    Value newer = classRow("Newer");
    evaluationHost().classDataDifference(newer, older);
    EXPECT_EQ(currentRuntimeError().number, 0);
    EXPECT_TRUE(execution().commandFlag);
    // newer holds the difference list by now, and the patch turns it back into a row.
    evaluationHost().classDataPatch(newer, older);
    EXPECT_EQ(currentRuntimeError().number, 0);
    ASSERT_NE(newer.heldRow(), nullptr);
    // Resets the execution state, including the command flag set by the calls above, so that it
    // does not carry over.
    execution() = {};
}

}  // namespace
}  // namespace pardo
