/*
 * Ties the runtime's class libraries and calculation functions to the cursor list, the local SQL
 * service and the SQL status functions, mostly by plain forwarding. The one method with steps of
 * its own turns a stored field list into SQL text, for the result or for the active cursor's
 * statement.
 */
#include "runtime/sql/SqlServices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/sql/FieldListSql.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatusFunctions.h"

namespace pardo::sql {

void SqlClassLibraries::closeSqlSessions() {
    sqlCursors().closeAllSqlSessions();
}

bool SqlClassLibraries::isLocalSqlScope(Library* scope) {
    return localSqlService().isLocalScope(scope);
}

void SessionReports::sqlKeyword(Value& keyword) {
    CountedString scratch;
    // Copied out because the same value is handed on to sqlInfoText, where a change to it could
    // invalidate a view of its text.
    const std::string argument(keyword.peekText(scratch));
    sqlInfoText(argument, keyword);
}

void SessionReports::fieldListSql(uint8_t code, Bytes fieldList, Value& result) {
    struct FunctionRow {
        uint8_t code;
        FieldListSql kind;
    };
    constexpr FunctionRow kFunctions[] = {{87, FieldListSql::Names},     {88, FieldListSql::Insert},
                                          {89, FieldListSql::Update},    {90, FieldListSql::Definitions},
                                          {91, FieldListSql::Condition}, {100, FieldListSql::Condition}};
    std::string text;
    result.setText("");
    // A code outside the table, such as 92, ends here with the result already set to empty text.
    const FunctionRow* row = std::ranges::find(kFunctions, code, &FunctionRow::code);
    if (row == std::end(kFunctions)) return;
    const std::vector<FieldListEntry> entries = expandSqlFieldList(execution().currentCommandScope, fieldList);
    // While an SQL command runs the text goes into its statement, every value bound at once.
    SqlCursor* const cursor = sqlRun().sqlInProgress ? sqlCursors().active() : nullptr;
    // With an active cursor the writer gets no text target, so the result stays empty.
    writeFieldListSql(row->kind, entries, {}, {cursor ? nullptr : &text, cursor});
    result.setText(text);
}

ErrorCode SessionReports::sqlInfo(int n, Value& result) {
    return sqlStatusValue(n, result);
}

// The body runs before the members are destroyed, so the sessions close while the service
// registrations still stand.
SqlServices::~SqlServices() {
    sqlCursors().closeAllSqlSessions();
}

}  // namespace pardo::sql
