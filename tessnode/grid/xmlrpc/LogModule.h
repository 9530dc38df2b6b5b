#pragma once

// A source file that includes this logs under the module name of the wire layer.

#include "kesbase/foundation/log/Log.h"

#undef KES_MODULE
#define KES_MODULE "rpcshim"
