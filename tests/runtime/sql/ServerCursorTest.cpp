/*
 * Runs statements through a server cursor against the recording module and compares what reached
 * the module with what came back to the items. The fixture logs on and connects a cursor named
 * WORK. Most tests then append a text with @[...] markers, execute it, and look at the prepared
 * text, the parameters or the ops. Others fetch the module's numbered rows, or use the cursor
 * functions that dialogs and fields call with a CursorId. The cursor list is shared by all tests,
 * so the fixture's RecordingDam closes its sessions before and after each one.
 */
#include "runtime/sql/ServerCursor.h"

#include "runtime/sql/CursorAccess.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "RecordingDam.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/sql/ColumnTypes.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/StatementText.h"
#include "tests/runtime/methods/support/RecordedAlerts.h"
#include "tests/support/Files.h"
#include "tests/support/NamedVariables.h"

namespace pardo::sql {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ServerCursorTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the module is reset and the variables are
    // reachable when the logon starts. EXPECT is used because a failing ASSERT cannot return from
    // a constructor.
    ServerCursorTest() {
        variables.set("NAME", Value::ofText("O'Brien"));
        variables.set("COUNT", Value::ofInt(7));
        variables.set("NUMBER", Value::ofInt(0));
        variables.set("TEXT", Value::ofText(""));
        EXPECT_EQ(sqlCursors().selectSqlCursor(false, "WORK", false), 0);
        EXPECT_EQ(logon(test::RecordingDam::kName), 0);
        EXPECT_EQ(connect(session(), ConnectKeyword::Reconnect), 0);
    }

    SqlCursor& cursor() { return *sqlCursors().selected(); }
    SqlSession& session() { return *cursor().session(); }

    // Clears text and bind items first, since appendStatement adds to what the cursor already
    // holds. It returns the code of a refused text without executing, otherwise the status of the
    // execution.
    int16_t run(std::string_view statement) {
        cursor().clearStatement();
        cursor().clearBindItems();
        if (const int16_t appended = appendStatement(cursor(), statement, {})) return appended;
        return executeServer(cursor());
    }

    test::RecordingDam dam;
    test::Variables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
};

TEST_F(ServerCursorTest, BoundItemsTravelAsParametersBehindTheModulesMarker) {
    // No marker has been set in the module, and each bound item then shows as a question mark,
    // with its value in the parameters in the same order.
    ASSERT_EQ(run("SELECT a FROM t WHERE name = @[NAME] AND n > @[COUNT]"), 0);
    EXPECT_EQ(dam.prepared(), "SELECT a FROM t WHERE name = ? AND n > ?");
    EXPECT_THAT(dam.parameters(), ElementsAre("O'Brien", "7"));
}

TEST_F(ServerCursorTest, AStatementIsPreparedOnceAndExecutedAgainWithTheNewValues) {
    ASSERT_EQ(run("UPDATE t SET n = @[COUNT]"), 0);
    variables.set("COUNT", Value::ofInt(8));
    // Leaves only the second execution in the record: a single execute op with no prepare,
    // although COUNT has changed from 7 to 8.
    dam.clearOps();
    ASSERT_EQ(executeServer(cursor()), 0);
    EXPECT_THAT(dam.ops(), ElementsAre(DAM_OP_EXECUTE));
    EXPECT_THAT(dam.parameters(), ElementsAre("8"));
}

TEST_F(ServerCursorTest, ATypeSentAsALiteralIsWrittenIntoTheTextWithItsQuoteDoubled) {
    // The entry is copied, changed and set back, so only Character values turn into literals;
    // COUNT still travels as a parameter.
    DamTypeMapEntry entry = *session().typeMap.entry(DataType::Character, 0);
    entry.literal = 1;
    session().typeMap.setEntry(entry);
    ASSERT_EQ(run("INSERT INTO t VALUES (@[NAME], @[COUNT])"), 0);
    EXPECT_EQ(dam.prepared(), "INSERT INTO t VALUES ('O''Brien', ?)");
    EXPECT_THAT(dam.parameters(), ElementsAre("7"));
    EXPECT_TRUE(cursor().isBindItemMarked(1));
    // The text holds a value, so the next execution prepares it again.
    EXPECT_TRUE(cursor().needsPrepare);
}

