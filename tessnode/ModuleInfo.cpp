#include "base/srcpool/ModuleInfo.h"

KES_MODULE_INFO(.description = "Grid Node Library", .fileName = "libTessNode.so");
