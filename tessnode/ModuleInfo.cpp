#include "base/srcpool/ModuleInfo.h"

KES_MODULE_INFO(.description = "Dataflow engine and grid node", .fileName = "libTessNode.so");
