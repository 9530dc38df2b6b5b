#include "base/srcpool/ModuleInfo.h"
#include "dbi/internal/sqlite/CDQSQLite.h"

KES_MODULE_INFO(.description = "SQLite", .fileName = "dqsqlite.dbi", .group = kes::kGroupDatabaseInterfaces);

KES_DATABASE_FACTORY(CDQSQLite)
