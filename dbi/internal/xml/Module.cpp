/*
 * Gives the plugin dqxml.dbi its description and a factory for CDQXML.
 */
#include "base/srcpool/ModuleInfo.h"
#include "dbi/internal/xml/CDQXML.h"

KES_MODULE_INFO(.description = "XML Database", .fileName = "dqxml.dbi", .group = kes::kGroupDatabaseInterfaces);

KES_DATABASE_FACTORY(CDQXML)
