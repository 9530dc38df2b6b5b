#pragma once

#include "kesbase/foundation/core/CKesObject.h"

/// The library's process object, which by design is inert: it starts and watches nothing, and its
/// answers are fixed. Code that must run a program cannot use it for that.
class CKesProcess : public CKesObject {
public:
    ~CKesProcess() override {
        if (isAlive()) terminate();
    }

    static bool execute(const char* /*format*/, ...) noexcept { return true; }
    static bool wait() noexcept { return true; }
    static bool terminate() noexcept { return true; }
    static bool isAlive() noexcept { return true; }
    static int getState() noexcept { return 0; }
    static int getReturnCode() noexcept { return 0; }
};
