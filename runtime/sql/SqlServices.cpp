#include "runtime/sql/SqlServices.h"

#include "runtime/sql/SqlCursorList.h"

namespace pardo::sql {

void SqlClassLibraries::closeSqlSessions() {
    sqlCursors().closeAll();
}

SqlServices::~SqlServices() {
    sqlCursors().closeAll();
}

}  // namespace pardo::sql
