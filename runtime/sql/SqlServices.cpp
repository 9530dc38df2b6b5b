#include "runtime/sql/SqlServices.h"

#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlStatusFunctions.h"

namespace pardo::sql {

void SqlClassLibraries::closeSqlSessions() {
    sqlCursors().closeAll();
}

bool SqlClassLibraries::isLocalSqlScope(Library* scope) {
    return localSqlService().isLocalScope(scope);
}

void SessionReports::sqlKeyword(Value& keyword) {
    CountedString scratch;
    const std::string argument(keyword.peekText(scratch));
    sqlInfoText(argument, keyword);
}

ErrorCode SessionReports::sqlInfo(int n, Value& result) {
    return sqlStatusValue(n, result);
}

SqlServices::~SqlServices() {
    sqlCursors().closeAll();
}

}  // namespace pardo::sql
