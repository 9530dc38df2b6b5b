// A product module for the tests. With NEEDS_MISSING_SYMBOL it cannot be loaded.

#include "base/srcpool/ModuleInfo.h"

KES_MODULE_INFO(.description = "Flatfile Database", .fileName = "sample.dbi", .group = kes::kGroupDatabaseInterfaces,
                .hidden = true);

#ifdef NEEDS_MISSING_SYMBOL
extern "C" [[gnu::visibility("default")]] void functionOfAnAbsentClient();
extern "C" [[gnu::visibility("default")]] void callAbsentClient() {
    functionOfAnAbsentClient();
}
#endif
