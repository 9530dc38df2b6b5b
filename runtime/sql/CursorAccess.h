#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sql/SqlCursor.h"

/// What dialogs and library objects do with cursors that they hold by id. Every operation first checks that the id
/// still names a cursor of the list: a released cursor's id answers false, 0 or nothing, and is never taken for a
/// newer cursor. A cursor is selected for the length of the operation and the selection put back after it.
namespace pardo::sql::cursor_access {

/// 0 for none.
using CursorId = uint64_t;

/// The cursor after `cursor` in list order; the first for 0; 0 after the last.
CursorId nextSqlCursor(CursorId cursor);
bool isSqlCursor(CursorId cursor);
std::optional<std::string> sqlCursorName(CursorId cursor);
bool isConnectedCursor(CursorId cursor);
void clearCursorStatement(CursorId cursor);
/// A status; -1 for an id that names no cursor.
int16_t appendCursorStatement(CursorId cursor, std::string_view text);
/// The cursor whose name is exactly the text; 0 when none.
CursorId findSqlCursorByName(std::string_view name);
/// Every cursor's name, newest first, joined by "+": the choices of a field that picks a cursor.
std::string cursorNameChoices();
/// The place (from 1) of the cursor of the name among those choices; nothing when no cursor has it.
std::optional<int32_t> cursorChoiceNumber(std::string_view name);

/// Gives a combo field the cursor names as its choices, the one of `name` current when there is such a cursor.
template <typename Combo>
void fillCursorNameChoices(Combo& field, std::optional<std::string_view> name) {
    field.setChoices(cursorNameChoices());
    if (!name) return;
    if (const std::optional<int32_t> choice = cursorChoiceNumber(*name)) field.selectChoice(*choice);
}

/// The items whose values a fetch fills, each with its type and the value last fetched.
using FieldValue = SqlCursor::FieldValue;

/// The array that fetches fill, for a connected cursor.
bool bindCursorFieldValues(CursorId cursor, std::vector<FieldValue> values);
/// Runs the text, through the runtime's inbound character map, on the cursor as its new statement. A status.
int16_t executeCursorText(CursorId cursor, std::string_view text);
/// One row into the array: 0, 22 when no row is left, 1 when nothing could be done, or the mapped status.
int16_t fetchCursorFieldValues(CursorId cursor);
/// The fetched value of the item (matched by group and number), converted to the type and through the runtime's
/// inbound character map.
bool getCursorFieldValue(CursorId cursor, const ItemRef& item, DataType type, uint8_t subtype, Value& value);
bool setCursorFieldValue(CursorId cursor, const ItemRef& item, const Value& value);
/// Ends the cursor's statement and forgets the array.
void closeCursorFieldValues(CursorId cursor);

/// The server's tables, or the columns of one table, as the cursor's own list of one character column. A status.
/// With `allTables` the module's catalogue option (texts 22150 to 22152) is set for the listing and set back after it.
int16_t listCursorTables(CursorId cursor, bool allTables = false);
int16_t listCursorColumns(CursorId cursor, std::string_view table, bool allTables = false);
/// The columns of one table with all that the server tells of each, a row a column and a text column a value (the
/// name, the type's name, a character type's length, ...), into `columns`. A status.
int16_t listTableColumns(CursorId cursor, std::string_view table, ListValue& columns, bool allTables = false);
/// The cursor's own list; null for an id that names no cursor.
ListValue* cursorListRef(CursorId cursor);
/// Empties the cursor's own list, which keeps one character column.
void clearCursorList(CursorId cursor);

/// The type that row `row` of a list of columns describes: column 2 names the type, column 3 a character type's
/// length.
TypeDesc typeFromListRow(ListValue& list, int32_t row);

/// What a library object keeps of the cursor it works with.
struct ObjectCursor {
    std::string name;  ///< the object's, for the alerts
    CursorId cursor = 0;
};
/// True when the object's cursor is connected; otherwise alert 24500 (no cursor) or 24501 (not connected) names the
/// object, and false.
bool checkObjectCursor(const ObjectCursor& object);

}  // namespace pardo::sql::cursor_access
