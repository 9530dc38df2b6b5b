/*
 * Maps command numbers onto operations on the active SQL cursor, through a table that sends a
 * number to one of two handlers. Both open an SqlCommandScope, settle which cursor is active,
 * clear its session's last status, switch to the cursor's number characters, run the operation and
 * pass the outcome through commandResult. The cursor list, the run state and the settings are
 * shared by everything here, so a cursor must be activated before code that dereferences the
 * active one. executeSqlText is a second way in: it uses the same scope, but makes no default
 * cursor and leaves the command flag alone.
 */
#include "runtime/sql/SqlCommands.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/KeywordRequests.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlOperations.h"
#include "runtime/sql/SqlStatus.h"

namespace pardo::sql {
namespace {

namespace sql_command {
// A number is reached only if a row of kSqlCommands covers it as well. A new command needs its
// constant, a row there and, for sqlCommandHandler, a case in runOperation.
constexpr CommandNumber kLogon = 231;
constexpr CommandNumber kHostName = 232;
constexpr CommandNumber kUserName = 233;
constexpr CommandNumber kPassword = 234;
constexpr CommandNumber kOutputFileName = 235;
constexpr CommandNumber kDeleteOutputFile = 236;
constexpr CommandNumber kOpenOutputFile = 237;
constexpr CommandNumber kCloseOutputFile = 238;
constexpr CommandNumber kReconnect = 239;
constexpr CommandNumber kTextLine = 97;
constexpr CommandNumber kDisconnect = 370;
constexpr CommandNumber kCloseStatement = 371;
constexpr CommandNumber kExecute = 373;
constexpr CommandNumber kCloseByCode = 374;
constexpr CommandNumber kFetchIntoFile = 375;
constexpr CommandNumber kCloseCursors = 376;
constexpr CommandNumber kFetchRows = 377;
constexpr CommandNumber kColumnList = 378;
constexpr CommandNumber kFetchColumns = 379;
constexpr CommandNumber kSelectCursor = 410;
constexpr CommandNumber kCommit = 411;
constexpr CommandNumber kRollback = 412;
constexpr CommandNumber kTransactions = 413;
constexpr CommandNumber kListCursors = 414;
constexpr CommandNumber kCatalog = 415;
constexpr CommandNumber kDescribeTable = 416;
constexpr CommandNumber kFetchDescription = 417;
constexpr CommandNumber kContextName = 470;
constexpr CommandNumber kStoreStatement = 475;
constexpr CommandNumber kLoadStatement = 476;
constexpr CommandNumber kDescribeResult = 477;
constexpr CommandNumber kCharMaps = 479;
constexpr CommandNumber kTransactionMode = 418;
constexpr CommandNumber kSendNumber = 471;
constexpr CommandNumber kFurtherCursor = 474;
constexpr CommandNumber kSqlLine = 478;
constexpr CommandNumber kExecuteServerCursor = 492;
constexpr CommandNumber kNumberCharacters = 493;
constexpr CommandNumber kServerCursorOption = 494;
constexpr CommandNumber kSqlLineOnCursor = 495;
constexpr CommandNumber kFetchMode5 = 1801;
constexpr CommandNumber kListSessionCursors = 1802;
constexpr CommandNumber kCloseNamed = 1803;
constexpr CommandNumber kFetchMode4 = 1804;
constexpr CommandNumber kFetchMode3 = 1812;
constexpr CommandNumber kExecuteNamed = 1813;
constexpr CommandNumber kFetchMode2 = 1814;
}  // namespace sql_command

// The kinds handed to selectCursorByName. In these handlers only command 410 passes 20; the other
// selections by name pass 33.
constexpr int32_t kOwnSessionCursor = 20;
constexpr int32_t kSessionCursor = 33;

/// What every SQL command does on every path: the SQL scopes set and the work marked under way, the runtime's
/// number characters the cursor's for the duration, and all of it put back, with the cursor deactivated, at the end.
class SqlCommandScope {
public:
    // The separators are saved in the initializers, before any cursor's characters replace them.
    // The exchanges keep the outer values, so a scope opened inside another one gives back what
    // the outer one had set.
    explicit SqlCommandScope(const ItemScope& scope)
        : m_decimal(settings().decimalSeparator), m_thousands(settings().thousandsSeparator) {
        SqlRun& run = sqlRun();
        m_previousScope = std::exchange(run.itemScope, scope);
        run.targetScope = scope;
        m_wasSqlInProgress = std::exchange(run.sqlInProgress, true);
    }
    // A copy would put the saved values back a second time, perhaps after later code had changed
    // them.
    SqlCommandScope(const SqlCommandScope&) = delete;
    SqlCommandScope& operator=(const SqlCommandScope&) = delete;
    // Runs on every way out of a handler, early returns included. The handler's return value is
    // computed first, so commandResult still works with the scope in force.
    ~SqlCommandScope() {
        sqlCursors().activate(false);
        settings().decimalSeparator = m_decimal;
        settings().thousandsSeparator = m_thousands;
        sqlRun().sqlInProgress = m_wasSqlInProgress;
        sqlRun().itemScope = m_previousScope;
    }

