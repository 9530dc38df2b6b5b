#pragma once

#include <cstdint>

#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// What an external's own description gives its entry and the method editor. `instance` is the module handle that
/// the runtime passes to the entry; the rows come from the module's file.

/// The name of row a + b: its text before the first "(", empty for a missing row, one without "(" or one that
/// starts with it.
KES_API KesString getCBFuncName(intptr_t instance, int16_t a, int16_t b);
/// Message 3: puts the running command's parameter help into the design record ("Errornumber" for any request
/// other than parameter help). Does nothing without a record.
KES_API void DesignInfo(intptr_t instance, int16_t baseId, RuntimeCallback cb);
/// Message 4: stores the value in the design record.
KES_API void DesignSetup(int16_t value, RuntimeCallback cb);