TEST_F(ServerCursorTest, AMarkerThatCarriesTheValueCarriesItAsAnEscapedLiteral) {
    // The character with code 2 marks the place of the value in the marker. The colon before it
    // stays, which gives :'O''Brien'.
    dam.setMarker(std::string(":") + char(2));
    ASSERT_EQ(run("SELECT a FROM t WHERE name = @[NAME]"), 0);
    EXPECT_EQ(dam.prepared(), "SELECT a FROM t WHERE name = :'O''Brien'");
}

TEST_F(ServerCursorTest, ControlCharactersBecomeBlanksButBoundMarkersStay) {
    // The tab and the line feed each become one blank, and the bound item still arrives as a
    // question mark with its parameter.
    ASSERT_EQ(run("SELECT a\tFROM t\nWHERE n = @[NAME]"), 0);
    EXPECT_EQ(dam.prepared(), "SELECT a FROM t WHERE n = ?");
    EXPECT_THAT(dam.parameters(), ElementsAre("O'Brien"));
}

TEST_F(ServerCursorTest, AnUnknownBindNameOrAnOpenMarkerIsRefusedAndAppendsNothing) {
    // An unknown name gives -8721 and a marker without its closing bracket -5072. Neither may
    // leave half a text or a bind item behind.
    EXPECT_EQ(appendStatement(cursor(), "SELECT @[NOBODY]", {}), -8721);
    EXPECT_EQ(appendStatement(cursor(), "SELECT @[NAME", {}), -5072);
    EXPECT_TRUE(cursor().statement().empty());
    EXPECT_EQ(cursor().bindItemCount(), 0);
}

TEST_F(ServerCursorTest, TextsAppendedInARowAreJoinedByOneCarriageReturnAndBoundMarkersSurviveAgain) {
    ASSERT_EQ(appendStatement(cursor(), "SELECT a", {}), 0);
    ASSERT_EQ(appendStatement(cursor(), "WHERE b = @[NAME]", {}), 0);
    const std::string once = cursor().statement();
    EXPECT_EQ(once, "SELECT a\rWHERE b = " + bound_marker::text(1));
    // Only the text is cleared. The bind item stays, so marker 1 in the text appended again still
    // refers to it and the count remains 1.
    cursor().clearStatement();
    ASSERT_EQ(appendStatement(cursor(), once, {}), 0);
    EXPECT_EQ(cursor().statement(), once);
    EXPECT_EQ(cursor().bindItemCount(), 1);
}

TEST_F(ServerCursorTest, RowsComeInBlocksUntilTheLastAndNullsStayNull) {
    dam.setRows(5);
    ASSERT_EQ(run("SELECT n, t FROM t"), 0);
    std::vector<Value> row;
    std::vector<std::string> seen;
    int fetches = 0;
    // Each call gives one row, whatever the size of the module's blocks. Row 3 is the one the
    // module sends as null.
    while (fetchServerRow(cursor(), 0, false, row) == 0) {
        CountedString scratch;
        seen.push_back(std::to_string(row[0].getInt()) + ":" +
                       (row[1].isNull() ? std::string("null") : std::string(row[1].peekText(scratch))));
    }
    for (int op : dam.ops()) fetches += op == DAM_OP_FETCH;
    EXPECT_THAT(seen, ElementsAre("1:row 1", "2:row 2", "3:null", "4:row 4", "5:row 5"));
    EXPECT_EQ(fetches, 4);  // three blocks and the answer that there are no more
}

TEST_F(ServerCursorTest, AOneRowFetchFillsTheColumnItemsAndFailsWhenNoRowIsLeft) {
    dam.setRows(1);
    ASSERT_EQ(run("SELECT n, t FROM t"), 0);
    // The items are matched to the result by position: the number goes to NUMBER and the text to
    // TEXT.
    cursor().columns() = {{*variables.resolveItemName({}, "NUMBER")}, {*variables.resolveItemName({}, "TEXT")}};
    sqlCursors().activate(true);
    EXPECT_EQ(operations::fetchInto(FetchKind::ColumnItems, "", 1, false), 0);
    EXPECT_EQ(variables.get("NUMBER").getInt(), 1);
    CountedString scratch;
    EXPECT_EQ(variables.get("TEXT").peekText(scratch), "row 1");
    // The only row has been taken, so the next fetch answers 1 instead of 0.
    EXPECT_EQ(operations::fetchInto(FetchKind::ColumnItems, "", 1, false), 1);
    sqlCursors().activate(false);
}

