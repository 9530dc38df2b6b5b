/*
 * Exercises the lines of a row table class from editing to search: lines are added, moved and
 * deleted, their text is stored as calculations, connectors are nested by level, and the whole
 * becomes a SearchSpec. RowTableSource works on a current line, so a test selects a line with
 * setCurrentRow and then reads or writes it. Sources opened on the same library and class number
 * see the same stored data, which the tests use to check what is kept. Levels are normalised
 * before the search steps are read from them. The fixture starts the record contexts and installs
 * the class and calculation services first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using enum SearchOperation;
using Steps = std::vector<SearchStep>;

// Every test has a new library with one row table class, "Find", whose number is kept in number.
// Tests open as many sources on it as they need.
class RowTables : public test::DataFileTest {
protected:
    // Runs once the members are built, so the record contexts and both services are there when the
    // class is created.
    RowTables() {
        test::require(library.open(path.native(), {}, {.create = true}));
        test::require(library.createClass("Find", LibraryClassKind::RowTable, number));
    }

    /// Appends lines of these kinds; connectors take the paired level.
    void addLines(RowTableSource& table, std::initializer_list<std::pair<int32_t, int32_t>> lines) {
        // Selecting no line makes insertRow append; with a line selected it would insert in front
        // of that line. The level of a pair counts only for connectors and is ignored for other
        // kinds.
        for (const auto& [kind, level] : lines) {
            table.setCurrentRow(RowTableSource::kNoLine);
            table.insertRow(kind);
            if (table.isConnector()) table.setLevel(level, true);
        }
    }

    /// The record contexts in which searches are built.
    struct Contexts {
        // Starting and stopping are tied to this member. It is declared first, so the contexts are
        // running before the library opens and stop only after the library and services are gone.
        Contexts() { startRecordContexts(); }
        ~Contexts() { stopRecordContexts(); }
    } contexts;
    LibraryFile library{dataClient()};
    ScopeClassLibraries classes;
    Service<ClassLibraries>::Scope installedClasses{classes};
    MethodCalculationText text;
    Service<CalculationText>::Scope installedText{text};
    ClassNumber number = 0;
};

// The second source must find the settings the first one wrote and not set them up anew. All three
// written values differ from the initial false, true and 100000, so a repeated initialisation
// would show.
TEST_F(RowTables, ANewSourceInitialisesTheSettingsOnce) {
    {
        RowTableSource table(library, number);
        const RowTableSettings settings = table.readSettings();
        EXPECT_FALSE(settings.first);
        EXPECT_TRUE(settings.second);
        EXPECT_EQ(settings.number, 100000);
        EXPECT_FALSE(table.settingsFlag());
        // The block ends here, so the first source is gone before the class is opened again and
        // the values have to come from the class.
        table.writeSettings({true, false, 7});
    }
    RowTableSource again(library, number);
    const RowTableSettings kept = again.readSettings();
    EXPECT_TRUE(kept.first);
    EXPECT_FALSE(kept.second);
    EXPECT_EQ(kept.number, 7);
}

TEST_F(RowTables, LinesAreSelectedGrownAndSteppedThrough) {
    RowTableSource table(library, number);
    // A number past the limit selects no line, and the table does not grow.
    table.setCurrentRow(RowTableSource::kMaxLines + 1);
    EXPECT_EQ(table.currentRow(), RowTableSource::kNoLine);
    EXPECT_EQ(table.lastUsedRow(false), 0);
    addLines(table, {{row_line::kField, 0}, {row_line::kEqual, 0}, {row_line::kEmpty, 0}});
    // With false the empty line at the end counts, giving 3; with true it is left out, giving 2.
    EXPECT_EQ(table.lastUsedRow(false), 3);
    EXPECT_EQ(table.lastUsedRow(true), 2);
    table.setCurrentRow(5);
    EXPECT_EQ(table.lastUsedRow(false), 5);

    table.setCurrentRow(4);
    EXPECT_TRUE(table.nextRow());
    EXPECT_FALSE(table.nextRow());
    EXPECT_EQ(table.currentRow(), RowTableSource::kNoLine);
    EXPECT_TRUE(table.previousRow());
    EXPECT_EQ(table.currentRow(), 5);
    table.setCurrentRow(1);
    EXPECT_FALSE(table.previousRow());

    // Blank lines at the end go when the owner hears of the change.
    table.notifyOwner(true);
    EXPECT_EQ(table.lastUsedRow(false), 2);
    table.setCurrentRow(1);
    table.insertRow(row_line::kOr);
    EXPECT_EQ(table.currentRow(), 1);
    table.setCurrentRow(2);
    EXPECT_EQ(table.kind(), row_line::kField);
    table.deleteRow();
    EXPECT_EQ(table.currentRow(), RowTableSource::kNoLine);
    table.setCurrentRow(2);
    EXPECT_EQ(table.kind(), row_line::kEqual);
    table.clearRows();
    EXPECT_EQ(table.lastUsedRow(false), 0);
}

TEST_F(RowTables, KindsSortPositionsAndFlags) {
    RowTableSource table(library, number);
    // The flags are what the three kind tests should answer. A comparison such as kEqual is both a
    // calculation and a text kind, and only a connector has a level; the others report kNoLevel.
    struct Case {
        int32_t kind;
        bool calculation, text, connector;
        int32_t level;
    };
    const Case cases[] = {
        {row_line::kField, false, false, false, RowTableSource::kNoLevel},
        {row_line::kText, false, true, false, RowTableSource::kNoLevel},
        {row_line::kAnd, false, false, true, 0},
        {row_line::kEqual, true, true, false, RowTableSource::kNoLevel},
        {row_line::kGreaterOrEqual, true, true, false, RowTableSource::kNoLevel},
        {row_line::kCalculationTrue, true, false, false, RowTableSource::kNoLevel},
    };
    for (const auto& [kind, calculation, text, connector, level] : cases) {
        table.setCurrentRow(RowTableSource::kNoLine);
        table.insertRow(kind);
        EXPECT_EQ(table.isCalculationKind(), calculation) << kind;
        EXPECT_EQ(table.isTextKind(), text) << kind;
        EXPECT_EQ(table.isConnector(), connector) << kind;
        EXPECT_EQ(table.level(), level) << kind;
    }
    table.setCurrentRow(1);
    EXPECT_TRUE(table.isKindOne());
    EXPECT_TRUE(table.isBlankLine());  // no name yet
    // Each flag is set and cleared while the other is checked, so that a write to one bit cannot
    // disturb the other unnoticed.
    table.setFlagBit1(true);
    EXPECT_FALSE(table.isFlagBit0Set());
    EXPECT_TRUE(table.isFlagBit1Set());
    table.setFlagBit0(true);
    table.setFlagBit1(false);
    EXPECT_TRUE(table.isFlagBit0Set());
    EXPECT_FALSE(table.isFlagBit1Set());

    const ItemRef first(table.classScope(), 5, 1);
    const ItemRef second(table.classScope(), 5, 2);
    const std::pair<int, ItemRef> named[] = {{1, first}, {2, second}, {4, first}};
    for (const auto& [line, name] : named) {
        table.setCurrentRow(line);
        table.setName(name);
    }
    table.setCurrentRow(1);
    EXPECT_FALSE(table.isBlankLine());
    table.setSortPositionForName(3);
    table.setText4ForName("both");
    table.setCurrentRow(2);
    table.setSortPosition(1);
    for (const auto& [line, position, text] : {std::tuple{1, 3, "both"}, {2, 1, ""}, {4, 3, "both"}}) {
        table.setCurrentRow(line);
        EXPECT_EQ(table.sortPosition(), position) << line;
        EXPECT_EQ(table.text4(), text) << line;
    }

    // The sort position becomes the index in the table. Positions 1 and 3 are in use, so entry 2
    // stays empty and the result is 3, the highest position and not the number of fields.
    ItemRefTable sortFields;
    EXPECT_EQ(table.toSortFieldTable(sortFields), 3);
    EXPECT_TRUE(sortFields[1].reference.sameItem(second));
    EXPECT_TRUE(sortFields[2].reference.isEmpty());
    EXPECT_TRUE(sortFields[3].reference.sameItem(first));  // the first line of that position
    // Options share the value with the position, above its low bits: 1 | 0x100 is 257, yet the
    // field still goes to entry 1 and the table still ends at 3.
    constexpr int32_t kFirstOrderOption = 0x100;
    table.setCurrentRow(2);
    table.setSortPosition(1 | kFirstOrderOption);
    EXPECT_EQ(table.toSortFieldTable(sortFields), 3);
    EXPECT_TRUE(sortFields[1].reference.sameItem(second)) << "an order's options leave its number as it is";

    RowTableSource other(library, number);
    table.setCurrentRow(4);
    EXPECT_TRUE(table.findEarlierDuplicate(other));
    EXPECT_EQ(other.currentRow(), 1);
    table.setCurrentRow(2);
    EXPECT_FALSE(table.findEarlierDuplicate(other));
}

// The text of a comparison is stored as a calculation and turned back into text on reading, so
// "(5+1)*2" has to return with its brackets. A comment is kept as plain text instead.
TEST_F(RowTables, ACalculationLineIsStoredAsTokensOfItsKind) {
    RowTableSource table(library, number);
    table.insertRow(row_line::kLess);
    RowRecord record = initRowRecord();
    record.kind = row_line::kLess;
    record.text = "(5+1)*2";
    ASSERT_EQ(table.writeRow(record).code, ErrorCode::None);
    EXPECT_EQ(table.calculation().kind, CalculationKind{14});
    EXPECT_EQ(table.readRow().text, record.text);

    // The same line is written again with another kind, which shows that writeRow changes the kind
    // along with the text.
    record = initRowRecord();
    record.kind = row_line::kComment;
    record.text = "find the late ones";
    ASSERT_EQ(table.writeRow(record).code, ErrorCode::None);
    EXPECT_EQ(table.text8(), record.text);
    EXPECT_EQ(table.readRow().text, record.text);
    // A comment line has no kind name, unlike connectors and comparisons.
    EXPECT_EQ(lineKindName(table.readRow()), "");
    EXPECT_EQ(lineKindName({.kind = row_line::kOr}), "Or");
    EXPECT_EQ(lineKindName({.kind = row_line::kNotEqual}), "Not equal to");
}

// Requests select a property by number: 570 answers the kind of the current line and 444 its
// calculation. A request that is not handled returns false.
TEST_F(RowTables, TheLineObjectAnswersForItsKindAndCalculation) {
    RowTableSource table(library, number);
    table.insertRow(row_line::kEqual);
    Value result;
    PropertyRequest kindRead{.property = 570, .result = &result};
    ASSERT_TRUE(table.handleRequest(kindRead));
    EXPECT_EQ(result.type(), DataType::Constant);
    EXPECT_EQ(result.getInt(), row_line::kEqual);

    Value constant;
    constant.setConstant(262);
    // The request holds a pointer to the constant, so the later change of its value to 430 also
    // changes what this same request assigns. A constant that is no line kind is refused.
    PropertyRequest kindAssign{
        .property = 570, .access = PropertyRequest::Access::Assign, .argument = &constant, .result = &result};
    ASSERT_TRUE(table.handleRequest(kindAssign));
    EXPECT_EQ(table.kind(), row_line::kLess);
    constant.setConstant(430);  // a colour
    EXPECT_FALSE(table.handleRequest(kindAssign));

    const Value formula = Value::ofText("3*4");
    PropertyRequest assign{
        .property = 444, .access = PropertyRequest::Access::Assign, .argument = &formula, .result = &result};
    ASSERT_TRUE(table.handleRequest(assign));
    PropertyRequest read{.property = 444, .result = &result};
    ASSERT_TRUE(table.handleRequest(read));
    EXPECT_EQ(result.toText().view(), "3*4");
    // Length gives the room a calculation may take, 10000000, and not the three characters of
    // "3*4".
    PropertyRequest length{.property = 444, .access = PropertyRequest::Access::Length, .result = &result};
    ASSERT_TRUE(table.handleRequest(length));
    EXPECT_EQ(result.getInt(), 10000000);

    PropertyRequest other{.property = 1, .result = &result};
    EXPECT_FALSE(table.handleRequest(other));  // no notation to answer it
}

// The index is the position in the list and goes from call to call. A call that finds nothing more
// returns false and sets it back to 0, so the next walk starts at the beginning without a reset.
TEST_F(RowTables, TheSettingsListEachGroupOnce) {
    RowTableSource table(library, number);
    table.addListedName(7);
    table.addListedName(9);
    table.addListedName(7);
    EXPECT_TRUE(table.settingsFlag());
    std::vector<int32_t> groups;
    int index = 0;
    for (int32_t group = 0; table.nextListedGroup(index, group);) groups.push_back(group);
    EXPECT_EQ(groups, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(index, 0);
    // One removal is enough although 7 was added twice, because the second adding left the list as
    // it was.
    table.removeListedName(7);
    int32_t group = 0;
    ASSERT_TRUE(table.nextListedGroup(index, group));
    EXPECT_EQ(group, 9);
    EXPECT_FALSE(table.nextListedGroup(index, group));

    // The map turns 9 into 12, and the listed group must follow it.
    ItemNumberMap map(ItemNumberMap::Mode::Translate);
    map.set(9, 12);
    EXPECT_EQ(table.remapItems(map), ErrorCode::None);
    ASSERT_TRUE(table.nextListedGroup(index, group));
    EXPECT_EQ(group, 12);
}

TEST_F(RowTables, ConnectorsNestBySearchStep) {
    // A placeholder stands for the comparison that lines first to last hold together; its numbers
    // are line numbers, counted from 1.
    const auto term = [](int first, int last) { return SearchStep{Placeholder, first, last}; };
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> lines;
        Steps steps;
    };
    // In the first case the lone And at level 3 is brought down to 0, so no bracket appears. A
    // connector with nothing after it and a table without lines both get a True step, which keeps
    // the sequence complete.
    const Case cases[] = {
        {{{row_line::kEqual, 0}, {row_line::kAnd, 3}, {row_line::kLess, 0}},
         {{Start}, term(1, 1), {And}, term(3, 3), {Finish}}},
        {{{row_line::kEqual, 0}, {row_line::kAnd, 0}, {row_line::kLess, 0}, {row_line::kOr, 1}, {row_line::kText, 0}},
         {{Start}, term(1, 1), {And}, {OpenBracket}, term(3, 3), {Or}, term(5, 5), {CloseBracket}, {Finish}}},
        // A run of several comparisons is one term; comments and empty lines stand outside it.
        {{{row_line::kComment, 0}, {row_line::kField, 0}, {row_line::kEqual, 0}, {row_line::kOr, 0}},
         {{Start}, term(2, 3), {Or}, {True}, {Finish}}},
        {{}, {{Start}, {True}, {Finish}}},
    };
    for (const auto& [lines, steps] : cases) {
        RowTableSource table(library, number);
        // The cases share one class in the library, so the lines of the case before have to go
        // first.
        table.clearRows();
        for (const auto& [kind, level] : lines) addLines(table, {{kind, level}});
        EXPECT_TRUE(table.normaliseLevels(true, RowTableSource::kNoLine, true));
        EXPECT_EQ(table.searchSteps(), steps) << lines.size();
    }
}

// The first connector must be at level 0 and the next may be at most one deeper, so -2 becomes 0
// and 5 becomes 1. The first two calls return false for these levels; the third corrects them.
TEST_F(RowTables, NormalisingLiftsLowersAndRefuses) {
    RowTableSource table(library, number);
    addLines(
        table,
        {{row_line::kEqual, 0}, {row_line::kAnd, -2}, {row_line::kLess, 0}, {row_line::kOr, 5}, {row_line::kLess, 0}});
    EXPECT_FALSE(table.normaliseLevels(false, RowTableSource::kNoLine, false));
    EXPECT_FALSE(table.normaliseLevels(true, 2, false));
    EXPECT_TRUE(table.normaliseLevels(true, RowTableSource::kNoLine, true));
    const std::pair<int, int32_t> levels[] = {{2, 0}, {4, 1}};
    for (const auto& [line, level] : levels) {
        table.setCurrentRow(line);
        EXPECT_EQ(table.level(), level) << line;
    }
    table.setCurrentRow(3);
    EXPECT_EQ(table.newLevel(), 2);

    // A change of one level moves the next connector with it, unless that would go below the top.
    table.setCurrentRow(2);
    table.setLevel(2);
    table.setCurrentRow(4);
    EXPECT_EQ(table.level(), 3);
    table.setLevel(0);
    EXPECT_EQ(table.level(), 3);
    table.setCurrentRow(2);
    EXPECT_EQ(table.level(), 2);
}

TEST_F(RowTables, TheLinesBecomeASearch) {
    RowTableSource table(library, number);
    addLines(table, {{row_line::kEqual, 0}, {row_line::kOr, 0}, {row_line::kCalculationTrue, 0}});
    // The first line compares no field; the search holds it as it is.
    for (const int line : {1, 3}) {
        table.setCurrentRow(line);
        RowRecord record = initRowRecord();
        record.kind = table.kind();
        record.text = "1";
        ASSERT_EQ(table.writeRow(record).code, ErrorCode::None);
    }
    // The finished search is handed over through this pointer. The test looks only for Equal and
    // Or among its terms, without fixing their number or order.
    std::unique_ptr<SearchSpec> search;
    ASSERT_EQ(table.buildSearch(table.classScope(), search), DataFileError::None);
    ASSERT_TRUE(search);
    std::vector<SearchOperation> operations;
    for (const SearchTerm& term : search->terms()) operations.push_back(term.operation);
    for (const SearchOperation operation : {Equal, Or}) {
        EXPECT_NE(std::ranges::find(operations, operation), operations.end()) << static_cast<int>(operation);
    }

    // A line that holds no calculation of its kind ends the building with the error.
    table.setCurrentRow(3);
    // "(1" lacks its closing bracket, so writeRow returns an error and the line keeps its earlier
    // text "1".
    RowRecord broken = table.readRow();
    broken.text = "(1";
    EXPECT_NE(table.writeRow(broken).code, ErrorCode::None);
    EXPECT_EQ(table.readRow().text, "1");
}

// The packed bytes are loaded into a separate copy, and the line must survive the way there and
// back. packedRowSize has to agree with the size of the real packing.
TEST_F(RowTables, TheClassDataPacksAndLoadsWhole) {
    RowTableSource table(library, number);
    addLines(table, {{row_line::kEqual, 0}});
    const MemHandle packed = table.packToHandle();
    EXPECT_EQ(table.packedRowSize(), packed.size());
    ListAccess copy(LibraryClassKind::RowTable, &library);
    copy.loadPackedRow(packed.bytes());
    // The row is copied into a value of its own, so this source works on the loaded data and not
    // on the class in the library.
    RowTableSource loaded(std::make_shared<RowValue>(*copy.row()), &library);
    loaded.setCurrentRow(1);
    EXPECT_EQ(loaded.kind(), row_line::kEqual);

    // The block of a new class is checked at fixed byte offsets, with numbers stored low byte
    // first. A change of the stored layout fails here even when packing and loading still agree
    // with each other.
    const MemHandle block = rowDataBlock(*newClassData(LibraryClassKind::RowTable));
    ASSERT_EQ(block.size(), 26u);
    EXPECT_EQ(loadLittle<uint16_t>(block.bytes(), 6), 24);
    EXPECT_EQ(loadLittle<uint32_t>(block.bytes(), 12), 1u);
    EXPECT_EQ(loadLittle<uint32_t>(block.bytes(), 20), 1u);
}

// A copied source sees the lines of the first. An assigned one gives up its own data and takes
// over the class number too.
TEST_F(RowTables, ACopySharesTheLinesAndAnAssignedSourceBindsTheSameClass) {
    RowTableSource table(library, number);
    addLines(table, {{row_line::kOr, 0}});
    RowTableSource copy(table);
    copy.setCurrentRow(1);
    EXPECT_EQ(copy.kind(), row_line::kOr);

    // Starts from new class data with no lines, so the line counted after the assignment can only
    // come from table.
    RowTableSource other(newClassData(LibraryClassKind::RowTable), &library);
    EXPECT_EQ(other.lastUsedRow(false), 0);
    other.assign(table);
    EXPECT_EQ(other.classNumber(), number);
    EXPECT_EQ(other.lastUsedRow(false), 1);
    // After this, table has no row left, while the other source still reads its line. Releasing
    // one source must not take the data from another.
    table.releaseOwned();
    EXPECT_FALSE(table.hasRow());
    EXPECT_EQ(other.lastUsedRow(false), 1);  // it holds the library's copy itself
}

}  // namespace
}  // namespace pardo
