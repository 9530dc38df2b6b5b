/*
 * Offers the general class CKesOdbc under dqdb2.dbi, with its own description.
 */
#include "base/srcpool/ModuleInfo.h"
#include "dbi/odbc/plugin/CKesOdbc.h"

KES_MODULE_INFO(.description = "IBM DB/2", .fileName = "dqdb2.dbi", .group = kes::kGroupDatabaseInterfaces);

KES_DATABASE_FACTORY(CKesOdbc)