TEST_F(ServerCursorTest, FetchingIntoTheOutputFileWritesATabAfterEachValueAndACarriageReturnAfterEachRow) {
    test::TempDir folder;
    dam.setRows(2);
    ASSERT_EQ(run("SELECT n, t FROM t"), 0);
    sqlCursors().activate(true);
    // With a count of 0, one call writes both rows.
    EXPECT_EQ(operations::fetchInto(FetchKind::OutputFile, (folder / "rows.txt").string(), 0, false), 0);
    // The file is closed before it is read, so that everything written has reached it.
    cursor().closeOutputFile();
    sqlCursors().activate(false);
    EXPECT_EQ(test::readFile(folder / "rows.txt"), "1\trow 1\t\r2\trow 2\t\r");
}

TEST_F(ServerCursorTest, AStatementStoredInAnItemShowsItsBoundItemsByNameAndLoadsBackBound) {
    ASSERT_EQ(appendStatement(cursor(), "SELECT a FROM t WHERE b = @[NAME]", {}), 0);
    sqlCursors().activate(true);
    // True stores the statement in the item with names in place of markers; false loads the item's
    // text back and binds NAME again as marker 1. An item that does not exist gives 8732.
    ASSERT_EQ(operations::substituteBindVariables("TEXT", true, {}), 0);
    CountedString scratch;
    EXPECT_EQ(variables.get("TEXT").peekText(scratch), "SELECT a FROM t WHERE b = @[NAME]");
    ASSERT_EQ(operations::substituteBindVariables("TEXT", false, {}), 0);
    EXPECT_EQ(cursor().statement(), "SELECT a FROM t WHERE b = " + bound_marker::text(1));
    EXPECT_EQ(operations::substituteBindVariables("NOBODY", true, {}), 8732);
    sqlCursors().activate(false);
}

TEST_F(ServerCursorTest, AContextNameGoesToTheModuleAsTextAndItsAnswerBecomesTheStatement) {
    sqlCursors().activate(true);
    ASSERT_EQ(operations::setContextName("[x]+'y'"), 0);
    EXPECT_EQ(cursor().statement(), "ECHO <CONTEXT>[x]+'y'");
    EXPECT_EQ(session().contextName, "[x]+'y'");
    // With -1 the operation returns 1 and the module's answer still becomes the statement, but the
    // session keeps the earlier context name. With -5 it returns 8720.
    dam.answer(DAM_OP_KEYWORD_COMMAND, -1);
    EXPECT_EQ(operations::setContextName("other"), 1);
    EXPECT_EQ(cursor().statement(), "ECHO <CONTEXT>other");
    EXPECT_EQ(session().contextName, "[x]+'y'");
    dam.answer(DAM_OP_KEYWORD_COMMAND, -5);
    EXPECT_EQ(operations::setContextName("third"), 8720);
    sqlCursors().activate(false);
}

TEST_F(ServerCursorTest, AReleasedCursorsIdAnswersNothingAndTheChoicesListTheNewestFirst) {
    using namespace cursor_access;
    // The second cursor is the newer one, so it comes first in the choices and nextSqlCursor leads
    // from it to WORK.
    ASSERT_EQ(sqlCursors().selectSqlCursor(true, "SECOND", false), 0);
    const CursorId second = sqlCursors().selected()->id();
    EXPECT_EQ(cursorNameChoices(), "SECOND+WORK");
    EXPECT_EQ(findSqlCursorByName("SECOND"), second);
    EXPECT_EQ(nextSqlCursor(second), findSqlCursorByName("WORK"));
    // The id kept in second is now stale. Each function asked with it must say so in its own way:
    // false, no name, a failed status or 0 for no next cursor.
    sqlCursors().releaseSqlCursors(ReleaseMode::SelectedCursor, true);
    EXPECT_FALSE(isSqlCursor(second));
    EXPECT_EQ(sqlCursorName(second), std::nullopt);
    EXPECT_EQ(appendCursorStatement(second, "x"), status::kFailed);
    EXPECT_EQ(nextSqlCursor(second), 0u);
    EXPECT_EQ(cursorNameChoices(), "WORK");
}

