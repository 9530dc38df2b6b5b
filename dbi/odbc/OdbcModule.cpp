/*
 * Gives the plugin dqodbc.dbi its description and a factory for CKesOdbc.
 */
#include "base/srcpool/ModuleInfo.h"
#include "dbi/odbc/plugin/CKesOdbc.h"

KES_MODULE_INFO(.description = "ODBC", .fileName = "dqodbc.dbi", .group = kes::kGroupDatabaseInterfaces);

KES_DATABASE_FACTORY(CKesOdbc)
