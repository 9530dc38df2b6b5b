#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo::sql {

class SqlCursor;
class SqlSession;

/// How far a close reaches: the current cursor, every cursor of its session, or everything.
namespace close_code {
constexpr int32_t kCursor = 23;
constexpr int32_t kSession = 24;
constexpr int32_t kEverything = 25;
}  // namespace close_code

/// Where fetched rows go.
enum class FetchKind : int16_t {
    OutputFile = 15,
    List = 17,
    ColumnItems = 19,
    Description = 27,
    OwnList = 42,
    OneRow = 43,
};

/// The operations of sessions and cursors that commands and SQL texts reach. Each works on the active cursor and its
/// session, and answers a status already mapped (0, or an error number; 1 when the command fails with the session's
/// status).
namespace operations {

int16_t closeSqlCursors(int32_t code);
int16_t closeByCode(int32_t code);
int16_t closeByText(std::string_view text);
/// The statements closed as far as the word reaches: empty the cursor, the session word its session, the everything
/// word every cursor.
int16_t releaseCursorsByText(std::string_view text);
int16_t executeStatement();
int16_t commit();
int16_t rollback();
int16_t setTransactionMode(int32_t code);
int16_t setTransactionModeByText(std::string_view text);
int16_t sendNumber(std::string_view text);
int16_t listCatalog(int32_t code);
/// The server's tables, or its views, as the cursor's result, a name a row.
int16_t listTables();
int16_t listViews();
int16_t listColumns(std::string_view table);
int16_t describeTable(std::string_view table, int32_t code);
void listCursors(bool allSessions);
/// Kinds 20 (a cursor of a new session of its own) and 33 (a further cursor of the selected cursor's session).
int16_t selectCursorByName(int32_t kind, std::string_view name, bool mustExist);
int16_t fetchInto(FetchKind kind, std::string_view target, int16_t mode, bool clearList);
/// The statement as text into the named item, each bound marker written back as "@[" and its item's name; or, with
/// `store` clear, the item's text as the new statement, its markers bound again.
int16_t substituteBindVariables(std::string_view itemName, bool store, const ItemScope& scope);
/// The module describes its result's columns (op 19), a row each in the current list: name, type, length, scale and
/// whether the column takes nulls.
int16_t describeResult();
/// A command in the module's own language (op 18); its answer becomes the statement. False when the module refused
/// it, with `status` set.
bool runDamKeywordCommand(std::string_view command, int16_t& status);
/// The session's limits of large values preset by kind and sent to the module as its type map.
int16_t setLargeValueLimits(int32_t kind, std::string_view text);
/// Loads the active cursor's outbound and inbound character maps of the name; an empty name frees them.
int16_t setCharMapsByName(std::string_view name);
/// The session's context, named to the module by a keyword command.
int16_t setContextName(std::string_view name);

/// The items of a stored field list as the cursor's column list, or added to it.
int16_t setColumnItems(Bytes fieldList, const ItemScope& scope, bool append);

/// Appends the rest of a command line as statement text and, for a line that runs it, executes it.
int16_t appendAndExecute(std::string_view text, const ItemScope& scope, bool execute);

}  // namespace operations

/// Statement and fetch state of a cursor forgotten, and the module told (op 8) when connected.
void resetCursorResult(SqlCursor& cursor);

}  // namespace pardo::sql