/// What a combo field is told: its choices and the one picked.
struct ChoicesSeen {
    void setChoices(std::string_view text) { choices = text; }
    bool selectChoice(int32_t choice) {
        picked = choice;
        return true;
    }
    std::string choices;
    int32_t picked = 0;
};

TEST_F(ServerCursorTest, AComboFieldOffersEveryCursorAndPicksTheNamedOne) {
    using namespace cursor_access;
    ASSERT_EQ(sqlCursors().selectSqlCursor(true, "SECOND", false), 0);
    struct Case {
        std::optional<std::string_view> name;
        int32_t picked;
    };
    // Choices count from 1 in the order of the list, so WORK is 2 in SECOND+WORK. A name that is
    // not in the list, or no name, picks 0.
    for (const Case& asked : {Case{"WORK", 2}, Case{"SECOND", 1}, Case{"GONE", 0}, Case{std::nullopt, 0}}) {
        ChoicesSeen field;
        fillCursorNameChoices(field, asked.name);
        EXPECT_EQ(field.choices, "SECOND+WORK");
        EXPECT_EQ(field.picked, asked.picked) << asked.name.value_or("(none)");
    }
}

TEST_F(ServerCursorTest, ADialogsFieldValuesTakeOneRowAtATimeUntilNoneIsLeft) {
    using namespace cursor_access;
    dam.setRows(2);
    const CursorId id = cursor().id();
    const ItemRef number = *variables.resolveItemName({}, "NUMBER");
    const ItemRef text = *variables.resolveItemName({}, "TEXT");
    // The values are bound to the items before the statement runs, in the order of its columns.
    ASSERT_TRUE(bindCursorFieldValues(id, {{number, {DataType::Integer, 0, 0}, {}}, {text, {}, {}}}));
    ASSERT_EQ(executeCursorText(id, "SELECT n, t FROM t"), 0);
    ASSERT_EQ(fetchCursorFieldValues(id), 0);
    ASSERT_EQ(fetchCursorFieldValues(id), 0);
    Value value;
    // The value comes from the row fetched last and is converted to the type asked for: the
    // integer 2 of the second row is read as the text \"2\".
    ASSERT_TRUE(getCursorFieldValue(id, number, DataType::Character, 0, value));
    CountedString scratch;
    EXPECT_EQ(value.peekText(scratch), "2");
    // Both rows have been taken, and 22 reports that there is none left. Closing the values
    // afterwards makes them unreadable.
    EXPECT_EQ(fetchCursorFieldValues(id), 22);
    closeCursorFieldValues(id);
    EXPECT_FALSE(getCursorFieldValue(id, number, DataType::Character, 0, value));
}

TEST_F(ServerCursorTest, ADialogsTextAndTheValuesItReadsPassTheInboundCharacterMap) {
    using namespace cursor_access;
    dam.setRows(1);
    // Only the letter o is changed, to a zero, so the map shows in both directions: orders is
    // prepared as 0rders and the fetched text reads r0w 1.
    CharTable table = identityTable();
    table['o'] = '0';
    inboundMap().setTable(2, table);
    const CursorId id = cursor().id();
    const ItemRef text = *variables.resolveItemName({}, "TEXT");
    ASSERT_TRUE(bindCursorFieldValues(id, {{*variables.resolveItemName({}, "NUMBER"), {}, {}}, {text, {}, {}}}));
    const int16_t executed = executeCursorText(id, "SELECT n, t FROM orders");
    ASSERT_EQ(fetchCursorFieldValues(id), 0);
    Value value;
    // Whether the read worked is checked only after the map has been reset, because a failing
    // ASSERT leaves the test at once.
    const bool read = getCursorFieldValue(id, text, DataType::Character, 0, value);
    inboundMap().reset();
    ASSERT_EQ(executed, 0);
    EXPECT_EQ(dam.prepared(), "SELECT n, t FROM 0rders");
    ASSERT_TRUE(read);
    CountedString scratch;
    EXPECT_EQ(value.peekText(scratch), "r0w 1");
    closeCursorFieldValues(id);
}

