// A plug-in whose objects are made by the test that has loaded it.
#include "tests/kesbase/db/ProxyModule.h"
#include "base/srcpool/ModuleInfo.h"

KES_MODULE_INFO(.description = "Test proxy", .fileName = "proxy.dbi", .group = kes::kGroupDatabaseInterfaces,
                .hidden = true);

extern "C" KES_API test::DatabaseFactory* proxyFactory() {
    static test::DatabaseFactory factory;
    return &factory;
}

extern "C" KES_API CKesDatabase* createDBInstance() {
    return (*proxyFactory())().release();
}
