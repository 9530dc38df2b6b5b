// An object external for the runtime's tests: its first row is its entry.
#include "kesbase/bridge/CallbackGlue.h"

extern "C" __attribute__((visibility("default"))) int16_t Thing(int16_t message, void* perEntry,
                                                                intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                intptr_t /*instance*/, RuntimeCallback /*cb*/) {
    return static_cast<int16_t>(message * 100 + (perEntry ? 1 : 0));
}