TEST_F(ServerCursorTest, ADialogsTextMayBeAKeywordRequestWhichLeavesNothingToRun) {
    using namespace cursor_access;
    dam.clearOps();
    ASSERT_EQ(executeCursorText(cursor().id(), "<COMMIT>"), 0);
    // Guards the call of back() below, which needs at least one op.
    ASSERT_FALSE(dam.ops().empty());
    EXPECT_EQ(dam.ops().back(), DAM_OP_COMMIT);
    EXPECT_TRUE(cursor().statement().empty());
}

TEST_F(ServerCursorTest, ListingEveryTableSetsTheModulesOptionForTheListingAndBackAsItWas) {
    using namespace cursor_access;
    // The value set back is the module's text as it was, never read as a calculation.
    dam.setInformation("[x]+'y'");
    ASSERT_EQ(listCursorTables(cursor().id(), true), 0);
    EXPECT_THAT(dam.keywordCommands(), ElementsAre("SET OPTION CATALOG=ALL", "SET OPTION CATALOG=[x]+'y'"));
    // A module that lists every table already is left alone, and so is every listing without the switch.
    dam.setInformation("ALL");
    ASSERT_EQ(listCursorColumns(cursor().id(), "t", true), 0);
    ASSERT_EQ(listCursorTables(cursor().id()), 0);
    // The two commands are those of the first listing; neither of the later ones has added any.
    EXPECT_EQ(dam.keywordCommands().size(), 2U);
}

TEST_F(ServerCursorTest, AnObjectsCursorMustBeThereAndConnectedOrAnAlertNamesTheObject) {
    using namespace cursor_access;
    test::RecordedAlerts alerts;
    const Service<AlertPresenter>::Scope shown(alerts);
    const CursorId id = cursor().id();
    EXPECT_TRUE(checkObjectCursor({"Orders", id}));
    // Disconnecting before releasing gives each failure its own turn: first a cursor without a
    // connection, then no cursor at all. The check that succeeds shows no alert, so two texts are
    // expected from three checks.
    ASSERT_EQ(connect(session(), ConnectKeyword::Disconnect), 0);
    EXPECT_FALSE(checkObjectCursor({"Orders", id}));
    sqlCursors().releaseSqlCursors(ReleaseMode::SelectedCursor, true);
    EXPECT_FALSE(checkObjectCursor({"Orders", id}));
    EXPECT_THAT(alerts.texts, ElementsAre(HasSubstr("The SQL cursor of Orders is not connected."),
                                          HasSubstr("Orders has no SQL cursor to work with.")));
}

// Each case adds a row with the type name in column 2 and the length in column 3, and the row is
// turned into a type. An unknown type name counts as Character, and a date ignores the length. A
// length that is no number, or one as large as 20000000, gives kUndeclaredTextLength.
TEST(ColumnTypesTest, AListOfColumnsGivesTheTypeByItsNameAndACharacterTypeItsLength) {
    ListValue list;
    for (int column = 1; column <= 3; ++column) list.defineColumn(column, ItemRef(), TypeDesc{DataType::Character});
    struct Case {
        const char* type;
        const char* length;
        TypeDesc described;
    };
    const Case cases[] = {
        {"integer", "", {DataType::Integer, 0, 0}},
        {"VARCHAR", "40", {DataType::Character, 0, 40}},
        {"date", "10", {DataType::Date, 1, 0}},
        {"no such type", "12", {DataType::Character, 0, 12}},
        {"TEXT", "20000000", {DataType::Character, 0, kUndeclaredTextLength}},
        {"TEXT", "twelve", {DataType::Character, 0, kUndeclaredTextLength}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(list.appendRow(), ErrorCode::None);
        list.setCellAt(list.rowCount(), 2, Value::ofText(c.type));
        list.setCellAt(list.rowCount(), 3, Value::ofText(c.length));
        EXPECT_EQ(cursor_access::typeFromListRow(list, list.rowCount()), c.described) << c.type << " " << c.length;
    }
}

// The module has been given no rows and so describes no result; fetching then gives kNoResult,
// which differs from running out of rows.
TEST_F(ServerCursorTest, AStatementWithoutAResultHasNoRows) {
    ASSERT_EQ(run("DELETE FROM t"), 0);
    std::vector<Value> row;
    EXPECT_EQ(fetchServerRow(cursor(), 0, false, row), status::kNoResult);
}

}  // namespace
}  // namespace pardo::sql