    // Call this only while a scope object lives, since nothing else puts the settings back. The
    // characters are copied: when command 493 changes the cursor's own, the settings follow at the
    // next command.
    static void useCharactersOf(const SqlCursor& cursor) {
        settings().decimalSeparator = cursor.decimalCharacter;
        settings().thousandsSeparator = cursor.thousandsSeparator;
    }

private:
    char m_decimal;
    char m_thousands;
    bool m_wasSqlInProgress;
    ItemScope m_previousScope;
};

/// The method's flag and result for a command's status: 1 is the failure that the session's status explains, a
/// module that cannot be loaded has its own error, and others are reported as errors.
int16_t commandResult(int16_t result) {
    // The flag is taken from the status as it came, before it is translated. A status of
    // kNotConnected thus leaves the flag false, although the function returns 0 after setting the
    // runtime error.
    execution().commandFlag = result == 0;
    if (result == 0) return 0;
    if (result == sql_error::kNotConnected) {
        setRuntimeError(sql_error::kStatementFailed);
        return 0;
    }
    if (result == status::kModuleNotLoaded) {
        setRuntimeError(sql_error::kModuleMissing);
        return 0;
    }
    return static_cast<int16_t>(takeDataFileError(static_cast<DataFileError>(result)));
}

// The view belongs to a temporary that ends with this statement, so the text is copied into a
// string of its own.
std::string textParameter(const CommandLine& line, const ItemScope& scope) {
    return std::string(line.getTextParameter(scope, true).view());
}

/// Makes sure a cursor is active: the selected one, else the first of the list, else the default cursor. False
/// with `result` set when the command must end.
bool activateCursor(CommandNumber command, int16_t& result) {
    SqlCursorList& cursors = sqlCursors();
    cursors.activate(true);
    if (cursors.active()) return true;
    if (command == sql_command::kSelectCursor || command == sql_command::kFurtherCursor) return true;
    // Nothing was selected, so the first cursor of the list becomes the selection and activation
    // is asked for again; the call above had nothing to take up.
    if (!cursors.empty()) {
        cursors.setSelected(cursors.head());
        cursors.activate(true);
    }
    // No default cursor is made for these three commands: they end with kNotConnected, which
    // commandResult turns into the failed-statement error.
    if (command == sql_command::kFetchRows || command == sql_command::kListCursors ||
        command == sql_command::kListSessionCursors) {
        result = sql_error::kNotConnected;
        return false;
    }
    if (cursors.active()) return true;
    // Only a negative result counts as failure. It is mapped without a session, as there is no
    // active cursor to supply one.
    const int16_t made = cursors.selectSqlCursor(false, defaultCursorName(), false);
    if (made < 0) {
        result = mapDamStatus(nullptr, made);
        return false;
    }
    return true;
}

// Takes the parameter's bytes as they stand, not its evaluated text. Command 378 lets its option 1
// decide about appending; a fetch that brings its own columns replaces the list.
int16_t setColumnItems(const CommandLine& line, const ItemScope& scope, bool append) {
    return operations::setColumnItems(line.getParameter(0).bytes, scope, append);
}

/// The commands whose value slot names the cursor they fetch from.
bool namesCursor(CommandNumber command) {
    using namespace sql_command;
    for (const CommandNumber named : {kFetchRows, kFetchColumns, kFetchMode5, kFetchMode4, kFetchMode3, kFetchMode2})
        if (command == named) return true;
    return false;
}

// The text is copied out because the view may lie in `name` or `scratch`, which both end with this
// call. Callers take an empty result to mean that the present selection stays.
std::string cursorNameSlot(const CommandLine& line, const ItemScope& scope) {
    Value name;
    line.getValueParameter(1, scope, name, true);
    CountedString scratch;
    return std::string(name.peekText(scratch));
}

/// The list that command 377 fills: the first field that its field list names, by name.
std::string fetchListTarget(const CommandLine& line, const ItemScope& scope) {
    // A parameter of any other kind is evaluated, and its text is itself the list's name. A field
    // list that expands to nothing gives an empty name.
    const Parameter target = line.getParameter(0);
    if (target.kind != kindByte(ParameterKind::FieldList)) return textParameter(line, scope);
    std::vector<FieldListEntry> entries;
    expandFieldListParameter(scope, target.bytes, entries, false, true);
    return entries.empty() ? std::string() : std::string(itemNames().getItemName(entries.front().item).view());
}

int16_t fetchWithMode(CommandNumber command, const std::string& text) {
    struct ModeRow {
        CommandNumber command;
        int16_t mode;
    };
    // The modes do not follow the order of the numbers: 379 is mode 1, 1814 mode 2, 1812 mode 3,
    // 1804 mode 4 and 1801 mode 5.
    constexpr ModeRow kModes[] = {{sql_command::kFetchColumns, 1},
                                  {sql_command::kFetchMode5, 5},
                                  {sql_command::kFetchMode4, 4},
                                  {sql_command::kFetchMode3, 3},
                                  {sql_command::kFetchMode2, 2}};
    for (const ModeRow& row : kModes)
        if (row.command == command) return operations::fetchInto(FetchKind::ColumnItems, text, row.mode, false);
    // runOperation sends every command without a case of its own here, so a number that is also
    // absent from kModes ends as a success without fetching anything.
    return status::kOk;
}

int16_t outputFileCommand(CommandNumber command, const std::string& text) {
    // Dereferenced without a test: activateCursor must have succeeded before this is called.
    SqlCursor& cursor = *sqlCursors().active();
    switch (command) {
        case sql_command::kOutputFileName: cursor.setOutputFileName(text); return 0;
        case sql_command::kDeleteOutputFile: cursor.deleteOutputFile(); return 0;
        case sql_command::kOpenOutputFile:
            // Of the four, only opening can report a failure, for instance when no file name has
            // been set. Naming, deleting and closing give 0 whatever happens.
            return cursor.openOutputFile() ? 0 : mapDamStatus(cursor.session(), status::kFailed);
        default: cursor.closeOutputFile(); return 0;
    }
}

int16_t sessionCommand(CommandNumber command, const std::string& text) {
    // Needs an active cursor that has a session. The setters report 0 outright and logon's status
    // is mapped here, while connect's is passed on as it is and so has to be mapped already.
    SqlSession& session = *sqlCursors().activeSession();
    switch (command) {
        case sql_command::kLogon: return mapDamStatus(&session, logon(text));
        case sql_command::kHostName: session.setHostName(text); return 0;
        case sql_command::kUserName: session.setUserName(text); return 0;
        case sql_command::kPassword: session.setPassword(text); return 0;
        case sql_command::kReconnect: return connect(session, ConnectKeyword::Reconnect);
        // Stands for command 370, the one remaining number that runOperation sends here.
        default: return connect(session, ConnectKeyword::Disconnect);
    }
}

/// The command's operation on the active cursor; its status, already mapped.
int16_t runOperation(CommandLine& line, const ItemScope& scope) {
    using namespace sql_command;
    const CommandNumber command = line.command();
    // Evaluated once for all commands, before anything is selected or closed. Its meaning depends
    // on the case: a file name, a cursor name, a table, a list or a pair of number characters.
    const std::string text = textParameter(line, scope);
    // This is the cursor that was active on entry. Commands 1803 and 1813 may select another one
    // further down, so their cases must not use this reference afterwards.
    SqlCursor& cursor = *sqlCursors().active();
    switch (command) {
        case kLogon:
        case kHostName:
        case kUserName:
        case kPassword:
        case kReconnect:
        case kDisconnect: return sessionCommand(command, text);
        case kOutputFileName:
        case kDeleteOutputFile:
        case kOpenOutputFile:
        case kCloseOutputFile: return outputFileCommand(command, text);
        case kCloseStatement:
            // The cursor is still written to after the close, so closing with this code has to
            // leave the object itself in place.
            operations::closeSqlCursors(close_code::kCursor);
            // Both options are overwritten each time: the command given without options turns them
            // off.
            cursor.lineEndOption[0] = line.testOption(1) ? 1 : 0;
            cursor.lineEndOption[1] = line.testOption(2) ? 1 : 0;
            return 0;
        case kExecute:
        case kExecuteServerCursor: return operations::executeStatement();
        case kCloseByCode: return operations::closeByCode(line.evaluateNumberParameter(scope));
        case kFetchIntoFile: return operations::fetchInto(FetchKind::OutputFile, text, 0, false);
        case kCloseCursors: return operations::closeSqlCursors(line.evaluateNumberParameter(scope));
        case kFetchRows:
            // The one fetch whose target comes from the field list parameter and not from `text`,
            // and the one that passes an option on as the last argument.
            return operations::fetchInto(FetchKind::List, fetchListTarget(line, scope), 0, line.testOption(2));
        case kColumnList: return setColumnItems(line, scope, line.testOption(1));
        case kCommit: return operations::commit();
        case kRollback: return operations::rollback();
        case kTransactions:
        case kTransactionMode: return operations::setTransactionMode(line.evaluateNumberParameter(scope));
        case kListCursors: operations::listCursors(true); return 0;
        case kListSessionCursors: operations::listCursors(false); return 0;
        case kCatalog: return operations::listCatalog(line.evaluateNumberParameter(scope));
        case kDescribeTable: return operations::describeTable(text, line.evaluateNumberParameter(scope));
        case kFetchDescription: return operations::fetchInto(FetchKind::Description, text, 0, false);
        case kSendNumber: return operations::sendNumber(text);
        case kContextName: return operations::setContextName(text);
        case kStoreStatement:
        // One operation serves both directions: the flag is true for 475 and false for 476.
        case kLoadStatement: return operations::substituteBindVariables(text, command == kStoreStatement, scope);
        case kDescribeResult: return operations::describeResult();
        case kCharMaps: return operations::setCharMapsByName(text);
        case kNumberCharacters: return cursor.trimSqlText(text);
        case kServerCursorOption: return operations::setLargeValueLimits(line.evaluateNumberParameter(scope), text);
        case kCloseNamed:
            // Without a name the command applies to the cursor already active. With one, a
            // selection that fails ends the command before anything is closed.
            if (!text.empty()) {
                if (const int16_t selected = operations::selectCursorByName(kSessionCursor, text, false))
                    return selected;
            }
            return operations::closeByCode(close_code::kCursor);
        case kExecuteNamed:
            if (!text.empty()) {
                if (const int16_t selected = operations::selectCursorByName(kSessionCursor, text, true))
                    return selected;
                // The cursor activated on entry may be a different one, so activation is repeated
                // for the new selection before the statement runs.
                sqlCursors().activate(true);
            }
            return operations::executeStatement();
        default: return fetchWithMode(command, text);
    }
}

int16_t sqlCommandHandler(CommandLine& line, const ItemScope& scope) {
    SqlCommandScope guard(scope);
    const CommandNumber command = line.command();
    int16_t result = 0;
    // Handled ahead of activateCursor, which could otherwise select the list's first cursor or
    // make a default one that these commands did not ask for.
    if (command == sql_command::kSelectCursor || command == sql_command::kFurtherCursor) {
        const std::string name = textParameter(line, scope);
        const int32_t kind = command == sql_command::kSelectCursor ? kOwnSessionCursor : kSessionCursor;
        return commandResult(operations::selectCursorByName(kind, name, false));
    }
    // The named cursor is selected before activateCursor runs, so that activation takes up this
    // one. An empty slot keeps the earlier selection.
    if (namesCursor(command)) {
        const std::string name = cursorNameSlot(line, scope);
        if (!name.empty()) {
            result = operations::selectCursorByName(kSessionCursor, name, command == sql_command::kFetchRows);
            if (result != 0) return commandResult(result);
        }
    }
    if (!activateCursor(command, result)) return commandResult(result);
    SqlCursor& cursor = *sqlCursors().active();
    // Cleared so that the status read after the operation belongs to this command; an old error
    // would otherwise be reported again.
    if (cursor.session()) cursor.session()->lastStatus = 0;
    SqlCommandScope::useCharactersOf(cursor);
    // Command 377 is left out because its first parameter names the list to fill, not the columns.
    // With an empty parameter the columns set earlier stay in use.
    if (namesCursor(command) && command != sql_command::kFetchRows && !line.getParameter(0).empty())
        setColumnItems(line, scope, false);
    result = runOperation(line, scope);
    // A status of the operation itself takes precedence; the session's fills in only when that is
    // 0. The active session is asked for anew, since the operation may have changed which cursor
    // is active.
    if (result == 0 && sqlCursors().activeSession()) result = sqlCursors().activeSession()->lastStatus;
    return commandResult(result);
}

/// The lines whose rest is SQL text: a keyword request is performed; other text 97 appends, 478 and 495 (on the cursor
/// it names) start a new statement, and 478 runs it.
int16_t serverCursorCommand(CommandLine& line, const ItemScope& scope) {
    SqlCommandScope guard(scope);
    const CommandNumber command = line.command();
    // The rest of the line is used as written and not evaluated here; the scope goes along to the
    // keyword and append steps instead.
    const std::string text(asText(line.getParameter(0).bytes));
    if (command == sql_command::kSqlLineOnCursor) {
        const std::string name = cursorNameSlot(line, scope);
        if (!name.empty()) {
            if (const int16_t selected = operations::selectCursorByName(kSessionCursor, name, false))
                return commandResult(selected);
        }
    }
    int16_t result = 0;
    // Tried before activateCursor, so a keyword request does not cause a default cursor to be
    // made. It also runs before the number characters are switched to the cursor's.
    if (runSqlKeywordCommand(text, scope, result)) return commandResult(result);
    if (!activateCursor(command, result)) return commandResult(result);
    SqlCursor& cursor = *sqlCursors().active();
    if (cursor.session()) cursor.session()->lastStatus = 0;
    SqlCommandScope::useCharactersOf(cursor);
    // Command 97 skips the close and so continues the text already there. A statement can begin
    // with a 495 line, grow by 97 lines and be run by 373.
    if (command != sql_command::kTextLine) operations::closeSqlCursors(close_code::kCursor);
    result = operations::appendAndExecute(text, scope, command == sql_command::kSqlLine);
    if (result == 0 && sqlCursors().activeSession()) result = sqlCursors().activeSession()->lastStatus;
    return commandResult(result);
}

// A row gives the first and last number of a range and its handler; a single command repeats its
// number. Command 478 stands between 474 to 477 and 479 in a row of its own because it goes to the
// other handler.
constexpr CommandRow kSqlCommands[] = {
    {sql_command::kTextLine, sql_command::kTextLine, serverCursorCommand},
    {sql_command::kLogon, sql_command::kReconnect, sqlCommandHandler},
    {sql_command::kDisconnect, sql_command::kCloseStatement, sqlCommandHandler},
    {sql_command::kExecute, sql_command::kFetchColumns, sqlCommandHandler},
    {sql_command::kSelectCursor, sql_command::kFetchDescription, sqlCommandHandler},
    {sql_command::kTransactionMode, sql_command::kTransactionMode, sqlCommandHandler},
    {sql_command::kContextName, sql_command::kSendNumber, sqlCommandHandler},
    {sql_command::kFurtherCursor, sql_command::kDescribeResult, sqlCommandHandler},
    {sql_command::kSqlLine, sql_command::kSqlLine, serverCursorCommand},
    {sql_command::kCharMaps, sql_command::kCharMaps, sqlCommandHandler},
    {sql_command::kExecuteServerCursor, sql_command::kServerCursorOption, sqlCommandHandler},
    {sql_command::kSqlLineOnCursor, sql_command::kSqlLineOnCursor, serverCursorCommand},
    {sql_command::kFetchMode5, sql_command::kFetchMode4, sqlCommandHandler},
    {sql_command::kFetchMode3, sql_command::kFetchMode2, sqlCommandHandler},
};

}  // namespace

void registerSqlCommands() {
    // The flag is raised before the rows are registered, so a second call leaves the table as it
    // is.
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kSqlCommands);
}

int16_t executeSqlText(std::string_view text, const ItemScope& scope) {
    // Tested before the scope opens, so without a selected cursor neither the settings nor the run
    // state is touched.
    if (!sqlCursors().selected()) return 0;
    SqlCommandScope guard(scope);
    sqlCursors().activate(true);
    if (text.empty()) return 0;
    SqlCommandScope::useCharactersOf(*sqlCursors().active());
    int16_t status = 0;
    // A performed keyword request returns its status directly, without passing through
    // commandResult.
    if (runSqlKeywordCommand(text, scope, status)) return status;
    SqlCursor& cursor = *sqlCursors().active();
    // The text is only appended, not run, and a refusal such as a statement that grows too long
    // comes back mapped for the cursor's session.
    return mapDamStatus(cursor.session(), appendStatement(cursor, text, scope));
}

}  // namespace pardo::sql
